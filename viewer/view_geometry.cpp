/*
 * Paint, scroll and frame rectangles are computed here from plain integers, with no window calls.
 */
#include "viewer/view_geometry.h"

CSize ZoomedSize(int nZoom, int nWidth, int nHeight) {
    // For example, zoom 150 on a 333 x 200 picture gives 499 x 300, since 49950 / 100 truncates.
    return CSize(nZoom * nWidth / 100, nZoom * nHeight / 100);
}

PictureCopy FitCopy(int nWidth, int nHeight, CSize client) {
    return PictureCopy{CPoint(0, 0), client, CPoint(0, 0), CSize(nWidth, nHeight)};
}

PictureCopy ZoomedCopy(int nZoom, int nWidth, int nHeight, CSize client, CPoint scroll) {
    const CSize zoomed = ZoomedSize(nZoom, nWidth, nHeight);
    // With a client 240 wide, a zoomed width of 120 gives dx 60. A zoomed width of 300 gives -30,
    // which is held at 0, and the scroll offset then does the placing.
    int dx = (client.cx - zoomed.cx) / 2;
    if (dx < 0) {
        dx = 0;
    }
    int dy = (client.cy - zoomed.cy) / 2;
    if (dy < 0) {
        dy = 0;
    }
    // This divides by nZoom, so the zoom must not be zero. For example, scroll 150 at zoom 150
    // starts the copy at picture column 100.
    return PictureCopy{CPoint(dx, dy), client,
                       CPoint(scroll.x * 100 / nZoom, scroll.y * 100 / nZoom),
                       CSize(client.cx * 100 / nZoom, client.cy * 100 / nZoom)};
}

Overflow PictureOverflow(int nZoom, int nWidth, int nHeight, CSize client) {
    const CSize zoomed = ZoomedSize(nZoom, nWidth, nHeight);
    return Overflow{zoomed.cx > client.cx, zoomed.cy > client.cy};
}

int ClampScrollPos(int pos, int limit) {
    if (pos < 0) {
        return 0;
    }
    return pos > limit ? limit : pos;
}

FrameMove FullScreenEnterMove(const RECT& frame) {
    return FrameMove{frame.left, frame.top - kShellBarHeightPx, frame.right,
                     frame.bottom + kShellBarHeightPx};
}

FrameMove FullScreenLeaveMove(const RECT& frame) {
    return FrameMove{frame.left, frame.top + kShellBarHeightPx, frame.right,
                     frame.bottom - 2 * kShellBarHeightPx};
}
