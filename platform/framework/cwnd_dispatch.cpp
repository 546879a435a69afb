// The shared window procedure of the framework's windows, the exception boundary around every
// handler, and the walk of the message maps.
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/exception.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/exception_report.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/private/current_message.h"
#include "platform/framework/private/window_binding.h"

using plat::framework::MessageMap;
using plat::framework::MessageMapEntry;

namespace {

// The result a message gets when its handler ended with an exception.
LRESULT result_after_exception(HWND hwnd, UINT message) {
    switch (message) {
        case WM_CREATE:
            return -1;  // the creation fails
        case WM_COMMAND:
            return 1;  // the command counts as handled
        case WM_PAINT:
            ::ValidateRect(hwnd, nullptr);  // otherwise the paint would come back at once
            return 0;
        default:
            return 0;
    }
}

// The first fields of every notification record.
struct NotifyHeader {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// The update-UI state of a command about to be carried out from a menu or an accelerator.
class CommandStateProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}

    BOOL m_bEnabled = TRUE;
};

}  // namespace

// ---- The shared window procedure -------------------------------------------------------------

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd == nullptr) {
        wnd = plat::framework::bind_window_in_creation(hwnd);
        if (wnd == nullptr) {
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        }
    }
    std::optional<CString> failure;
    std::optional<std::string> file_note;
    LRESULT result = 0;
    {
        const plat::framework::CurrentMessage current({hwnd, message, wParam, lParam, 0, {0, 0}});
        try {
            result = wnd->WindowProc(message, wParam, lParam);
        } catch (const CException& e) {
            failure = e.GetErrorText();
            if (const auto* file_error = dynamic_cast<const CFileException*>(&e)) {
                file_note = plat::framework::file_exception_note(*file_error);
            }
            result = result_after_exception(hwnd, message);
        }
    }
    if (message == WM_NCDESTROY) {
        plat::framework::finish_destroyed_window(wnd, hwnd);
    }
    // Told after the handler's frames are gone; the box's own loop goes on dispatching.
    if (failure) {
        plat::framework::report_exception(*failure, file_note);
    }
    return result;
}

// ---- The class and its map ------------------------------------------------------------------

const CRuntimeClass* CWnd::GetThisClass() {
    return plat::framework::runtime_class<CWnd, CCmdTarget>("CWnd");
}

const MessageMap& CWnd::GetThisMessageMap() {
    static const MessageMap map{&CCmdTarget::GetThisMessageMap(), {}};
    return map;
}

// ---- Message handling ------------------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        result = 1;
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &result);
    } else {
        for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base()) {
            if (const MessageMapEntry* entry = map->find_message(message)) {
                plat::framework::HandlerCall call;
                call.hwnd = m_hWnd;
                call.message = message;
                call.wParam = wParam;
                call.lParam = lParam;
                result = entry->invoke(*this, call);
                handled = TRUE;
                break;
            }
        }
    }
    if (handled && pResult != nullptr) {
        *pResult = result;
    }
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control == nullptr) {
        // From a menu or an accelerator: a command its update handler disables is not carried
        // out (the item may have been greyed since the command was queued).
        CommandStateProbe probe;
        probe.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        if (!probe.m_bEnabled) {
            return TRUE;
        }
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult) {
    if (lParam == 0) {
        return FALSE;
    }
    NotifyHeader header{};
    std::memcpy(&header, reinterpret_cast<const void*>(lParam), sizeof header);
    plat::framework::NotifyCall call{reinterpret_cast<void*>(lParam), pResult};
    const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header.code), WM_NOTIFY));
    return OnCmdMsg(static_cast<UINT>(header.idFrom), code, &call, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) {
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG* current = plat::framework::CurrentMessage::top();
    if (current == nullptr) {
        return 0;
    }
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// ---- Base handlers ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
// The handheld's framework recognises a tap-and-hold here, drawing the circle of dots, and
// reports a hold to the parent, where nothing of this program answers it. This platform leaves
// that out: dots that promise a menu which never comes would mislead, and the wait would hold up
// the start of a windowed pan. Windows that want the hold ask for it themselves (the viewer in
// full screen). The capture is left alone either way.
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnTimer(UINT) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
