// The framework's command bar: the control bar of a frame that carries its menu bar and its
// toolbar. Its toolbar buttons take the update-UI state of their commands while the program is
// idle (through the frame's control-bar hook); ShowWindow hides and shows the whole bar.
#pragma once

#include "platform/controls/commandbar.h"
#include "platform/framework/cwnd.h"

class CCommandBar : public CWnd {
public:
    CCommandBar() = default;
    ~CCommandBar() override;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

    using CWnd::Create;
    // Creates the bar for the frame pParentWnd with its bar style (the CBRS_ bits of dwStyle)
    // and control id; nonzero on success.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    // The menu bar built from menu resource nMenuID; nButton is where its buttons go.
    BOOL InsertMenuBar(UINT nMenuID, UINT nButton = 0xFFFF);
    BOOL AddAdornments(DWORD dwFlags = 0);
    // The toolbar of toolbar resource nIDResource with the images of the bitmap of that id.
    BOOL LoadToolBar(UINT nIDResource);
    DWORD GetBarStyle() const;
    void SetBarStyle(DWORD dwStyle);

    // Whether the bar offers a shared "new" button; this platform's bar has none, so the
    // option is kept and has no effect.
    BOOL m_bShowSharedNewButton = TRUE;

private:
    HWND m_hWndFrame = nullptr;
};
