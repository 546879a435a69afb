// The pictures: the toolbar's image strip (bitmap 128), the warning screen's banner (bitmap 133)
// and the program icon (icon group 128 with a 32 x 32 and a 16 x 16 image). Their sources are the
// text pictures of res/bitmaps, embedded by the build.
#include <cstdio>

#include "platform/base/resources.h"
#include "res/pixel_art_files.h"
#include "res/resource.h"
#include "res/resource_forms.h"

namespace {

using plat::resources::Type;

constexpr WORD kLargeIconImage = 1;
constexpr WORD kSmallIconImage = 2;

// A picture that does not parse is left out, so that its loader fails visibly; the resource
// tests parse every embedded picture and report the reason.
std::optional<resforms::PixelArt> parse(std::string_view name, std::string_view text) {
    auto result = resforms::parse_pixel_art(text);
    if (!result.art) {
        std::fprintf(stderr, "resource picture %.*s: %s\n", static_cast<int>(name.size()),
                     name.data(), result.error.c_str());
    }
    return std::move(result.art);
}

const plat::resources::Registration pictures{[] {
    using namespace plat::resources;
    if (const auto art = parse("toolbar128", resforms::kPixelArtToolbar128)) {
        add_raw(Type::bitmap, IDR_MAINFRAME, resforms::encode_bitmap(*art));
    }
    if (const auto art = parse("banner133", resforms::kPixelArtBanner133)) {
        add_raw(Type::bitmap, IDB_WARNING, resforms::encode_bitmap(*art));
    }
    const auto large = parse("icon128_32", resforms::kPixelArtIcon128_32);
    const auto small = parse("icon128_16", resforms::kPixelArtIcon128_16);
    if (large && small) {
        add_raw(Type::icon, kLargeIconImage, resforms::encode_icon_image(*large));
        add_raw(Type::icon, kSmallIconImage, resforms::encode_icon_image(*small));
        add_raw(
            Type::group_icon, IDR_MAINFRAME,
            resforms::encode_icon_group({{&*large, kLargeIconImage}, {&*small, kSmallIconImage}}));
    }
}};

}  // namespace
