/*
 * Applies an update handler's answers to a menu item or a window; DoUpdate routes the request and,
 * when asked, falls back to whether a command handler exists.
 */
#include "platform/framework/cmdui.h"

#include "platform/framework/cmdtarget.h"
#include "platform/framework/cmenu.h"
#include "platform/framework/cwnd.h"

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu != nullptr) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther != nullptr) {
        m_pOther->EnableWindow(bOn);
    }
    // Set even with no menu or window, because DoUpdate reads it.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu != nullptr) {
        // Only menus show checks; any nonzero nCheck, including 2, becomes MF_CHECKED.
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pMenu != nullptr) {
        m_pMenu->SetItemText(m_nIndex, lpszText);
    } else if (m_pOther != nullptr) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (pTarget == nullptr) {
        return FALSE;
    }
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // Probes with handler info, so the command handler is found but not run.
        const BOOL has_handler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(has_handler);
    }
    return handled;
}
