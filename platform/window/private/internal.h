// Operations shared between the parts of the window system that programs do not call directly.
#pragma once

#include <optional>

#include "platform/window/private/state.h"

namespace plat::window {

// Activation: the top-level window that receives keys when nothing has the focus; the shell's
// task bar shows its text. Null deactivates.
void activate(HWND top_level, WORD how);
// Picks another visible, enabled top-level window to activate after `leaving` goes away.
void activate_another(HWND leaving);
void notify_foreground();
// Drops every reference the state keeps to a window that is going away.
void forget_window(HWND hwnd);
// Takes the focus away from `hwnd` and its children (with WM_KILLFOCUS) without giving it to
// anyone.
void drop_focus_within(HWND hwnd);

// Showing and positioning without the trace of the programs' calls.
BOOL show_window_internal(HWND hwnd, int command);
BOOL set_window_pos_internal(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                             UINT flags);
// Tells a window that its scroll bars came or went: the client area is repainted and WM_SIZE
// comes through WM_WINDOWPOSCHANGED when its size differs from `old_client`.
void frame_changed(HWND hwnd, SIZE old_client);

// Scroll bars: drawing and the stylus. The stylus functions give the WM_HSCROLL/WM_VSCROLL
// messages that a stylus action on a bar produces; the caller commits the new tracking state.
void draw_frame(HWND hwnd);
void draw_dirty_frames();
std::vector<MSG> scroll_stylus_down(HWND hwnd, POINT screen_point, ScrollTracking* tracking);
std::vector<MSG> scroll_stylus_move(const ScrollTracking& tracking, POINT screen_point,
                                    int* track_pos);
std::vector<MSG> scroll_stylus_up(const ScrollTracking& tracking);
void set_track_pos(const ScrollTracking& tracking, int track_pos);
// A held arrow or channel repeats its code: the message when it is due (and still under the
// stylus), and the deadline hosts must wake for.
std::optional<MSG> scroll_repeat(std::uint64_t now, bool remove);
std::optional<std::uint64_t> scroll_repeat_deadline();
inline constexpr std::uint64_t kScrollRepeatDelayMs = 400;
inline constexpr std::uint64_t kScrollRepeatPeriodMs = 100;
void end_tracking();

// Painting the desktop, which has no procedure of its own.
void paint_root_if_needed();
// The window (visible, with a non-empty update region) that the next WM_PAINT goes to.
HWND window_to_paint(HWND filter);

void mark_dirty();

// WINDOWPOS flags the window system adds to tell DefWindowProc what changed.
inline constexpr UINT kSwpNoClientSize = 0x0800;
inline constexpr UINT kSwpNoClientMove = 0x1000;

}  // namespace plat::window
