/*
 * Converts the program's icon images into ARGB words for the window host, with the largest area
 * first.
 */
#include <algorithm>

#include "platform/controls/resource_loaders.h"
#include "platform/host/private/desktop_window.h"

namespace plat::host {

WindowIcon program_window_icon() {
    WindowIcon icon;
    for (const plat::resources::Image& image : plat::resources::program_icon_images()) {
        WindowIcon::Image out{image.width_px, image.height_px, {}};
        out.argb.reserve(image.pixels.size());
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            // Alpha is all or nothing: clear where the pixel is marked transparent, else opaque.
            // Any top byte stored in the pixel is dropped.
            const std::uint32_t alpha = image.transparent[i] ? 0 : 0xff000000U;
            out.argb.push_back(alpha | (image.pixels[i] & 0xffffffU));
        }
        icon.images.push_back(std::move(out));
    }
    // A stable sort keeps images of equal area in their loaded order.
    std::stable_sort(icon.images.begin(), icon.images.end(), [](const auto& a, const auto& b) {
        return a.width_px * a.height_px > b.width_px * b.height_px;
    });
    return icon;
}

}  // namespace plat::host
