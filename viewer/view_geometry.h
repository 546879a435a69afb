// The viewer's geometry as pure functions: scroll sizes for a zoom, where and how a paint copies
// the picture, the overflow test, the scroll clamp and the frame's moves into and out of full
// screen. All arithmetic is on 32-bit signed integers, product first, then division truncating
// toward zero, so every result here is exactly what the drawing and the scroll bars get.
#pragma once

#include "platform/framework/geometry.h"

// The zoomed size of a picture of w x h at zoom percent z: (z * w / 100) x (z * h / 100).
CSize ZoomedSize(int nZoom, int nWidth, int nHeight);

// One copy of a paint: from the source rectangle of the picture to the destination rectangle of
// the client area (origins and extents; the extents need not agree, the copy stretches).
struct PictureCopy {
    CPoint dest;
    CSize destExtent;
    CPoint src;
    CSize srcExtent;
    friend bool operator==(const PictureCopy&, const PictureCopy&) = default;
};

// Fit to screen: the whole picture stretched over the whole client area, whatever the zoom and
// the scroll position.
PictureCopy FitCopy(int nWidth, int nHeight, CSize client);

// At a zoom: the picture centred on an axis where it is smaller than the client area, and
// scrolled where it is not. The destination always has the client's extent, so the scale is
// z / 100 on both axes.
PictureCopy ZoomedCopy(int nZoom, int nWidth, int nHeight, CSize client, CPoint scroll);

// Whether the zoomed picture is larger than the client area, per axis; equal is no overflow.
struct Overflow {
    bool horz;
    bool vert;
    friend bool operator==(const Overflow&, const Overflow&) = default;
};
Overflow PictureOverflow(int nZoom, int nWidth, int nHeight, CSize client);

// A scroll position held within 0..limit; a negative request goes to 0 before the limit is
// looked at.
int ClampScrollPos(int pos, int limit);

// The frame's move into and out of full screen, from its window rectangle in screen
// coordinates: 26 pixels up and taller on entering, 26 down and 52 shorter on leaving. The
// rectangle's right and bottom are what the move takes as width and height, which is exact for
// a frame at the left edge whose top is 26 before entering.
struct FrameMove {
    int x;
    int y;
    int width;
    int height;
    friend bool operator==(const FrameMove&, const FrameMove&) = default;
};
inline constexpr int kShellBarHeightPx = 26;
FrameMove FullScreenEnterMove(const RECT& frame);
FrameMove FullScreenLeaveMove(const RECT& frame);
