#include "app/main_frame.h"

#include "platform/controls/commandbar.h"
#include "platform/framework/dc.h"
#include "platform/framework/message_handlers.h"
#include "platform/shell/shell.h"
#include "res/resource.h"

namespace {

constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;  // 0x50800000
constexpr UINT kMenuBarButton = 0xFFFF;
constexpr DWORD kCommandBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;                   // 0x50002800
constexpr DWORD kCommandBarExtraStyle = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED;  // 0x32
constexpr DWORD kShellFrameFlags = 1;

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

const CRuntimeClass* CMainFrame::GetThisClass() {
    return plat::framework::runtime_class<CMainFrame, CFrameWnd>("CMainFrame");
}

const plat::framework::MessageMap& CMainFrame::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CFrameWnd::GetThisMessageMap(),
                                {
                                    on_create(&CMainFrame::OnCreate),
                                    on_set_focus(&CMainFrame::OnSetFocus),
                                    on_paint(&CMainFrame::OnPaint),
                                }};
    return map;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The viewer takes every command it has a handler for: the menu bar's, the toolbar's, the
    // context menu's and the accelerator's. Only About and Exit fall through to the application.
    if (m_wndView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return FALSE;
    }
    // No background brush: the frame never paints over its client area, which the view covers.
    cs.lpszClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) {
        return -1;
    }
    if (!m_wndView.Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST,
                          nullptr)) {
        return -1;
    }
    m_wndCommandBar.m_bShowSharedNewButton = FALSE;
    if (!m_wndCommandBar.Create(this, kCommandBarStyle, AFX_IDW_TOOLBAR)) {
        return -1;
    }
    if (!m_wndCommandBar.InsertMenuBar(IDR_MAINFRAME, kMenuBarButton)) {
        return -1;
    }
    if (!m_wndCommandBar.AddAdornments(0)) {
        return -1;
    }
    if (!m_wndCommandBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    m_wndCommandBar.SetBarStyle(m_wndCommandBar.GetBarStyle() | kCommandBarExtraStyle);
    SHInitFrame(m_hWnd, kShellFrameFlags);
    return 0;
}

void CMainFrame::OnSetFocus(CWnd* /*pOldWnd*/) {
    m_wndView.SetFocus();
}

void CMainFrame::OnPaint() {
    // The view and the command bar cover everything; the frame draws nothing of its own.
    CPaintDC dc(this);
}
