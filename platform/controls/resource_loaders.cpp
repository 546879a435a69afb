/*
 * Finds raw resources by type and id, reads their little-endian bytes through a bounds-checked
 * Reader, and turns them into images, icon handles, toolbar and menu-bar records or accelerator
 * tables. Bitmaps and icon images both go through decode_dib, which yields an Image of
 * top-row-first 0x00RRGGBB pixels; LoadBitmap copies that Image into a device bitmap. Icons live
 * in one process-wide map that owns each Icon and is keyed by a handle that is the Icon's own
 * address; load_icon adds entries, find_icon, icon_size and DrawIcon look them up, and DestroyIcon
 * erases them. draw_image paints with SetPixel, one pixel at a time, skipping transparent or keyed
 * pixels.
 */
#include "platform/controls/resource_loaders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "platform/base/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/user.h"

namespace plat::resources {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Little-endian reads that fail, rather than read past the end, on a damaged resource.
class Reader {
public:
    explicit Reader(Bytes bytes) : m_bytes(bytes) {}

    std::optional<std::uint32_t> u16(std::size_t at) const {
        // The `at > size` test comes first so that `size - at` cannot wrap; with 5 bytes, at 4
        // leaves 1 byte and fails, at 3 succeeds.
        if (at > m_bytes.size() || m_bytes.size() - at < 2) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::optional<std::uint32_t> u32(std::size_t at) const {
        const auto low = u16(at);
        const auto high = u16(at + 2);
        if (!low || !high) {
            return std::nullopt;
        }
        // Both halves must be readable; the second half is the high word because the data is
        // little-endian.
        return *low | (*high << 16);
    }
    std::size_t size() const { return m_bytes.size(); }
    Bytes bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

UINT id_of(LPCTSTR name) {
    // Integer names become their id; string names map to 0.
    return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

// The smallest header size accepted; the palette starts at whatever larger size a header declares.
constexpr std::size_t kInfoHeaderBytes = 40;
// Bounds each side so the stride and offset products below stay small.
constexpr int kMaxSidePx = 4096;

int row_bytes(int width_px, int bits_per_pixel) {
    // Rows are padded to whole 32-bit words: 10 pixels at 4 bpp is 40 bits, (40 + 31) / 32 = 2
    // words, 8 bytes; at 24 bpp it is (240 + 31) / 32 = 8 words, 32 bytes.
    return ((width_px * bits_per_pixel + 31) / 32) * 4;
}

// Decodes an uncompressed bitmap of 1, 4, 8, 24 or 32 bits per pixel. `with_mask`: an icon
// image, whose header gives twice the height and whose mask follows the colours.
std::optional<Image> decode_dib(Bytes bytes, bool with_mask) {
    const Reader r(bytes);
    const auto header = r.u32(0);
    const auto width = r.u32(4);
    const auto height = r.u32(8);
    const auto bit_count = r.u16(14);
    const auto compression = r.u32(16);
    const auto colours_used = r.u32(32);
    // Every field must be readable, and compression must be 0 (uncompressed).
    if (!header || *header < kInfoHeaderBytes || !width || !height || !bit_count || !compression ||
        !colours_used || *compression != 0) {
        return std::nullopt;
    }
    // The height is signed: positive means the rows are stored bottom row first, negative means
    // top row first.
    const auto signed_height = static_cast<std::int32_t>(*height);
    const bool bottom_up = signed_height > 0;
    int h = std::abs(signed_height);
    const int w = static_cast<int>(*width);
    if (with_mask) {
        // An icon's stored height covers the colour rows and the mask rows, so a 32 x 32 icon
        // declares 64.
        h /= 2;
    }
    const int bpp = static_cast<int>(*bit_count);
    if (w <= 0 || h <= 0 || w > kMaxSidePx || h > kMaxSidePx ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return std::nullopt;
    }
    std::size_t palette_count = 0;
    if (bpp <= 8) {
        // A count of 0 means the full palette, 1 << bpp entries (256 at 8 bpp); a larger count is
        // rejected.
        palette_count = *colours_used != 0 ? *colours_used : (std::size_t{1} << bpp);
        if (palette_count > (std::size_t{1} << bpp)) {
            return std::nullopt;
        }
    }
    const std::size_t palette_at = *header;
    const std::size_t bits_at = palette_at + palette_count * 4;
    const auto stride = static_cast<std::size_t>(row_bytes(w, bpp));
    const auto mask_stride = static_cast<std::size_t>(row_bytes(w, 1));
    // Layout: header, palette, colour rows, then, for icons only, 1-bit mask rows. For a 32 x 32
    // icon at 4 bpp with a 40-byte header: the colour bits start at 40 + 16 * 4 = 104, the mask at
    // 104 + 16 * 32 = 616, and the data ends at 616 + 4 * 32 = 744.
    const std::size_t mask_at = bits_at + stride * static_cast<std::size_t>(h);
    const std::size_t end = mask_at + (with_mask ? mask_stride * static_cast<std::size_t>(h) : 0);
    // After this check, every index in the loops below lies inside `bytes`.
    if (bytes.size() < end) {
        return std::nullopt;
    }

    Image image;
    image.width_px = w;
    image.height_px = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Bitmaps keep this all-false vector, so draw_image can index it for any Image.
    image.transparent.assign(image.pixels.size(), false);
    const auto colour_at = [&](std::size_t at) {
        // Stored bytes are blue, green, red; they are packed here as 0x00RRGGBB.
        return (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) |
               bytes[at];
    };
    for (int y = 0; y < h; ++y) {
        // Output rows always run top first, so a bottom-up source is read from its last row.
        const int source_row = bottom_up ? h - 1 - y : y;
        const std::size_t row = bits_at + stride * static_cast<std::size_t>(source_row);
        for (int x = 0; x < w; ++x) {
            std::uint32_t rgb = 0;
            const auto ux = static_cast<std::size_t>(x);
            if (bpp == 24 || bpp == 32) {
                // At 32 bpp the fourth byte of each pixel is ignored.
                rgb = colour_at(row + ux * static_cast<std::size_t>(bpp / 8));
            } else {
                const std::size_t bit = ux * static_cast<std::size_t>(bpp);
                const unsigned byte = bytes[row + bit / 8];
                const unsigned shift = 8 - static_cast<unsigned>(bpp) - bit % 8;
                // The leftmost pixel sits in the high bits. At 4 bpp, x = 2 gives bit 8, byte 1,
                // shift 4 (the high nibble); x = 3 gives shift 0 (the low nibble).
                const unsigned index = (byte >> shift) & ((1U << bpp) - 1);
                // An index past the palette that was read gives black.
                rgb = index < palette_count ? colour_at(palette_at + index * 4) : 0;
            }
            const auto i = static_cast<std::size_t>(y * w + x);
            image.pixels[i] = rgb;
            if (with_mask) {
                const std::size_t mask_row =
                    mask_at + mask_stride * static_cast<std::size_t>(source_row);
                // A set mask bit marks the pixel transparent; the mask row follows the same
                // source_row, so it flips together with the colours.
                image.transparent[i] = ((bytes[mask_row + ux / 8] >> (7 - ux % 8)) & 1) != 0;
            }
        }
    }
    return image;
}

HBITMAP to_device_bitmap(const Image& image) {
    const HBITMAP bitmap =
        plat::gdi::create_device_bitmap(image.width_px, image.height_px, gdi::kScreenBitsPerPixel);
    // When the bitmap's pixels cannot be reached, the result is null.
    const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(bitmap);
    if (view.data == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < image.height_px; ++y) {
        // Rows are addressed by the view's stride; each pixel is written as one 32-bit word.
        auto* row = reinterpret_cast<std::uint32_t*>(view.data + y * view.stride_bytes);
        for (int x = 0; x < image.width_px; ++x) {
            row[x] = image.pixels[static_cast<std::size_t>(y * image.width_px + x)];
        }
    }
    return bitmap;
}

struct Icon {
    Image image;
};

// A function-local static, built on first use; it owns every live Icon.
std::map<HICON, std::unique_ptr<Icon>>& icons() {
    static std::map<HICON, std::unique_ptr<Icon>> instance;
    return instance;
}

Icon* find_icon(HICON handle) {
    const auto it = icons().find(handle);
    // Gives null for any handle not in the map, including one already destroyed.
    return it == icons().end() ? nullptr : it->second.get();
}

}  // namespace

HICON load_icon(UINT group_id, int size_px) {
    const auto group = find_raw(Type::group_icon, group_id);
    if (!group) {
        return nullptr;
    }
    const Reader r(*group);
    // Group layout: type at offset 2 (1 for icons), count at 4, then 14-byte entries from offset
    // 6, each with its width in its first byte and its image id at offset 12.
    const auto type = r.u16(2);
    const auto count = r.u16(4);
    if (!type || !count || *type != 1) {
        return nullptr;
    }
    std::optional<UINT> best_id;
    int best_distance = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::size_t at = 6 + i * 14;
        const auto image_id = r.u16(at + 12);
        if (!image_id) {
            // One unreadable entry fails the whole load.
            return nullptr;
        }
        // Reading the id at at + 12 already proved that byte `at` exists; a width byte of 0 stands
        // for 256.
        const int width = (*group)[at] == 0 ? 256 : (*group)[at];
        const int distance = std::abs(width - size_px);
        // Strict `<`, so a tie keeps the earlier entry: for widths 32 and 48 and size 40, both are
        // 8 away and 32 wins. A count of 0 leaves best_id empty.
        if (!best_id || distance < best_distance) {
            best_id = *image_id;
            best_distance = distance;
        }
    }
    if (!best_id) {
        return nullptr;
    }
    const auto image_bytes = find_raw(Type::icon, *best_id);
    if (!image_bytes) {
        return nullptr;
    }
    auto image = decode_dib(*image_bytes, true);
    if (!image) {
        return nullptr;
    }
    auto icon = std::make_unique<Icon>(Icon{std::move(*image)});
    // The Icon's address serves as the handle; it stays unique while the map owns the object.
    const auto handle = reinterpret_cast<HICON>(icon.get());
    icons().emplace(handle, std::move(icon));
    return handle;
}

SIZE icon_size(HICON handle) {
    const Icon* icon = find_icon(handle);
    return icon != nullptr ? SIZE{icon->image.width_px, icon->image.height_px} : SIZE{0, 0};
}

std::vector<Image> program_icon_images() {
    // The group with the lowest id is the one taken.
    const auto group_id = first_id(Type::group_icon);
    const auto group = group_id ? find_raw(Type::group_icon, *group_id) : std::nullopt;
    if (!group) {
        return {};
    }
    const Reader r(*group);
    const auto type = r.u16(2);
    const auto count = r.u16(4);
    if (!type || !count || *type != 1) {
        return {};
    }
    std::vector<Image> images;
    for (std::size_t i = 0; i < *count; ++i) {
        const auto image_id = r.u16(6 + i * 14 + 12);
        const auto bytes = image_id ? find_raw(Type::icon, *image_id) : std::nullopt;
        auto image = bytes ? decode_dib(*bytes, true) : std::nullopt;
        if (!image) {
            // A single bad image empties the whole result rather than giving part of it.
            return {};
        }
        images.push_back(std::move(*image));
    }
    return images;
}

std::optional<Image> load_bitmap_image(UINT id) {
    const auto bytes = find_raw(Type::bitmap, id);
    return bytes ? decode_dib(*bytes, false) : std::nullopt;
}

void draw_image(HDC dc, int x, int y, const Image& image, int source_x, int source_y, int width,
                int height, const ImageInk& ink) {
    // The source rectangle is clipped to the image, and each pixel lands at (x + col - source_x, y
    // + row - source_y). For source_x 8 and width 16 on a 20-wide image, columns 8..19 are drawn
    // at x..x+11.
    for (int row = std::max(0, source_y); row < std::min(image.height_px, source_y + height);
         ++row) {
        for (int col = std::max(0, source_x); col < std::min(image.width_px, source_x + width);
             ++col) {
            const auto i = static_cast<std::size_t>(row * image.width_px + col);
            const std::uint32_t rgb = image.pixels[i];
            if (image.transparent[i] || rgb == ink.key_rgb) {
                continue;
            }
            // RGB puts red in the low byte, so the 0x00RRGGBB value is split back into its bytes;
            // flat_colour, when set, replaces every drawn pixel's colour.
            SetPixel(
                dc, x + col - source_x, y + row - source_y,
                ink.flat_colour.value_or(RGB(static_cast<BYTE>(rgb >> 16),
                                             static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb))));
        }
    }
}

std::optional<ToolbarResource> load_toolbar(UINT id) {
    const auto bytes = find_raw(Type::toolbar, id);
    if (!bytes) {
        return std::nullopt;
    }
    const Reader r(*bytes);
    const auto version = r.u16(0);
    const auto width = r.u16(2);
    const auto height = r.u16(4);
    const auto count = r.u16(6);
    // Layout: version (must be 1), button width, button height, count, then `count` 16-bit
    // commands from offset 8. A zero size is rejected.
    if (!version || !width || !height || !count || *version != 1 || *width == 0 || *height == 0) {
        return std::nullopt;
    }
    ToolbarResource toolbar;
    toolbar.button_width_px = static_cast<int>(*width);
    toolbar.button_height_px = static_cast<int>(*height);
    for (std::size_t i = 0; i < *count; ++i) {
        const auto command = r.u16(8 + i * 2);
        if (!command) {
            // A truncated list fails the whole toolbar.
            return std::nullopt;
        }
        toolbar.commands.push_back(*command);
    }
    return toolbar;
}

std::optional<MenuBarRecord> load_menubar_record(UINT id) {
    const auto bytes = find_raw(Type::raw_data, id);
    if (!bytes) {
        return std::nullopt;
    }
    const Reader r(*bytes);
    const auto menu = r.u16(0);
    const auto count = r.u16(2);
    if (!menu || !count) {
        return std::nullopt;
    }
    MenuBarRecord record;
    record.menu_id = *menu;
    for (std::size_t i = 0; i < *count; ++i) {
        std::array<WORD, 7> words{};
        for (std::size_t k = 0; k < words.size(); ++k) {
            // Entries are seven 16-bit words each, from offset 4; entry 1 starts at byte 18.
            const auto w = r.u16(4 + (i * 7 + k) * 2);
            if (!w) {
                return std::nullopt;
            }
            words[k] = static_cast<WORD>(*w);
        }
        // Word 5 is read but not kept; word 6 becomes popup_index.
        record.buttons.push_back({words[0], words[1], words[2], words[3], words[4], words[6]});
    }
    return record;
}

}  // namespace plat::resources

HBITMAP LoadBitmap(HINSTANCE /*instance*/, LPCTSTR name) {
    using namespace plat::resources;
    const auto image = load_bitmap_image(id_of(name));
    // The instance is ignored; every lookup goes by id alone.
    return image ? to_device_bitmap(*image) : nullptr;
}

HICON LoadIcon(HINSTANCE /*instance*/, LPCTSTR name) {
    constexpr int kIconSizePx = 32;
    // Asks for the group's image nearest 32 pixels wide.
    return plat::resources::load_icon(plat::resources::id_of(name), kIconSizePx);
}

BOOL DestroyIcon(HICON icon) {
    auto& all = plat::resources::icons();
    const auto it = all.find(icon);
    if (it == all.end()) {
        return FALSE;
    }
    // Erasing the entry frees the Icon, so the handle stops working; a second destroy returns
    // FALSE.
    all.erase(it);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
    const plat::resources::Icon* icon = plat::resources::find_icon(handle);
    if (icon == nullptr || dc == nullptr) {
        return FALSE;
    }
    const auto& image = icon->image;
    // Draws the whole image with no key colour and no flat colour.
    plat::resources::draw_image(dc, x, y, image, 0, 0, image.width_px, image.height_px);
    return TRUE;
}

HACCEL LoadAccelerators(HINSTANCE /*instance*/, LPCTSTR name) {
    using namespace plat::resources;
    constexpr std::uint32_t kLastEntry = 0x80;
    constexpr std::size_t kEntryBytes = 8;
    const auto bytes = find_raw(Type::accelerator, id_of(name));
    if (!bytes) {
        return nullptr;
    }
    const Reader r(*bytes);
    std::vector<ACCEL> entries;
    // Entries are 8 bytes each: flags, key and command as 16-bit words. The loop's bound
    // guarantees the reads below succeed, so dereferencing them is sound, and a trailing partial
    // entry is never read.
    for (std::size_t at = 0; at + kEntryBytes <= r.size(); at += kEntryBytes) {
        const std::uint32_t flags = *r.u16(at);
        // Only the low seven flag bits are kept; bit 0x80 marks the last entry, and any bytes
        // after it are ignored.
        entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), static_cast<WORD>(*r.u16(at + 2)),
                                static_cast<WORD>(*r.u16(at + 4))});
        if ((flags & kLastEntry) != 0) {
            return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
        }
    }
    return nullptr;  // no entry marked last: the table is damaged
}
