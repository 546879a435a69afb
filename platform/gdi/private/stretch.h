// The sampling rule of the copies, as a pure function, and the copy itself.
#pragma once

#include <vector>

#include "platform/gdi/private/raster.h"
#include "platform/gdi/surface.h"

namespace plat::gdi {

// Which source pixel each destination pixel of one axis takes. Destination pixel i (counted from
// the destination origin along the extent's direction) samples source pixel
// origin + floor((2i + 1) * |source extent| / (2 * |destination extent|)), stepping in the
// source extent's direction. Only the destination pixels in [visible_begin, visible_end) whose
// sample lies in [0, source_size) are kept; they form one run, because the sample moves
// monotonically.
struct AxisSamples {
    int dest_begin = 0;       // first device coordinate drawn
    std::vector<int> source;  // its source coordinate, then the next one's, ...

    int dest_end() const { return dest_begin + static_cast<int>(source.size()); }
};

AxisSamples sample_axis(int dest_origin, int dest_extent, int source_origin, int source_extent,
                        int source_size, int visible_begin, int visible_end);

// The device rectangle a signed extent covers from its origin.
RECT covered_rect(int x, int y, int width, int height);

// Copies `source` (device origin `source_origin`, signed extent) onto `dest` at the device
// rectangle with origin `dest_origin` and signed extent, within the destination clip.
void stretch_copy(const Canvas& dest, POINT dest_origin, SIZE dest_extent, const PixelView& source,
                  POINT source_origin, SIZE source_extent);

}  // namespace plat::gdi
