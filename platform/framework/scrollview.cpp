/*
 * Maps a picture's total, page and line sizes, in pixels, onto the view's own scroll bars.
 * SetScrollSizes stores the sizes and calls UpdateBars, which decides from the window's outer size
 * which bars are needed and writes the range, page and position of each; every WM_SIZE runs
 * UpdateBars again. Scroll messages from the view's own bars go to ScrollAxis, which moves by a
 * line or a page, or to the thumb, clamps the result and repaints. The position is kept only in
 * the bars and is read back through GetScrollPosition.
 */
#include "platform/framework/scrollview.h"

#include <algorithm>
#include <string>

#include "platform/base/trace.h"
#include "platform/framework/message_handlers.h"

using plat::framework::MessageMap;

// Zero on both axes, which default_step turns into the computed default.
const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

int default_step(int given, int whole) {
    // Zero asks for a tenth of whole, at least 1: whole 250 gives 25, and whole 5 gives 1.
    return given != 0 ? given : std::max(whole / 10, 1);
}

// The bars an area of `full` needs for a picture of `total`: a bar on one axis takes room from
// the other, which can make that one need a bar too.
struct BarNeeds {
    bool horizontal;
    bool vertical;
    CSize client;
};

// Two passes cover a bar that makes the other one needed. Full 100x100, total 95x150 and 17-pixel
// bars: pass one finds only the vertical bar (150 > 100); pass two has a client width of 83, so 95
// > 83 adds the horizontal bar. The client size is then worked out again for the final answer.
BarNeeds bars_needed(CSize total, CSize full, int thickness_v, int thickness_h) {
    BarNeeds needs{false, false, full};
    for (int pass = 0; pass < 2; ++pass) {
        needs.client = full;
        if (needs.vertical) {
            needs.client.cx -= thickness_v;
        }
        if (needs.horizontal) {
            needs.client.cy -= thickness_h;
        }
        needs.horizontal = total.cx > needs.client.cx;
        needs.vertical = total.cy > needs.client.cy;
    }
    needs.client = full;
    if (needs.vertical) {
        needs.client.cx -= thickness_v;
    }
    if (needs.horizontal) {
        needs.client.cy -= thickness_h;
    }
    return needs;
}

}  // namespace

const CRuntimeClass* CScrollView::GetThisClass() {
    return plat::framework::runtime_class<CScrollView, CView>("CScrollView");
}

const MessageMap& CScrollView::GetThisMessageMap() {
    using namespace plat::framework;
    static const MessageMap map{&CView::GetThisMessageMap(),
                                {
                                    on_size(&CScrollView::OnSize),
                                    on_hscroll(&CScrollView::OnHScroll),
                                    on_vscroll(&CScrollView::OnVScroll),
                                }};
    return map;
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine) {
    plat::trace::call("SetScrollSizes", [&] {
        return "mode=" + std::to_string(nMapMode) + ", total=" + std::to_string(sizeTotal.cx) +
               "x" + std::to_string(sizeTotal.cy);
    });
    const CSize previous_total = m_totalDev;
    m_nMapMode = nMapMode;
    // A negative total counts as 0, so that axis never needs a bar.
    m_totalDev = CSize(std::max(sizeTotal.cx, LONG{0}), std::max(sizeTotal.cy, LONG{0}));
    m_pageDev =
        CSize(default_step(sizePage.cx, m_totalDev.cx), default_step(sizePage.cy, m_totalDev.cy));
    m_lineDev =
        CSize(default_step(sizeLine.cx, m_pageDev.cx), default_step(sizeLine.cy, m_pageDev.cy));
    // Without a window only the sizes are kept; the bars are set up by UpdateBars once the window
    // gets its WM_SIZE.
    if (m_hWnd == nullptr) {
        return;
    }
    UpdateBars();
    // Only a change of total size erases; new page or line sizes alone do not repaint.
    if (!(previous_total == m_totalDev)) {
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::ScrollToPosition(POINT pt) {
    const int x = std::clamp(static_cast<int>(pt.x), 0, GetScrollLimit(SB_HORZ));
    const int y = std::clamp(static_cast<int>(pt.y), 0, GetScrollLimit(SB_VERT));
    const CPoint before = GetScrollPosition();
    SetScrollPos(SB_HORZ, x, TRUE);
    SetScrollPos(SB_VERT, y, TRUE);
    // Repaints without erasing, and only when a position actually moved.
    if (!(GetScrollPosition() == before)) {
        Invalidate(FALSE);
    }
}

void CScrollView::UpdateBars() {
    // The flag stops re-entry, since SetScrollInfo showing or hiding a bar sends WM_SIZE, whose
    // OnSize calls back here. Mode zero means SetScrollSizes has not been called yet.
    if (m_bInsideUpdate || m_hWnd == nullptr || m_nMapMode == 0) {
        return;
    }
    m_bInsideUpdate = true;
    CRect window;
    // The window rectangle is used because the client area has already shrunk by any bar shown, so
    // bars_needed starts from the whole area.
    GetWindowRect(&window);
    const BarNeeds needs = bars_needed(m_totalDev, window.Size(), GetSystemMetrics(SM_CXVSCROLL),
                                       GetSystemMetrics(SM_CYHSCROLL));
    const CPoint position = GetScrollPosition();
    const struct {
        int bar;
        bool shown;
        int total;
        int client;
        int pos;
    } axes[] = {{SB_HORZ, needs.horizontal, m_totalDev.cx, needs.client.cx, position.x},
                {SB_VERT, needs.vertical, m_totalDev.cy, needs.client.cy, position.y}};
    for (const auto& axis : axes) {
        SCROLLINFO info{};
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // A bar that is not needed keeps the zeroed range, which hides it and puts its position
        // back at 0.
        if (axis.shown) {
            // Positions run from 0 to total - client: total 500 and client 200 give 0 to 300.
            info.nMax = axis.total - 1;
            info.nPage = static_cast<UINT>(axis.client);
            info.nPos = std::clamp(axis.pos, 0, axis.total - axis.client);
        }
        SetScrollInfo(axis.bar, &info, TRUE);  // a bar shown or hidden sends WM_SIZE
    }
    m_bInsideUpdate = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    // The base handles the size first; then the bars are fitted to the new size.
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::ScrollAxis(int nBar, UINT nSBCode, UINT nPos) {
    SCROLLINFO info{};
    GetScrollInfo(nBar, &info, SIF_ALL);
    // Steps come from the axis being scrolled: line and page sizes in pixels.
    const int line = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const int page = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    const int limit = GetScrollLimit(nBar);
    int pos = info.nPos;
    switch (nSBCode) {
        case SB_LINEUP:
            pos -= line;
            break;
        case SB_LINEDOWN:
            pos += line;
            break;
        case SB_PAGEUP:
            pos -= page;
            break;
        case SB_PAGEDOWN:
            pos += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The message carries 16 bits of position; longer ranges read the bar's own.
            pos = info.nMax > 0x7FFF ? info.nTrackPos : static_cast<int>(nPos);
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = limit;
            break;
        // Other codes, such as SB_ENDSCROLL, change nothing.
        default:
            return;
    }
    // Keeps a step past either end at the end: with limit 300, a page down from 280 by 100 stops
    // at 300.
    pos = std::clamp(pos, 0, limit);
    if (pos != info.nPos) {
        SetScrollPos(nBar, pos, TRUE);
        Invalidate(FALSE);
    }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // A non-null bar is a scroll-bar control inside the view, not the view's own bar, so it is
    // left alone.
    if (pScrollBar == nullptr) {
        ScrollAxis(SB_HORZ, nSBCode, nPos);
    }
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar == nullptr) {
        ScrollAxis(SB_VERT, nSBCode, nPos);
    }
}
