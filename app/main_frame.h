// The main frame: the top-level window that holds the viewer as its only pane and the command
// bar with the "Tools" menu and the toolbar. It offers every command to the viewer first.
#pragma once

#include "platform/framework/commandbar_wnd.h"
#include "platform/framework/framewnd.h"
#include "viewer/child_view.h"
#include "viewer/command_bar_owner.h"

class CMainFrame : public CFrameWnd, public CommandBarOwner {
public:
    CMainFrame();
    // The view goes first, then the command bar, then the frame itself.
    ~CMainFrame() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CWnd* GetCommandBarWnd() override { return &m_wndCommandBar; }

    CCommandBar m_wndCommandBar;
    CChildView m_wndView;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSetFocus(CWnd* pOldWnd);
    void OnPaint();
};
