// The platform's loaders of the application's resources beyond strings: bitmaps, the program
// icon, accelerator tables, toolbars and menu-bar records, for the command bar, the frame, the
// dialogs and the application alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/wintypes.h"

// A device bitmap (at the screen's depth) made from bitmap resource `name`
// (MAKEINTRESOURCE(id)); null when there is none or it is damaged. The caller deletes it.
HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name);

// The program icon of icon group `name`: its image nearest to 32 x 32. Icons live as long as the
// program (or until DestroyIcon).
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
BOOL DestroyIcon(HICON icon);
// Draws the icon with its top-left corner at (x, y); its transparent pixels leave what is there.
BOOL DrawIcon(HDC dc, int x, int y, HICON handle);

// An accelerator table made with CreateAcceleratorTable from accelerator resource `name`; null
// when there is none or it is damaged.
HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name);

namespace plat::resources {

// A picture of a resource as 0x00RRGGBB pixels, top row first, with a transparency flag per
// pixel (icons only; bitmaps are opaque).
struct Image {
    int width_px = 0;
    int height_px = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> transparent;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width_px + x)];
    }
};

// The pixels of bitmap resource `id`; empty when there is none or it is damaged.
std::optional<Image> load_bitmap_image(UINT id);

// How draw_image treats the pixels beyond their own transparency.
struct ImageInk {
    std::optional<std::uint32_t> key_rgb;  // pixels of this colour are left alone too
    std::optional<COLORREF> flat_colour;   // every pixel drawn in this colour (a greyed image)
};

// Draws the part (source_x, source_y, width, height) of `image` with its top-left corner at
// (x, y), pixel by pixel, leaving transparent pixels alone. Platform drawing goes through here
// rather than BitBlt so that it stays out of the record of the program's own calls.
void draw_image(HDC dc, int x, int y, const Image& image, int source_x, int source_y, int width,
                int height, const ImageInk& ink = {});

// The icon image of group `group_id` nearest to `size_px` square; null when there is none.
HICON load_icon(UINT group_id, int size_px);
// The size of an icon's image; (0, 0) for a handle that is not an icon.
SIZE icon_size(HICON handle);
// Every image of the program's icon (the icon group of the lowest identifier, the one a shell
// shows for the program), in the group's order; empty when there is none or it is damaged.
std::vector<Image> program_icon_images();

// A toolbar resource: the button size and the items' commands, 0 standing for a gap.
struct ToolbarResource {
    int button_width_px = 0;
    int button_height_px = 0;
    std::vector<UINT> commands;
};
std::optional<ToolbarResource> load_toolbar(UINT id);

// A menu-bar record: the menu it belongs to and its buttons.
struct MenuBarButton {
    WORD image;  // 0xFFFE: text only
    WORD command;
    WORD state;
    WORD style;
    WORD caption_string;
    WORD popup_index;
};
struct MenuBarRecord {
    UINT menu_id = 0;
    std::vector<MenuBarButton> buttons;
};
std::optional<MenuBarRecord> load_menubar_record(UINT id);

}  // namespace plat::resources
