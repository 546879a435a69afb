// The program's one application object, constructed before the framework's main routine runs.
#include "app/viewer_app.h"

CViewerApp theApp;
