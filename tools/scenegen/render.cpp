#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/scenegen/private/scenes.h"
#include "tools/scenegen/scenegen.h"

namespace scenegen {

namespace {

constexpr int kMaxSidePx = 16384;

std::uint8_t to_byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Alpha that is opaque in the middle and falls to 0 at the edges over a tenth of the short side.
std::uint8_t vignette_alpha(int x, int y, int width_px, int height_px) {
    const float margin = std::max(1.0f, 0.1f * static_cast<float>(std::min(width_px, height_px)));
    const float edge =
        static_cast<float>(std::min(std::min(x, width_px - 1 - x), std::min(y, height_px - 1 - y)));
    return to_byte(edge / margin);
}

}  // namespace

Image render_scene(const SceneParams& params) {
    if (params.width_px < 1 || params.height_px < 1 || params.width_px > kMaxSidePx ||
        params.height_px > kMaxSidePx) {
        throw std::invalid_argument("scene size out of range");
    }
    detail::Canvas canvas(params.width_px, params.height_px);
    // The kind takes part in the seed, so two kinds with one seed do not share their layout.
    detail::Random random(static_cast<std::uint64_t>(params.seed) * 0x100000001B3ull +
                          static_cast<std::uint64_t>(params.kind));
    switch (params.kind) {
        case SceneKind::harbour:
            detail::paint_harbour(canvas, random);
            break;
        case SceneKind::hills:
            detail::paint_hills(canvas, random);
            break;
        case SceneKind::sunset:
            detail::paint_sunset(canvas, random);
            break;
        case SceneKind::night:
            detail::paint_night(canvas, random);
            break;
    }

    Image image;
    image.width_px = params.width_px;
    image.height_px = params.height_px;
    image.channels = params.alpha ? 4 : 3;
    image.pixels.resize(image.stride_bytes() * static_cast<std::size_t>(image.height_px));
    const float grain = static_cast<float>(std::max(0, params.grain)) / 255.0f;
    const std::uint32_t grain_salt = params.seed ^ 0xA5A5F00Du;
    for (int y = 0; y < image.height_px; ++y) {
        std::uint8_t* out = image.row(y);
        for (int x = 0; x < image.width_px; ++x) {
            const detail::Colour c = canvas.at(x, y);
            // Luminance grain (one value for all channels), as film and sensors show it.
            const float n = grain * 2.0f * (detail::lattice_hash(x, y, grain_salt) - 0.5f) * 1.5f;
            *out++ = to_byte(c.r + n);
            *out++ = to_byte(c.g + n);
            *out++ = to_byte(c.b + n);
            if (params.alpha) {
                *out++ = vignette_alpha(x, y, image.width_px, image.height_px);
            }
        }
    }
    return image;
}

}  // namespace scenegen
