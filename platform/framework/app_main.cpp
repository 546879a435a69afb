#include "platform/framework/app_main.h"

#include "platform/framework/cwnd.h"
#include "platform/framework/profile_hooks.h"
#include "platform/framework/wait_indicator.h"
#include "platform/framework/winapp.h"
#include "platform/imgdec/decode_ahead.h"
#include "platform/window/system.h"

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    app->InitAppNames();
    app->m_nCmdShow = SW_SHOW;
    plat::framework::set_wait_cursor_hook(plat::framework::show_wait_indicator);
    // A long decode lets the wait indicator appear once the wait has become noticeable.
    plat::imgdec::set_decode_poll_hook(plat::framework::poll_wait_indicator);

    int exit_code = 0;
    if (!app->InitInstance()) {
        exit_code = app->ExitInstance();
    } else if (app->m_pMainWnd == nullptr || app->m_pMainWnd->m_hWnd == nullptr) {
        // No main window (its creation failed): nothing could ever end the loop.
        exit_code = app->ExitInstance();
    } else {
        exit_code = app->Run();
    }
    if (plat::window::Host* host = plat::window::installed_host()) {
        host->program_ended();
    }
    // No picture is decoded ahead for a program that has ended.
    plat::imgdec::stop_decoding_ahead();
    plat::imgdec::set_decode_poll_hook({});
    plat::framework::set_wait_cursor_hook({});
    return exit_code;
}
