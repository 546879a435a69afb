// CWnd's objects and their windows: the binding of an object to its window (carried by the
// window), the temporary wrappers, creation through the shared window procedure, destruction and
// subclassing.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/resources.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/private/temp_map.h"
#include "platform/framework/private/window_binding.h"
#include "platform/framework/winapp.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window_state.h"

namespace {

// The object bound to a window, carried by the window: a handle used again after the window is
// gone (or after the window system was reset) finds no object.
struct PermanentBinding : plat::window::WindowState {
    explicit PermanentBinding(CWnd* bound) : wnd(bound) {}
    CWnd* wnd;
};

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
    static std::vector<HWND> windows;
    return windows;
}

bool in_creation(HWND hwnd) {
    const auto& windows = windows_in_creation();
    return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

LPCTSTR default_class_name() {
    return AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

}  // namespace

namespace plat::framework {

CWnd* bind_window_in_creation(HWND hwnd) {
    CWnd* wnd = g_creating;
    if (wnd == nullptr) {
        return nullptr;
    }
    g_creating = nullptr;
    wnd->Attach(hwnd);
    if (!windows_in_creation().empty() && windows_in_creation().back() == nullptr) {
        windows_in_creation().back() = hwnd;
    }
    return wnd;
}

void finish_destroyed_window(CWnd* wnd, HWND hwnd) {
    if (wnd->m_hWnd != hwnd) {
        return;  // a handler unbound it already
    }
    const bool dying_in_creation = in_creation(hwnd);
    wnd->Detach();
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == wnd) {
        app->m_pMainWnd = nullptr;
        if (!dying_in_creation) {
            ::PostQuitMessage(0);  // the main window is gone: the program ends
        }
    }
    if (!dying_in_creation) {
        wnd->PostNcDestroy();
    }
}

}  // namespace plat::framework

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // The names live as long as the program; one class per combination.
    static std::vector<std::unique_ptr<CString>> names;
    CString name;
    name.Format(u"Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto known = std::find_if(names.begin(), names.end(),
                              [&name](const auto& n) { return n->Compare(name) == 0; });
    if (known == names.end()) {
        names.push_back(std::make_unique<CString>(name));
        known = names.end() - 1;
    }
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

CWnd::~CWnd() {
    if (m_hWnd != nullptr && !m_bTemporary && FromHandlePermanent(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd != nullptr && !m_bTemporary) {
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    const auto* binding = plat::window::window_state<PermanentBinding>(hwnd);
    return binding != nullptr ? binding->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(hwnd)) {
        return permanent;
    }
    return temp_windows().lookup(hwnd, [hwnd] {
        auto wnd = std::make_unique<CWnd>();
        wnd->m_hWnd = hwnd;
        wnd->m_bTemporary = true;
        return wnd;
    });
}

void CWnd::DeleteTempMap() {
    temp_windows().clear([](CWnd& wnd) { wnd.m_hWnd = nullptr; });
}

BOOL CWnd::Attach(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    if (plat::window::make_window_state<PermanentBinding>(hwnd, this) == nullptr) {
        return FALSE;  // not a window
    }
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr && FromHandlePermanent(hwnd) == this) {
        plat::window::drop_window_state<PermanentBinding>(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

// ---- Creation and destruction ----------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* /*pContext*/) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    const std::uintptr_t id = nID;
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
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    if (cs.lpszClass == nullptr) {
        cs.lpszClass = default_class_name();
    }

    CWnd* const outer_creating = g_creating;
    g_creating = this;
    HWND hwnd = nullptr;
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
    if (g_creating == this) {
        g_creating = outer_creating;
    }
    if (hwnd == nullptr) {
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
    m_pfnSuper = previous != &AfxWndProc ? previous : nullptr;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (pParent == nullptr) {
        return FALSE;
    }
    HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return control != nullptr ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

void CWnd::PostNcDestroy() {}
