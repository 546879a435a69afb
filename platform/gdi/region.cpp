/*
 * Holds a set of pixels as a list of non-overlapping rectangles, with no merging, so the list can
 * grow with each operation. add cuts the new rectangle against every existing one with
 * append_difference and appends only the uncovered pieces; subtract replaces each rectangle by its
 * parts outside the hole; intersect keeps only pairwise overlaps. Each of these keeps the
 * rectangles disjoint, and the constructor and add drop empty rectangles.
 */
#include "platform/gdi/region.h"

#include <algorithm>

#include "platform/gdi/private/clip.h"

namespace plat::gdi {

namespace {

// The parts of `r` outside `hole`: up to four bands (above, below, left, right).
void append_difference(const RECT& r, const RECT& hole, std::vector<RECT>& out) {
    // The above and below bands span the full width of r, while the left and right bands span only
    // the overlap's rows, so the bands never overlap. Example: r {0,0,10,10} minus hole {3,3,6,6}
    // gives {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}. A hole covering all of r appends
    // nothing.
    const RECT overlap = intersection(r, hole);
    if (is_empty(overlap)) {
        out.push_back(r);
        return;
    }
    if (r.top < overlap.top) {
        out.push_back(RECT{r.left, r.top, r.right, overlap.top});
    }
    if (overlap.bottom < r.bottom) {
        out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
    }
    if (r.left < overlap.left) {
        out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
    }
    if (overlap.right < r.right) {
        out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
    }
}

}  // namespace

Region::Region(const RECT& r) {
    if (!is_empty(r)) {
        rects_.push_back(r);
    }
}

RECT Region::bounds() const {
    return bounding_box(rects_);
}

bool Region::contains(POINT p) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [p](const RECT& r) { return gdi::contains(r, p); });
}

// Each pass cuts every remaining piece against one existing rectangle, so after the loop the
// pieces overlap none of them and still do not overlap each other.
void Region::add(const RECT& r) {
    if (is_empty(r)) {
        return;
    }
    // Keep the rectangles disjoint: add only the parts of r not covered yet.
    std::vector<RECT> pieces{r};
    for (const RECT& existing : rects_) {
        std::vector<RECT> next;
        for (const RECT& piece : pieces) {
            append_difference(piece, existing, next);
        }
        pieces.swap(next);
        // r is already fully covered, so nothing is added.
        if (pieces.empty()) {
            return;
        }
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& other) {
    for (const RECT& r : other.rects_) {
        add(r);
    }
}

// Pieces of disjoint rectangles stay disjoint, so the result needs no further splitting.
void Region::subtract(const RECT& r) {
    if (is_empty(r)) {
        return;
    }
    std::vector<RECT> next;
    for (const RECT& existing : rects_) {
        append_difference(existing, r, next);
    }
    rects_.swap(next);
}

void Region::subtract(const Region& other) {
    for (const RECT& r : other.rects_) {
        subtract(r);
    }
}

void Region::intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& existing : rects_) {
        const RECT overlap = intersection(existing, r);
        if (!is_empty(overlap)) {
            next.push_back(overlap);
        }
    }
    rects_.swap(next);
}

// The overlaps of every pair are disjoint because both inputs are, and the cost grows with the
// product of the two counts.
void Region::intersect(const Region& other) {
    std::vector<RECT> next;
    for (const RECT& a : rects_) {
        for (const RECT& b : other.rects_) {
            const RECT overlap = intersection(a, b);
            if (!is_empty(overlap)) {
                next.push_back(overlap);
            }
        }
    }
    rects_.swap(next);
}

// Moving every rectangle by the same amount keeps them disjoint.
void Region::offset(int dx, int dy) {
    for (RECT& r : rects_) {
        r = gdi::offset(r, POINT{dx, dy});
    }
}

}  // namespace plat::gdi
