// Rectangle lists for clipping.
#include "platform/gdi/private/clip.h"

namespace plat::gdi {
namespace {

// Appends the parts of `piece` that lie outside `hole`.
void subtract(const RECT& piece, const RECT& hole, std::vector<RECT>& out) {
    const RECT overlap = intersection(piece, hole);
    if (is_empty(overlap)) {
        out.push_back(piece);
        return;
    }
    const RECT parts[] = {
        {piece.left, piece.top, piece.right, overlap.top},          // above
        {piece.left, overlap.bottom, piece.right, piece.bottom},    // below
        {piece.left, overlap.top, overlap.left, overlap.bottom},    // left
        {overlap.right, overlap.top, piece.right, overlap.bottom},  // right
    };
    for (const RECT& part : parts) {
        if (!is_empty(part)) {
            out.push_back(part);
        }
    }
}

}  // namespace

std::vector<RECT> disjoint_within(const std::vector<RECT>& rects, const RECT& bounds) {
    std::vector<RECT> result;
    for (const RECT& rect : rects) {
        std::vector<RECT> pieces{intersection(rect, bounds)};
        if (is_empty(pieces.front())) {
            continue;
        }
        for (const RECT& taken : result) {
            std::vector<RECT> left_over;
            for (const RECT& piece : pieces) {
                subtract(piece, taken, left_over);
            }
            pieces = std::move(left_over);
        }
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

std::vector<RECT> clipped_to(const std::vector<RECT>& clip, const RECT& limit) {
    std::vector<RECT> result;
    for (const RECT& rect : clip) {
        const RECT piece = intersection(rect, limit);
        if (!is_empty(piece)) {
            result.push_back(piece);
        }
    }
    return result;
}

RECT bounding_box(const std::vector<RECT>& rects) {
    if (rects.empty()) {
        return RECT{0, 0, 0, 0};
    }
    RECT box = rects.front();
    for (const RECT& r : rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

}  // namespace plat::gdi
