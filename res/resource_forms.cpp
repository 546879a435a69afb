/*
 * Encodes resource data into binary blobs: menus, accelerator tables, word lists, bitmaps, icon
 * images, icon groups and version records. Small writers append 16- and 32-bit values, low byte
 * first, and zero-terminated UTF-16 text to a byte vector. Bitmaps and icon images share the info
 * header and colour-row writers, and icons add a 1-bit mask; the icon group re-encodes each image
 * to learn its size. Version blocks nest, and each block's length is patched once its contents are
 * written.
 */
#include "res/resource_forms.h"

#include <stdexcept>

namespace resforms {
namespace {

// Keeps only the low 16 bits, low byte first: 0x12345 writes 45 23.
void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_text(Bytes& out, std::u16string_view text) {
    for (const char16_t ch : text) {
        put16(out, ch);
    }
    put16(out, 0);
}

// Alignment is counted from the start of out, which in version_block is the block's own buffer.
void pad4(Bytes& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

// Items are written depth-first: a pop-up writes flags and caption, then its children inline, and
// a plain item writes flags, id and caption. The end flag on each level's last item closes that
// level, and an item with an empty popup list is written as a plain item.
void encode_menu_level(Bytes& out, const std::vector<MenuItemForm>& items) {
    constexpr WORD kPopup = 0x0010;
    constexpr WORD kEnd = 0x0080;
    constexpr WORD kSeparator = 0x0800;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemForm& item = items[i];
        const WORD end = i + 1 == items.size() ? kEnd : 0;
        if (!item.popup.empty()) {
            put16(out, kPopup | end);
            put_text(out, item.text);
            encode_menu_level(out, item.popup);
        } else {
            put16(out, (item.separator ? kSeparator : 0) | end);
            put16(out, item.id);
            put_text(out, item.text);
        }
    }
}

// Rows round up to whole 32-bit words: 10 px at 4 bpp gives (40+31)/32*4 = 8 bytes, and 32 px at 1
// bpp gives 4.
int row_bytes(int width_px, int bits_per_pixel) {
    return ((width_px * bits_per_pixel + 31) / 32) * 4;
}

// The height comes as a parameter because icon images give twice the picture height, covering
// colour rows and mask; palette entries go out as blue, green, red, zero.
void put_info_header(Bytes& out, const PixelArt& art, int height_px, std::uint32_t image_bytes) {
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(art.width_px));
    put32(out, static_cast<std::uint32_t>(height_px));  // positive: rows bottom-up
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(art.bits_per_pixel));
    put32(out, 0);  // no compression
    put32(out, image_bytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(art.palette.size()));
    put32(out, 0);
    for (const Rgb rgb : art.palette) {
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(0);
    }
}

void put_colour_rows(Bytes& out, const PixelArt& art) {
    const int stride = row_bytes(art.width_px, art.bits_per_pixel);
    // PixelArt stores the top row first, so y runs downward.
    for (int y = art.height_px - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < art.width_px; ++x) {
            const auto i = static_cast<std::size_t>(y * art.width_px + x);
            const std::uint8_t index = art.transparent[i] ? 0 : art.indices[i];
            if (art.bits_per_pixel == 8) {
                row[static_cast<std::size_t>(x)] = index;
            } else {
                const int shift = x % 2 == 0 ? 4 : 0;  // the left pixel in the high nibble
                // OR-ing into the zeroed row packs two indices per byte: x=3 with index 5 sets the
                // low nibble of byte 1.
                row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(index << shift);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// A set bit marks a transparent pixel, with the leftmost pixel in the top bit: x=9 sets 0x40 in
// byte 1.
void put_mask_rows(Bytes& out, const PixelArt& art) {
    const int stride = row_bytes(art.width_px, 1);
    for (int y = art.height_px - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < art.width_px; ++x) {
            if (art.transparent[static_cast<std::size_t>(y * art.width_px + x)]) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// One block of the version record; `value` is already encoded, `value_length` in the block's
// own unit (bytes for binary values, characters for text).
Bytes version_block(std::u16string_view key, const Bytes& value, WORD value_length, WORD type,
                    const std::vector<Bytes>& children) {
    Bytes out;
    put16(out, 0);  // length, filled in below
    put16(out, value_length);
    put16(out, type);
    put_text(out, key);
    pad4(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        pad4(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    // The length word holds 16 bits, so a longer block throws instead of storing a truncated size.
    if (out.size() > 0xFFFF) {
        throw std::length_error("version block too long");
    }
    out[0] = static_cast<std::uint8_t>(out.size() & 0xFF);
    out[1] = static_cast<std::uint8_t>(out.size() >> 8);
    return out;
}

}  // namespace

Bytes encode_menu(const std::vector<MenuItemForm>& items) {
    Bytes out;
    put16(out, 0);  // version
    put16(out, 0);  // header size
    encode_menu_level(out, items);
    return out;
}

// Each entry is four words: flags, key, command and zero. Only the last entry gets 0x80, which
// marks the end, since no count is written.
Bytes encode_accelerators(std::initializer_list<AccelForm> entries) {
    constexpr WORD kLast = 0x80;
    Bytes out;
    std::size_t i = 0;
    for (const AccelForm& entry : entries) {
        ++i;
        put16(out, entry.flags | (i == entries.size() ? kLast : 0));
        put16(out, entry.key);
        put16(out, entry.command);
        put16(out, 0);
    }
    return out;
}

Bytes encode_words(std::initializer_list<WORD> words) {
    Bytes out;
    for (const WORD w : words) {
        put16(out, w);
    }
    return out;
}

Bytes encode_bitmap(const PixelArt& art) {
    Bytes out;
    const auto image_bytes =
        static_cast<std::uint32_t>(row_bytes(art.width_px, art.bits_per_pixel) * art.height_px);
    put_info_header(out, art, art.height_px, image_bytes);
    put_colour_rows(out, art);
    return out;
}

// Colour rows then mask rows go under one doubled-height header; 32 x 32 at 4 bpp gives
// image_bytes (16 + 4) * 32 = 640.
Bytes encode_icon_image(const PixelArt& art) {
    Bytes out;
    const auto image_bytes = static_cast<std::uint32_t>(
        (row_bytes(art.width_px, art.bits_per_pixel) + row_bytes(art.width_px, 1)) * art.height_px);
    put_info_header(out, art, art.height_px * 2, image_bytes);
    put_colour_rows(out, art);
    put_mask_rows(out, art);
    return out;
}

// Three header words (0, 1, count) come first, then 14 bytes per image; width and height keep only
// their low 8 bits, and a 256-entry palette is stored as 0.
Bytes encode_icon_group(std::initializer_list<IconGroupEntry> images) {
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(images.size()));
    for (const IconGroupEntry& image : images) {
        const PixelArt& art = *image.art;
        out.push_back(static_cast<std::uint8_t>(art.width_px & 0xFF));
        out.push_back(static_cast<std::uint8_t>(art.height_px & 0xFF));
        out.push_back(
            static_cast<std::uint8_t>(art.palette.size() >= 256 ? 0 : art.palette.size()));
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<std::uint32_t>(art.bits_per_pixel));
        put32(out, static_cast<std::uint32_t>(encode_icon_image(art).size()));
        put16(out, image.image_id);
    }
    return out;
}

Bytes encode_version(const VersionForm& version) {
    Bytes fixed;
    put32(fixed, 0xFEEF04BD);  // signature
    put32(fixed, 0x00010000);  // structure version 1.0
    put32(fixed, (DWORD{version.file_version[0]} << 16) | version.file_version[1]);
    put32(fixed, (DWORD{version.file_version[2]} << 16) | version.file_version[3]);
    put32(fixed, (DWORD{version.product_version[0]} << 16) | version.product_version[1]);
    put32(fixed, (DWORD{version.product_version[2]} << 16) | version.product_version[3]);
    put32(fixed, version.file_flags_mask);
    put32(fixed, version.file_flags);
    put32(fixed, version.file_os);
    put32(fixed, version.file_type);
    put32(fixed, 0);  // subtype
    put32(fixed, 0);  // date, high
    put32(fixed, 0);  // date, low

    std::vector<Bytes> strings;
    for (const auto& [key, value] : version.strings) {
        Bytes text;
        put_text(text, value);
        // The value length counts UTF-16 units including the terminator: "1.0" gives 4.
        strings.push_back(version_block(key, text, static_cast<WORD>(value.size() + 1), 1, {}));
    }
    const Bytes table = version_block(version.block_key, {}, 0, 1, strings);
    const Bytes string_info = version_block(u"StringFileInfo", {}, 0, 1, {table});

    Bytes translation;
    put16(translation, version.language);
    put16(translation, version.code_page);
    // Translation's value is two binary words, language then code page, so its length is 4 bytes.
    const Bytes var = version_block(u"Translation", translation, 4, 0, {});
    const Bytes var_info = version_block(u"VarFileInfo", {}, 0, 1, {var});

    return version_block(u"VS_VERSION_INFO", fixed, static_cast<WORD>(fixed.size()), 0,
                         {string_info, var_info});
}

}  // namespace resforms
