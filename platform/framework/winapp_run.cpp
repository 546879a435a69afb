// The application object's run-time part: its message map, the message loop with idle-time
// work, and the Exit command.

#include "platform/framework/cmenu.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/dc.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/winapp.h"

using plat::framework::MessageMap;

const CRuntimeClass* CWinApp::GetThisClass() {
    return plat::framework::runtime_class<CWinApp, CCmdTarget>("CWinApp");
}

const MessageMap& CWinApp::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CCmdTarget::GetThisMessageMap(),
                                {
                                    on_command(ID_APP_EXIT, &CWinApp::OnAppExit),
                                }};
    return map;
}

int CWinApp::Run() {
    MSG msg{};
    LONG idle_count = 0;
    bool idle = true;
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idle_count++)) {
                idle = false;
            }
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            break;  // WM_QUIT
        }
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Paints and ticks change no command state; anything else does idle work again.
        if (msg.message != WM_PAINT && msg.message != WM_TIMER) {
            idle = true;
            idle_count = 0;
        }
    }
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount == 0) {
        if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr) {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        }
        return TRUE;
    }
    // No handler is running now: the temporary wrappers can go.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    CWnd* main = GetMainWnd();
    HWND main_hwnd = main != nullptr ? main->m_hWnd : nullptr;
    for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) {
            return TRUE;
        }
        if (hwnd == main_hwnd) {
            return FALSE;
        }
    }
    // A window outside the main window's family: the main window still translates its keys.
    return main_hwnd != nullptr && main->PreTranslateMessage(pMsg) ? TRUE : FALSE;
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr) {
        m_pMainWnd->SendMessage(WM_CLOSE);
    }
}
