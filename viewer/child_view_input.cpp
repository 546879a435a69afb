// The stylus and the hardware keys: dragging pans, a tap-and-hold in full screen opens the
// context menu, the arrow keys step and zoom.
#include "platform/framework/cmenu.h"
#include "platform/framework/framewnd.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "viewer/child_view.h"
#include "viewer/slide_rules.h"

void CChildView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_ptLast = point;
    if (m_bFullScreen != 0) {
        SHRGINFO info{};
        info.cbSize = sizeof(info);
        info.hwndClient = m_hWnd;
        info.ptDown = point;
        info.dwFlags = SHRG_RETURNCMD;
        if (SHRecognizeGesture(&info) == GN_CONTEXTMENU) {
            CMenu menu;
            if (menu.LoadMenu(IDR_CONTEXT)) {
                // In full screen the view's client area starts at the screen's corner, so the
                // stylus point serves as the menu's screen position unconverted. The frame owns
                // the menu, so the chosen command comes back through its routing.
                if (CMenu* pPopup = menu.GetSubMenu(0)) {
                    pPopup->TrackPopupMenu(0, point.x, point.y, GetParentFrame(), nullptr);
                }
                menu.DestroyMenu();
            }
        } else {
            Default();
        }
    } else {
        // Outside full screen the view holds the stylus until it is lifted, and pans meanwhile.
        SetCapture();
    }
    CScrollView::OnLButtonDown(nFlags, point);
}

void CChildView::OnMouseMove(UINT /*nFlags*/, CPoint point) {
    if (::GetCapture() == m_hWnd || m_bFullScreen != 0) {
        // The picture follows the stylus: moving right or down scrolls toward the origin.
        const int dx = m_ptLast.x - point.x;
        const int dy = m_ptLast.y - point.y;
        m_ptLast = point;
        const CPoint position = GetScrollPosition();
        PanTo(position.x + dx, position.y + dy);
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
    Default();
}

void CChildView::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
    if (m_bFullScreen == 0) {
        ::ReleaseCapture();
    }
    Default();
}

void CChildView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    switch (KeyDownCommand(nChar, m_bFullScreen, m_nDisplayMode)) {
        case KeyCommand::prev:
            OnPrev();
            break;
        case KeyCommand::next:
            OnNext();
            break;
        case KeyCommand::zoom_in:
            OnZoomIn();
            break;
        case KeyCommand::zoom_out:
            OnZoomOut();
            break;
        case KeyCommand::none:
            break;
    }
    Default();
}
