// Where windows are on the screen, what of them shows, and how invalid areas are spread when
// windows move, appear or go.
#pragma once

#include "platform/window/private/region.h"
#include "platform/window/private/state.h"

namespace plat::window {

inline constexpr RECT kScreenRect{0, 0, 240, 320};

bool has_vbar(const Window& w);
bool has_hbar(const Window& w);
SIZE client_size(const Window& w);
// The client area starts at the window's top-left corner: there is no caption and a border
// takes no room.
POINT window_origin_screen(const Window& w);
RECT window_rect_screen(const Window& w);
RECT client_rect_screen(const Window& w);

bool visible_chain(HWND hwnd);  // it and every ancestor have WS_VISIBLE
bool enabled_chain(HWND hwnd);  // neither it nor any ancestor is disabled

// The part of the client area (or of the whole window) that shows on the screen, in screen
// coordinates: inside every ancestor's client area, minus visible children, minus whatever lies
// above it in the z-order.
Region visible_region(HWND hwnd, bool client_only);

// Adds to the update region (client coordinates; clipped to the client area).
void invalidate_client(HWND hwnd, const Region& area, bool erase);
void invalidate_whole(HWND hwnd, bool erase, bool with_children);
// Every window but those under `except` repaints (with erase) what of `area` it shows.
void invalidate_screen_area(const Region& area, HWND except);

// The deepest visible window under a screen point; `in_frame` tells whether the point lies in
// its scroll bars rather than its client area.
HWND hit_test(POINT screen_point, bool skip_disabled, bool* in_frame);

// Puts a top-level window on top of its group (topmost or not) with the windows it owns above it.
void bring_top_level_to_front(HWND hwnd);

}  // namespace plat::window
