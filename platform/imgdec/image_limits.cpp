/*
 * Keeps a per-thread limit on declared pixels, lowered by SourcePixelCap for its lifetime, checks
 * header sizes against it, and computes the size a picture is shown at.
 */
#include "platform/imgdec/image_limits.h"

#include <algorithm>

namespace plat::imgdec {
namespace {

// The cap is thread_local, so a cap set on one thread never limits decoding on another.
thread_local std::int64_t t_pixel_cap = kMaxPixels;

}  // namespace

bool size_is_acceptable(std::int64_t width_px, std::int64_t height_px) {
    // The side checks come before the product, so the product is at most 30000 × 30000 and fits
    // easily in 64 bits.
    return width_px > 0 && height_px > 0 && width_px <= kMaxSidePx && height_px <= kMaxSidePx &&
           width_px * height_px <= t_pixel_cap;
}

std::int64_t source_pixel_cap() {
    return t_pixel_cap;
}

SourcePixelCap::SourcePixelCap(std::int64_t max_pixels) : previous_(t_pixel_cap) {
    // Taking the minimum stops a nested cap from raising a tighter outer one. The destructor
    // restores the previous value, so caps must end in reverse order of creation.
    t_pixel_cap = std::min(previous_, max_pixels);
}

SourcePixelCap::~SourcePixelCap() {
    t_pixel_cap = previous_;
}

SizePx fit_output_size(SizePx natural, int scale_percent, int max_width_px, int max_height_px) {
    std::int64_t width = natural.width_px;
    std::int64_t height = natural.height_px;
    if (scale_percent > 0 && scale_percent < 100) {
        // For example, 1000 × 500 at 50% gives 500 × 250. The floor of 1 keeps tiny pictures from
        // reaching 0.
        width = std::max<std::int64_t>(1, width * scale_percent / 100);
        height = std::max<std::int64_t>(1, height * scale_percent / 100);
    }
    const std::int64_t cap_w = max_width_px > 0 ? max_width_px : width;
    const std::int64_t cap_h = max_height_px > 0 ? max_height_px : height;
    if (width > cap_w || height > cap_h) {
        // Compare the two shrink factors cap_w / width and cap_h / height without division, and
        // let the tighter one decide both sides so the proportions stay.
        if (cap_w * height <= cap_h * width) {
            // For example, 400 × 300 with caps of 200 × 200: 200·300 ≤ 200·400, so width decides,
            // giving height 300·200/400 = 150 and width 200.
            height = std::max<std::int64_t>(1, height * cap_w / width);
            width = cap_w;
        } else {
            width = std::max<std::int64_t>(1, width * cap_h / height);
            height = cap_h;
        }
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace plat::imgdec
