// The framework's main routine. The program's main() installs a host (the SDL window or the
// headless screen) and then calls AfxWinMain, which drives the one application object:
// InitInstance, the message loop until the main window is gone, ExitInstance.
#pragma once

// Returns the program's exit code: ExitInstance's result, or -1 without an application object.
int AfxWinMain();
