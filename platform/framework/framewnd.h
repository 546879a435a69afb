// The framework's frame window: a top-level window over the work area whose client area holds
// one pane (the view) and whose control bars lie outside it. It routes commands to its active
// view, then to itself, then to the application; updates the state of its menus' items when a
// popup opens and of its control bars' buttons while the program is idle; translates its
// accelerator keys; and deletes itself when its window is gone.
#pragma once

#include <functional>
#include <vector>

#include "platform/framework/cwnd.h"

class CView;

// What a frame is loaded with besides its resources; nothing of it is needed here.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
};

// A frame style flag: kept on the window only; the frame never changes its title by itself.
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

namespace plat::framework {

// A control bar whose buttons take the update-UI state of their commands while the program is
// idle. The bar's window must be visible (and its frame too) for the update to run.
struct ControlBarHook {
    HWND bar = nullptr;
    std::function<std::vector<UINT>()> command_ids;  // buttons only, no separators
    std::function<void(UINT id, bool enabled)> enable;
    std::function<void(UINT id, int check)> set_check;
};

}  // namespace plat::framework

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    // Creates the frame's window over the work area, titled with the first field of string
    // resource nIDResource, with accelerator table nIDResource in force when there is one; then
    // lays out the pane and sends WM_INITIALUPDATE once to the views.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Heap frames delete themselves here (m_bAutoDelete).
    void PostNcDestroy() override;

    // Lays the pane AFX_IDW_PANE_FIRST over the whole client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);

    // Runs update-UI for the buttons of the frame's visible control bars.
    void UpdateControlBars();
    void AddControlBarHook(plat::framework::ControlBarHook hook);
    void RemoveControlBarHook(HWND bar);

    HACCEL m_hAccelTable = nullptr;
    // Menu items without an update handler are enabled only when a command handler exists.
    BOOL m_bAutoMenuEnable = TRUE;
    // FALSE for a frame that its creator owns (one on the stack or a member).
    BOOL m_bAutoDelete = TRUE;
    UINT m_nIDHelp = 0;
    CString m_strTitle;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnClose();
    void OnDestroy();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

private:
    CView* m_pViewActive = nullptr;
    std::vector<plat::framework::ControlBarHook> m_controlBars;
};
