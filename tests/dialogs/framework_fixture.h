// The framework's side of the dialog tests: an application object with a main window, and the
// Configuration page's template registered under its identifier.
#pragma once

#include "dialogs_fixture.h"
#include "framework_pages.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/winapp.h"

namespace dialogs_test {

class FrameworkDialogsTest : public DialogsTest {
protected:
    FrameworkDialogsTest() {
        plat::controls::add_dialog_template(kConfigTemplateId, config_page_template());
        main_window.CreateEx(0, nullptr, u"Main", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                             nullptr);
        app.m_pMainWnd = &main_window;
        SetActiveWindow(main_window.m_hWnd);
        host.run_until_idle();
    }
    ~FrameworkDialogsTest() override { app.m_pMainWnd = nullptr; }

    class App : public CWinApp {
    public:
        App() : CWinApp(u"Dialogs Test") {}
    };
    App app;
    CWnd main_window;
};

}  // namespace dialogs_test
