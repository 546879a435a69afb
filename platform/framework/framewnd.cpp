/*
 * A frame's window is created over the work area by LoadFrame, which also loads its accelerators,
 * fits the first pane to the client area, makes that pane the active view and sends
 * WM_INITIALUPDATE downward. Commands go to the active view first, then to the frame's own map,
 * then to the application. Update-UI runs for popup menu items in OnInitMenuPopup. On
 * WM_IDLEUPDATECMDUI it also runs for the buttons of control bars registered as ControlBarHook
 * entries, whose enable and set_check callbacks BarButtonCmdUI calls. OnDestroy drops the view
 * pointer and the hooks, and PostNcDestroy deletes heap frames.
 */
#include "platform/framework/framewnd.h"

#include <algorithm>

#include "platform/base/resources.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/private/resource_loaders.h"
#include "platform/framework/view.h"
#include "platform/framework/winapp.h"
#include "platform/window/system.h"

using plat::framework::MessageMap;

namespace {

// The update-UI object of one control-bar button.
class BarButtonCmdUI : public CCmdUI {
public:
    // The hook is held by reference, so it must outlive this object; UpdateControlBars creates one
    // for each id, pointing into its own copy of the list.
    explicit BarButtonCmdUI(const plat::framework::ControlBarHook& hook) : hook_(hook) {}

    // m_bEnableChanged is set whether or not there is a callback, and it records that Enable was
    // called for this id.
    void Enable(BOOL bOn) override {
        if (hook_.enable) {
            hook_.enable(m_nID, bOn != FALSE);
        }
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override {
        if (hook_.set_check) {
            hook_.set_check(m_nID, nCheck);
        }
    }
    // A handler's SetText has no effect on a bar's button.
    void SetText(LPCTSTR) override {}

private:
    const plat::framework::ControlBarHook& hook_;
};

// The first field of a frame's string resource ("Title\nDocument\n..."), or empty.
CString frame_title(UINT id) {
    CString text;
    // A missing string gives an empty title. For example, "Slides\nSlide\n" gives "Slides", and
    // text with no newline is taken whole.
    if (!text.LoadString(id)) {
        return CString();
    }
    const int end = text.Find(u'\n');
    return end >= 0 ? text.Left(end) : text;
}

}  // namespace

const CRuntimeClass* CFrameWnd::GetThisClass() {
    return plat::framework::runtime_class<CFrameWnd, CWnd>("CFrameWnd");
}

const MessageMap& CFrameWnd::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CWnd::GetThisMessageMap(),
                                {
                                    on_create(&CFrameWnd::OnCreate),
                                    on_size(&CFrameWnd::OnSize),
                                    on_set_focus(&CFrameWnd::OnSetFocus),
                                    on_close(&CFrameWnd::OnClose),
                                    on_destroy(&CFrameWnd::OnDestroy),
                                    on_init_menu_popup(&CFrameWnd::OnInitMenuPopup),
                                    on_message(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI),
                                }};
    return map;
}

CFrameWnd::~CFrameWnd() {
    // Whatever table m_hAccelTable holds when the frame is destroyed is destroyed with it.
    if (m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(m_hAccelTable);
    }
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* /*pContext*/) {
    // The resource id is also used as the help id.
    m_nIDHelp = nIDResource;
    m_strTitle = frame_title(nIDResource);
    const RECT area = plat::window::work_area();
    if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, area, pParentWnd, 0)) {
        return FALSE;
    }
    // An accelerator table set before LoadFrame is kept, not replaced.
    if (m_hAccelTable == nullptr) {
        m_hAccelTable = plat::framework::load_accelerator_resource(nIDResource);
    }
    // The layout is done before WM_INITIALUPDATE, so the views start at their final size.
    RecalcLayout();
    // An active view set earlier is kept; otherwise the first pane is chosen, and only if it is a
    // CView.
    if (m_pViewActive == nullptr) {
        CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
        if (pane != nullptr && pane->IsKindOf(RuntimeClassOf<CView>())) {
            SetActiveView(static_cast<CView*>(pane), FALSE);
        }
    }
    // As a message, so that an exception leaving a view's initial update is handled where the
    // message is dispatched and the loading goes on.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        // Frames without a class of their own get a registered class painted in the window colour;
        // the +1 is how a system colour index is given as a brush.
        cs.lpszClass = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view is asked first, so its handler for an id overrides those of the frame and the
    // application.
    if (CView* view = GetActiveView()) {
        if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
            return TRUE;
        }
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    // Without an application object, the command stays unhandled.
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? TRUE : FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Only key messages are checked against the accelerators. A matching key becomes WM_COMMAND,
    // and TRUE keeps the loop from dispatching the key itself.
    if (m_hAccelTable != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg) != 0 ? TRUE : FALSE;
    }
    return FALSE;
}

void CFrameWnd::PostNcDestroy() {
    // Once this has run, nothing may touch the object.
    if (m_bAutoDelete) {
        delete this;  // the framework owns heap frames: the program never deletes its frame
    }
}

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/) {
    // Without a pane there is nothing to lay out.
    HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    if (pane == nullptr) {
        return;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The pane's screen rectangle is mapped to client coordinates so that it can be compared with
    // the client rectangle.
    RECT current{};
    ::GetWindowRect(pane, &current);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&current), 2);
    // When the pane already fills the client area, no SetWindowPos is sent, so the view gets no
    // redundant move or size messages.
    if (CRect(current) == client) {
        return;
    }
    ::SetWindowPos(pane, nullptr, client.left, client.top, client.right - client.left,
                   client.bottom - client.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL /*bNotify*/) {
    // Only the pointer is stored; bNotify has no effect, and the view is neither activated nor
    // told.
    m_pViewActive = pViewNew;
}

void CFrameWnd::AddControlBarHook(plat::framework::ControlBarHook hook) {
    // Registering a bar again replaces its earlier hook, so each bar has at most one entry.
    RemoveControlBarHook(hook.bar);
    m_controlBars.push_back(std::move(hook));
}

void CFrameWnd::RemoveControlBarHook(HWND bar) {
    // Every entry for that bar is removed; a bar that is not registered changes nothing.
    std::erase_if(m_controlBars, [bar](const auto& hook) { return hook.bar == bar; });
}

void CFrameWnd::UpdateControlBars() {
    if (!IsWindowVisible()) {
        return;  // a hidden frame's bars are not looked at
    }
    // Copied, so that a handler adding or removing a bar does not disturb the walk.
    const auto bars = m_controlBars;
    for (const auto& hook : bars) {
        // Hidden bars and bars with no command list are skipped.
        if (!::IsWindowVisible(hook.bar) || !hook.command_ids) {
            continue;
        }
        for (UINT id : hook.command_ids()) {
            BarButtonCmdUI state(hook);
            state.m_nID = id;
            // m_pOther carries the bar's window for the update handlers.
            state.m_pOther = CWnd::FromHandle(hook.bar);
            // TRUE here plays the part m_bAutoMenuEnable plays for menus: a button with no handler
            // is disabled.
            state.DoUpdate(this, TRUE);
        }
    }
}

// ---- Handlers --------------------------------------------------------------------------------

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CWnd::OnCreate(lpCreateStruct);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // The pane follows every size change of the frame.
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The focus goes to the active view, or to the first pane when no view is active, so that
    // keyboard input reaches it rather than the frame.
    CWnd* pane = m_pViewActive;
    if (pane == nullptr) {
        pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
    }
    if (pane != nullptr) {
        pane->SetFocus();
    } else {
        CWnd::OnSetFocus(pOldWnd);
    }
}

void CFrameWnd::OnClose() {
    // Closing destroys the window at once, with no prompt; PostNcDestroy then deletes a heap
    // frame.
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // These are cleared first, so nothing after this reaches a view or a bar through the frame's
    // pointers.
    m_pViewActive = nullptr;
    m_controlBars.clear();
    CWnd::OnDestroy();
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL bSysMenu) {
    // The system menu's items are left alone.
    if (bSysMenu || pPopupMenu == nullptr) {
        return;
    }
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (UINT index = 0; index < state.m_nIndexMax; ++index) {
        state.m_nIndex = index;
        // GetMenuItemID gives 0 for a separator and 0xFFFFFFFF for a submenu.
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(index));
        if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFF) {
            continue;  // a separator, or a nested popup (it gets its own WM_INITMENUPOPUP)
        }
        // The system's own commands (0xF000 and up) are left as they are.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Returns 0 whatever the bars did.
    UpdateControlBars();
    return 0;
}
