/*
 * Creates the command bar for a frame, takes it over as this window, and registers a hook with the
 * frame through which idle update-UI enables and checks the toolbar buttons. The destructor finds
 * the frame again by its stored handle and removes that hook; when that handle gives no CFrameWnd,
 * nothing is removed.
 */
#include "platform/framework/commandbar_wnd.h"

#include <vector>

#include "platform/base/resources.h"
#include "platform/framework/framewnd.h"

const CRuntimeClass* CCommandBar::GetThisClass() {
    return plat::framework::runtime_class<CCommandBar, CWnd>("CCommandBar");
}

CCommandBar::~CCommandBar() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(m_hWndFrame))) {
        frame->RemoveControlBarHook(m_hWnd);
    }
}

BOOL CCommandBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (pParentWnd == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    HWND bar =
        ::CommandBar_Create(AfxGetInstanceHandle(), pParentWnd->m_hWnd, static_cast<int>(nID));
    if (bar == nullptr || !SubclassWindow(bar)) {
        return FALSE;
    }
    ::CommandBar_SetBarStyle(bar, dwStyle & 0xFFFF);
    if ((dwStyle & WS_VISIBLE) == 0) {
        ::ShowWindow(bar, SW_HIDE);
    }
    m_hWndFrame = pParentWnd->m_hWnd;
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
        plat::framework::ControlBarHook hook;
        hook.bar = bar;
        // The lambdas capture the bar handle, not this; zero ids are left out of the command list.
        hook.command_ids = [bar] {
            std::vector<UINT> ids;
            for (UINT id : plat::commandbar::toolbar_commands(bar)) {
                if (id != 0) {
                    ids.push_back(id);
                }
            }
            return ids;
        };
        hook.enable = [bar](UINT id, bool on) { ::CommandBar_EnableButton(bar, id, on); };
        hook.set_check = [bar](UINT id, int check) {
            ::CommandBar_CheckButton(bar, id, check != 0);
        };
        frame->AddControlBarHook(std::move(hook));
    }
    return TRUE;
}

BOOL CCommandBar::InsertMenuBar(UINT nMenuID, UINT nButton) {
    return ::CommandBar_InsertMenubar(m_hWnd, AfxGetInstanceHandle(), static_cast<WORD>(nMenuID),
                                      static_cast<WORD>(nButton));
}

BOOL CCommandBar::AddAdornments(DWORD dwFlags) {
    return ::CommandBar_AddAdornments(m_hWnd, dwFlags, 0);
}

BOOL CCommandBar::LoadToolBar(UINT nIDResource) {
    return ::CommandBar_LoadToolbar(m_hWnd, AfxGetInstanceHandle(), nIDResource);
}

DWORD CCommandBar::GetBarStyle() const {
    return ::CommandBar_GetBarStyle(m_hWnd);
}

void CCommandBar::SetBarStyle(DWORD dwStyle) {
    ::CommandBar_SetBarStyle(m_hWnd, dwStyle);
}
