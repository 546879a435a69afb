// The text pictures of res/bitmaps, embedded by the build (one constant per file, named after
// it; the definitions are generated into the build folder).
#pragma once

#include <string_view>

namespace resforms {

extern const std::string_view kPixelArtToolbar128;
extern const std::string_view kPixelArtBanner133;
extern const std::string_view kPixelArtIcon128_32;
extern const std::string_view kPixelArtIcon128_16;

}  // namespace resforms
