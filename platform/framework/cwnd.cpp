/*
 * Binds framework window objects to window-system windows and sends every message of those windows
 * through one shared procedure. Bound objects live in a permanent handle-to-object map. Attach
 * fills it, whether called by SubclassWindow or by AfxWndProc at a new window's first message.
 * FromHandle makes temporary wrappers for unbound handles, and DeleteTempMap drops them. CreateEx
 * sets g_creating and pushes a placeholder onto the in-creation stack before calling the window
 * system, so the procedure can bind the object and record its handle. Each message goes through
 * WindowProc, then OnWndMsg (commands, notifications, then the message-map chain), then
 * DefWindowProc; WM_NCDESTROY ends with Detach and PostNcDestroy.
 */
#include "platform/framework/cwnd.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/resources.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/dc.h"
#include "platform/framework/exception_report.h"
#include "platform/framework/framewnd.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/private/current_message.h"
#include "platform/framework/private/resource_loaders.h"
#include "platform/framework/private/temp_map.h"
#include "platform/framework/winapp.h"

using plat::framework::MessageMap;
using plat::framework::MessageMapEntry;

namespace {

// Function-local static, so the map is built on first use. Only Attach adds entries, and Detach
// erases an entry only when it points to the detaching object.
std::unordered_map<HWND, CWnd*>& permanent_map() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// Wrappers that FromHandle makes for handles with no bound object; DeleteTempMap empties it.
plat::framework::TempMap<HWND, CWnd>& temp_windows() {
    static plat::framework::TempMap<HWND, CWnd> map;
    return map;
}

// The object whose window CreateEx is making: the shared window procedure binds it to the new
// window at the window's first message, so that WM_CREATE already reaches its message map.
CWnd* g_creating = nullptr;

// Windows being created by CreateEx. One that dies before its creation returns is detached but
// not handed to PostNcDestroy: its creator gets FALSE and still owns the object.
std::vector<HWND>& windows_in_creation() {
    // One entry per CreateEx in progress; nested creations (a WM_CREATE handler creating a child)
    // push on top. An entry stays null until its window's first message supplies the handle.
    static std::vector<HWND> windows;
    return windows;
}

// Linear search; the stack is only as deep as the nesting of CreateEx calls.
bool in_creation(HWND hwnd) {
    const auto& windows = windows_in_creation();
    return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

// The result a message gets when its handler ended with an exception.
LRESULT result_after_exception(HWND hwnd, UINT message) {
    // Returning -1 for WM_CREATE makes CreateWindowEx return null, so CreateEx reports FALSE.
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

LPCTSTR default_class_name() {
    // COLOR_WINDOW + 1 is the window system's way of giving a system colour index as a class
    // brush. The class has no style and no cursor and is registered on the first call only.
    return AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

// The first fields of every notification record.
struct NotifyHeader {
    // OnNotify copies exactly these bytes from the start of the record, so the layout must match
    // the window system's notification header field for field.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// The update-UI state of a command about to be carried out from a menu or an accelerator.
class CommandStateProbe : public CCmdUI {
public:
    // Records that an update handler set the state; check and text are ignored because only
    // enablement decides whether the command runs.
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}

    // Starts TRUE, so a command with no update handler stays enabled.
    BOOL m_bEnabled = TRUE;
};

// Unbinds the object from its window after WM_NCDESTROY; the last thing the framework does with
// the object unless it was still being created.
void finish_destroyed_window(CWnd* wnd, HWND hwnd) {
    if (wnd->m_hWnd != hwnd) {
        return;  // a handler unbound it already
    }
    const bool dying_in_creation = in_creation(hwnd);
    wnd->Detach();
    CWinApp* app = AfxGetApp();
    // Cleared before PostNcDestroy, which may delete the object, so the application never points
    // to a deleted main window.
    if (app != nullptr && app->m_pMainWnd == wnd) {
        app->m_pMainWnd = nullptr;
        if (!dying_in_creation) {
            ::PostQuitMessage(0);  // the main window is gone: the program ends
        }
    }
    if (!dying_in_creation) {
        // AfxWndProc uses neither wnd nor its members after this call, so an override may delete
        // the object here.
        wnd->PostNcDestroy();
    }
}

}  // namespace

// ---- The shared window procedure -------------------------------------------------------------

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd == nullptr) {
        // A window of a framework class that was made outside CreateEx, or that received a message
        // after Detach, gets default processing only.
        if (g_creating == nullptr) {
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        }
        wnd = g_creating;
        // Cleared at once so that no other window reaching this procedure before CreateEx returns
        // takes the same object.
        g_creating = nullptr;
        wnd->Attach(hwnd);
        // Only fills a still-empty top entry, which belongs to the innermost CreateEx, the one
        // that set g_creating.
        if (!windows_in_creation().empty() && windows_in_creation().back() == nullptr) {
            windows_in_creation().back() = hwnd;
        }
    }

    std::optional<CString> failure;
    LRESULT result = 0;
    {
        // Default reads this record through CurrentMessage::top while the handler runs. The scope
        // closes before the destroy cleanup and the report.
        const plat::framework::CurrentMessage current({hwnd, message, wParam, lParam, 0, {0, 0}});
        try {
            // Only CException is caught here; any other exception leaves the window procedure.
            result = wnd->WindowProc(message, wParam, lParam);
        } catch (const CException& e) {
            failure = e.GetErrorText();
            result = result_after_exception(hwnd, message);
        }
    }
    // Runs even when the handler threw, and only after the handler, so OnNcDestroy still sees a
    // bound object.
    if (message == WM_NCDESTROY) {
        finish_destroyed_window(wnd, hwnd);
    }
    // Told after the handler's frames are gone; the box's own loop goes on dispatching.
    if (failure) {
        plat::framework::report_exception(*failure);
    }
    return result;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The names live as long as the program; one class per combination.
    static std::vector<std::unique_ptr<CString>> names;
    CString name;
    // For example, style 3 with no cursor, brush or icon yields "Afx:3:" followed by three null
    // pointers as formatted by %p. Equal arguments always give the same name and so the same
    // class.
    name.Format(u"Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    // Each name is held through a unique_ptr, so the CString stays at one address and the returned
    // pointer survives vector growth.
    auto known = std::find_if(names.begin(), names.end(),
                              [&name](const auto& n) { return n->Compare(name) == 0; });
    if (known == names.end()) {
        names.push_back(std::make_unique<CString>(name));
        known = names.end() - 1;
    }
    // Points into the owned CString, which is never removed, so the pointer stays valid for the
    // whole run.
    const LPCTSTR class_name = **known;
    WNDCLASS wc{};
    // Registered on first use, and again if the window system has forgotten it since.
    if (!::GetClassInfo(AfxGetInstanceHandle(), class_name, &wc)) {
        wc = WNDCLASS{};
        wc.style = nClassStyle;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = class_name;
        ::RegisterClass(&wc);
    }
    return class_name;
}

// ---- Objects and handles ---------------------------------------------------------------------

const CRuntimeClass* CWnd::GetThisClass() {
    return plat::framework::runtime_class<CWnd, CCmdTarget>("CWnd");
}

const MessageMap& CWnd::GetThisMessageMap() {
    // Has no entries of its own; OnWndMsg follows base() to CCmdTarget's map.
    static const MessageMap map{&CCmdTarget::GetThisMessageMap(), {}};
    return map;
}

CWnd::~CWnd() {
    // Destroys the window only when this object is the bound one; temporary wrappers never
    // destroy. Destroying sends WM_NCDESTROY through AfxWndProc, whose cleanup usually detaches
    // before the next check.
    if (m_hWnd != nullptr && !m_bTemporary && FromHandlePermanent(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
    }
    // Detach erases the map entry only when it points to this object, so a handle bound to another
    // object keeps that binding.
    if (m_hWnd != nullptr && !m_bTemporary) {
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    const auto& map = permanent_map();
    const auto found = map.find(hwnd);
    return found != map.end() ? found->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(hwnd)) {
        return permanent;
    }
    // The factory runs only for a handle that has no entry in the temporary map.
    return temp_windows().lookup(hwnd, [hwnd] {
        auto wnd = std::make_unique<CWnd>();
        wnd->m_hWnd = hwnd;
        // Makes the destructor leave the window alone; a wrapper neither destroys nor unbinds it.
        wnd->m_bTemporary = true;
        return wnd;
    });
}

void CWnd::DeleteTempMap() {
    // Pointers FromHandle returned for unbound handles must not be kept past this call.
    temp_windows().clear([](CWnd& wnd) { wnd.m_hWnd = nullptr; });
}

BOOL CWnd::Attach(HWND hwnd) {
    // Refuses a null handle, a second window for the same object, and a handle already bound, so
    // the binding stays one-to-one both ways.
    if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    m_hWnd = hwnd;
    permanent_map()[hwnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        auto& map = permanent_map();
        const auto found = map.find(hwnd);
        if (found != map.end() && found->second == this) {
            map.erase(found);
        }
    }
    m_hWnd = nullptr;
    return hwnd;
}

// ---- Creation and destruction ----------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* /*pContext*/) {
    // WS_CHILD is always added, e.g. WS_VISIBLE becomes WS_VISIBLE | WS_CHILD; the context is
    // ignored.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Widened to pointer size before the cast, because for a child window the window system reads
    // the menu handle as the control identifier; id 1001 becomes the handle value 1001.
    const std::uintptr_t id = nID;
    // A rectangle {10, 20, 110, 70} gives x 10, y 20, width 100 and height 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(id), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd != nullptr) {
        return FALSE;  // one window per object
    }
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // An override may change any field, the class included; a class left null afterwards falls
    // back to the default class.
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    if (cs.lpszClass == nullptr) {
        cs.lpszClass = default_class_name();
    }

    // Saved so that a nested CreateEx can put back an outer creation that has not yet received its
    // first message.
    CWnd* const outer_creating = g_creating;
    g_creating = this;
    HWND hwnd = nullptr;
    // Pops the entry even when CreateWindowEx unwinds through an exception that AfxWndProc did not
    // catch.
    struct CreationMark {
        ~CreationMark() { windows_in_creation().pop_back(); }
    };
    windows_in_creation().push_back(nullptr);
    {
        const CreationMark mark;
        // The window's handle is known only from its first message on; mark it then.
        hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    // Still this object when no message reached AfxWndProc, for example with a foreign window
    // procedure. Restoring the outer value keeps a later window from being bound to this object.
    if (g_creating == this) {
        g_creating = outer_creating;
    }
    if (hwnd == nullptr) {
        // If WM_NCDESTROY reached AfxWndProc during the failed creation, the object is already
        // detached; this drops any binding that remains.
        if (m_hWnd != nullptr) {
            Detach();
        }
        return FALSE;
    }
    if (m_hWnd == nullptr) {
        // A class whose procedure is not the framework's: bind the object now.
        SubclassWindow(hwnd);
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    HWND hwnd = m_hWnd;
    // Read before destroying, because the WM_NCDESTROY cleanup detaches a bound object and the map
    // could no longer tell.
    const bool permanent = FromHandlePermanent(hwnd) == this;
    const BOOL result = ::DestroyWindow(hwnd);
    if (!permanent) {
        m_hWnd = nullptr;  // a wrapper; nothing else refers to it
    }
    return result;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!::IsWindow(hwnd) || !Attach(hwnd)) {
        return FALSE;
    }
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window already on AfxWndProc keeps m_pfnSuper null, so DefWindowProc uses the system
    // default instead of calling AfxWndProc again.
    m_pfnSuper = previous != &AfxWndProc ? previous : nullptr;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr) {
        return FALSE;
    }
    // Looked up by control identifier among the parent's child windows; null when the parent has
    // no window.
    HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return control != nullptr ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    // Restores the procedure only when SubclassWindow replaced a foreign one; a window already on
    // AfxWndProc keeps it.
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

void CWnd::PostNcDestroy() {}

// ---- Message handling ------------------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // For example, an unmapped WM_SIZE makes OnWndMsg return FALSE, and the message gets the
    // window's default processing.
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    BOOL handled = FALSE;
    // A handled command reports 1; an unhandled one goes to DefWindowProc in WindowProc.
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        result = 1;
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &result);
    } else {
        // Walks from the most derived map through its bases; the first map with an entry wins, so
        // a derived entry hides the base's.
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
    // pResult is left untouched when nothing handled the message.
    if (handled && pResult != nullptr) {
        *pResult = result;
    }
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // For messages without a control handle, the high word is 0 for a menu and 1 for an
    // accelerator.
    int nCode = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control == nullptr) {
        // From a menu or an accelerator: a command its update handler disables is not carried
        // out (the item may have been greyed since the command was queued).
        CommandStateProbe probe;
        probe.m_nID = nID;
        // The probe collects the enablement that an update handler sets; without one it stays
        // enabled.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        if (!probe.m_bEnabled) {
            // TRUE, so a disabled command counts as handled and does not reach the default
            // processing.
            return TRUE;
        }
        // Menu and accelerator commands both route as CN_COMMAND; control notifications keep their
        // own code.
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult) {
    if (lParam == 0) {
        return FALSE;
    }
    NotifyHeader header{};
    // Only the header is copied; the handler still gets the whole record through NotifyCall.
    std::memcpy(&header, reinterpret_cast<const void*>(lParam), sizeof header);
    plat::framework::NotifyCall call{reinterpret_cast<void*>(lParam), pResult};
    // The low 16 bits of the code go in the low word and WM_NOTIFY (0x004E) in the high word; code
    // 0xFFFFFFF0 becomes 0x004EFFF0.
    const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header.code), WM_NOTIFY));
    return OnCmdMsg(static_cast<UINT>(header.idFrom), code, &call, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) {
        // A subclassed window passes the message on to its original procedure.
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG* current = plat::framework::CurrentMessage::top();
    // Returns 0 outside any dispatch through AfxWndProc.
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
    // Each base handler forwards the current message as received, not its own parameters, so a
    // derived handler cannot change what the default processing sees by passing other arguments.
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

// ---- Geometry and state ----------------------------------------------------------------------

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // A null window passes a null handle as the insert-after argument.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x,
                          y, cx, cy, nFlags);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
    const int length = ::GetWindowTextLength(m_hWnd);
    // The count passed to the window system includes the terminating null; text "abc" gives length
    // 3 and count 4.
    LPTSTR buffer = rString.GetBuffer(length);
    ::GetWindowText(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL modify_long(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const auto before = static_cast<DWORD>(::GetWindowLong(hwnd, index));
    // For example, before 0x0F, remove 0x03 and add 0x10 give (0x0F & ~0x03) | 0x10 = 0x1C. When
    // the result equals the old value, nothing is written and FALSE returns.
    const DWORD after = (before & ~remove) | add;
    if (after == before) {
        return FALSE;
    }
    ::SetWindowLong(hwnd, index, static_cast<LONG>(after));
    // The caller's flags (such as SWP_FRAMECHANGED) apply while size, position, z-order and
    // activation stay as they are.
    if (flags != 0) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return modify_long(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return modify_long(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}

// A RECT is passed as its two corner points, top-left and bottom-right, so both map together.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// ---- Painting --------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
CDC* CWnd::GetDC() {
    // Pass the returned object back to ReleaseDC, which frees its handle.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC) {
    // A null DC releases nothing and returns 0.
    return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

// ---- Timers, capture and focus ---------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}
CWnd* CWnd::SetCapture() {
    // Returns the previous capture owner's object, which may be a temporary wrapper, or null if
    // none held the capture.
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}

// ---- Relations -------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent and considers only bound objects; an ancestor frame without a permanent
    // object is skipped.
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->IsKindOf(RuntimeClassOf<CFrameWnd>())) {
            return static_cast<CFrameWnd*>(wnd);
        }
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID) {
    return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID));
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    // Climbs while the window has WS_CHILD; a top-level window returns itself.
    while (top != nullptr && (::GetWindowLong(top, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0) {
        top = ::GetParent(top);
    }
    return FromHandle(top);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) const {
    // Depth first: each child gets the message, then its whole subtree when bDeep is set, then the
    // next sibling does.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, message, wParam, lParam);
        if (bDeep) {
            // A child without a bound object gets a temporary wrapper just for the recursion.
            CWnd::FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// ---- Scroll bars -----------------------------------------------------------------------------

int CWnd::GetScrollPos(int nBar) const {
    return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    // cbSize is filled in for the caller; the method returns TRUE whatever the window system
    // reports.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar) const {
    SCROLLINFO info{};
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) {
        return 0;
    }
    // nMin 0, nMax 99 and nPage 10 give 99 - 9 = 90. nPage 0 gives 99. nMax 5 with nPage 20 gives
    // -14, clamped up to nMin 0.
    const int page = std::max(static_cast<int>(info.nPage) - 1, 0);
    return std::max(info.nMax - page, info.nMin);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // A null caption takes the application's name when there is an application object.
    if (lpszCaption == nullptr && AfxGetApp() != nullptr) {
        lpszCaption = AfxGetApp()->m_pszAppName;
    }
    return plat::framework::show_message_box(m_hWnd, lpszText, lpszCaption, nType);
}
