// The viewer's painting and scroll geometry: the picture, the warning screen, the overflow
// flags and the clamped scroll position.
#include "platform/framework/dc.h"
#include "platform/framework/gdiobj.h"
#include "platform/gdi/gdi.h"
#include "res/resource.h"
#include "viewer/child_view.h"
#include "viewer/slide_rules.h"
#include "viewer/view_geometry.h"

namespace {

constexpr COLORREF kWarningTextColour = 0x000000FF;  // red: red sits in the low byte

CSize ClientSize(const RECT& rect) {
    return CSize(rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

void CChildView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);

    if (m_bConfigAltered) {
        DrawWarningBitmap(pDC, &client, IDB_WARNING);
        DrawWarningText(pDC, &client, WarningText());
        return;
    }
    if (m_picture.m_hBitmap == nullptr) {
        return;
    }

    // The bitmap stays the picture's: it is only lent to the memory context for this copy.
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    const HGDIOBJ hOld = memDC.SelectObject(static_cast<HGDIOBJ>(m_picture.m_hBitmap));

    const PictureCopy copy =
        FitToScreenNow() ? FitCopy(m_picture.m_nWidth, m_picture.m_nHeight, ClientSize(client))
                         : ZoomedCopy(m_picture.m_nZoom, m_picture.m_nWidth, m_picture.m_nHeight,
                                      ClientSize(client), GetScrollPosition());
    pDC->StretchBlt(copy.dest.x, copy.dest.y, copy.destExtent.cx, copy.destExtent.cy, &memDC,
                    copy.src.x, copy.src.y, copy.srcExtent.cx, copy.srcExtent.cy, SRCCOPY);

    // Handing the bitmap back before the context goes leaves it free for the next paint.
    memDC.SelectObject(hOld);
}

void CChildView::DrawWarningBitmap(CDC* pDC, RECT* pRect, UINT nBitmapId) {
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.LoadBitmap(nBitmapId);
    const HGDIOBJ hOld = memDC.SelectObject(bitmap.GetSafeHandle());

    // The bitmap's top-left corner, not its centre, lands on the centre of the rectangle.
    const int width = pRect->right - pRect->left;
    const int height = pRect->bottom - pRect->top;
    pDC->BitBlt(width / 2, height / 2, width, height, &memDC, 0, 0, SRCCOPY);

    if (hOld != nullptr) {
        memDC.SelectObject(hOld);
    }
}

void CChildView::DrawWarningText(CDC* pDC, RECT* pRect, const CString& text) {
    HGDIOBJ hReplaced = nullptr;
    const HGDIOBJ hFont = ::GetStockObject(SYSTEM_FONT);
    if (hFont != nullptr) {
        hReplaced = pDC->SelectObject(hFont);
    }
    pDC->SetTextColor(kWarningTextColour);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(static_cast<LPCTSTR>(text), text.GetLength(), pRect, DT_NOCLIP);
    if (hFont != nullptr && hReplaced != nullptr) {
        pDC->SelectObject(hReplaced);
    }
}

void CChildView::OnSize(UINT nType, int cx, int cy) {
    CScrollView::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    const Overflow overflow = PictureOverflow(m_picture.m_nZoom, m_picture.m_nWidth,
                                              m_picture.m_nHeight, ClientSize(client));
    m_bHorzOverflow = overflow.horz ? TRUE : FALSE;
    m_bVertOverflow = overflow.vert ? TRUE : FALSE;
}

void CChildView::PanTo(int x, int y) {
    const int limitX = GetScrollLimit(SB_HORZ);
    const int limitY = GetScrollLimit(SB_VERT);
    if (m_bHorzOverflow) {
        SetScrollPos(SB_HORZ, ClampScrollPos(x, limitX), TRUE);
    }
    if (m_bVertOverflow) {
        SetScrollPos(SB_VERT, ClampScrollPos(y, limitY), TRUE);
    }
}
