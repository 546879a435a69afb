// Procedural photo-like scenes for the benchmarks, the end-to-end tests and the sample show, so
// that every picture in the project is our own and reproducible from (kind, size, seed). The
// picture encoders write them in any format.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/picture_encoders/picture_encoders.h"

namespace scenegen {

// An image in memory: rows top to bottom, pixels left to right, 8 bits per channel, RGB or RGBA,
// no padding between rows.
struct Image {
    int width_px = 0;
    int height_px = 0;
    int channels = 3;  // 3 (RGB) or 4 (RGBA, alpha not premultiplied)
    std::vector<std::uint8_t> pixels;

    std::size_t stride_bytes() const { return static_cast<std::size_t>(width_px) * channels; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride_bytes() * y; }
    std::uint8_t* row(int y) { return pixels.data() + stride_bytes() * y; }
    // What the encoders read: a view of these pixels, not a copy.
    operator picture_encoders::PixelRows() const { return {width_px, height_px, channels, pixels}; }
};

enum class SceneKind {
    harbour,  // sky, distant hills, sea with reflections, boats and a pier
    hills,    // layered hills fading into haze, conifers in front
    sunset,   // low sun over a lake, warm sky, dark shore
    night,    // moon and stars over dark hills and water
};

struct SceneParams {
    int width_px = 640;
    int height_px = 480;
    std::uint32_t seed = 1;
    SceneKind kind = SceneKind::harbour;
    bool alpha = false;  // RGBA with a soft vignette fading to transparent at the edges
    int grain = 6;       // amplitude of the per-pixel film grain, 0 for none
};

// Renders a scene. The same parameters always give the same pixels. Throws
// std::invalid_argument for a size below 1 or above 16384 pixels on either side.
Image render_scene(const SceneParams& params);

}  // namespace scenegen
