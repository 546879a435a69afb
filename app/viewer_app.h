// The application object: sets where the settings live, creates the main frame and shows it.
// The program has exactly one, a static object (viewer_app_instance.cpp).
#pragma once

#include "platform/framework/winapp.h"

class CViewerApp : public CWinApp {
public:
    CViewerApp();

    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    BOOL InitInstance() override;
    void OnAppAbout();
};
