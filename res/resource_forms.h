// Writers of the binary resource forms that the platform's loaders read: menus, accelerator
// tables, 16-bit word records (toolbars, menu-bar records), bitmaps, icons and the version
// record. All multi-byte values are little-endian.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "res/pixel_art.h"

namespace resforms {

using Bytes = std::vector<std::uint8_t>;

// ---- Menus -----------------------------------------------------------------------------------

struct MenuItemForm {
    std::u16string_view text;
    WORD id = 0;
    std::vector<MenuItemForm> popup;  // non-empty: a pop-up with these items
    bool separator = false;

    static MenuItemForm command(std::u16string_view text, WORD id) { return {text, id, {}, false}; }
    static MenuItemForm submenu(std::u16string_view text, std::vector<MenuItemForm> items) {
        return {text, 0, std::move(items), false};
    }
    static MenuItemForm line() { return {u"", 0, {}, true}; }
};

// A header of two zero words, then each level's items, the last one marked MF_END (0x80):
// pop-ups as (flags, text), other items as (flags, id, text); texts zero-terminated UTF-16.
Bytes encode_menu(const std::vector<MenuItemForm>& items);

// ---- Accelerators and word records -----------------------------------------------------------

struct AccelForm {
    WORD flags;  // FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10
    WORD key;
    WORD command;
};

// Eight bytes an entry (flags, key, command, padding); the last entry's flags carry 0x80.
Bytes encode_accelerators(std::initializer_list<AccelForm> entries);

Bytes encode_words(std::initializer_list<WORD> words);

// ---- Pictures --------------------------------------------------------------------------------

// A device-independent bitmap: the 40-byte information header, the palette (blue, green, red,
// 0 per entry) and the rows bottom-up, each padded to four bytes.
Bytes encode_bitmap(const PixelArt& art);

// One image of an icon: as a bitmap of twice the height, followed by the transparency mask
// (one bit a pixel, 1 = transparent, rows bottom-up padded to four bytes).
Bytes encode_icon_image(const PixelArt& art);

// The icon group: reserved 0, type 1, count, then 14 bytes per image (width, height, colour
// count (0 for 256), 0, planes 1, bits per pixel, image size, image resource id).
struct IconGroupEntry {
    const PixelArt* art;
    WORD image_id;
};
Bytes encode_icon_group(std::initializer_list<IconGroupEntry> images);

// ---- Version record --------------------------------------------------------------------------

struct VersionForm {
    WORD file_version[4];
    WORD product_version[4];
    DWORD file_flags_mask;
    DWORD file_flags;
    DWORD file_os;
    DWORD file_type;
    std::u16string_view block_key;  // language and code page as eight hex digits
    WORD language;
    WORD code_page;
    std::vector<std::pair<std::u16string_view, std::u16string_view>> strings;
};

// The root block "VS_VERSION_INFO" with the fixed file information, a "StringFileInfo" block
// holding one string table, and a "VarFileInfo" block with the "Translation" value. Each block:
// length, value length, type (0 binary, 1 text), zero-terminated key, padding to four bytes,
// value, padding, children.
Bytes encode_version(const VersionForm& version);

}  // namespace resforms
