// Moving, sizing, showing, hiding and re-stacking windows, with the invalidation that follows.
#include <algorithm>
#include <string>

#include "platform/base/trace.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// Every command except hiding and the show variants that explicitly do not activate activates the
// window.
bool activates(int command) {
    return command != SW_HIDE && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
           command != SW_SHOWMINNOACTIVE;
}

// The window is removed, then reinserted. HWND_BOTTOM puts it last; a known sibling puts it right
// behind that sibling, so for [a,b,c] with c after a, removal gives [a,b], a sits at 0, index 1
// gives [a,c,b]. Any other value, including an unknown handle, gives index 0, the front.
void restack_child(Window& parent, HWND hwnd, HWND insert_after) {
    auto& list = parent.children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    std::size_t index = 0;
    if (insert_after == HWND_BOTTOM) {
        index = list.size();
    } else if (insert_after != HWND_TOP && insert_after != HWND_TOPMOST &&
               insert_after != HWND_NOTOPMOST) {
        const auto it = std::find(list.begin(), list.end(), insert_after);
        if (it != list.end()) {
            index = static_cast<std::size_t>(it - list.begin()) + 1;
        }
    }
    insert_at(list, index, hwnd);
}

// A top-level window's parent is the root, so `parent` exists in both branches. The topmost bit
// follows HWND_TOPMOST and HWND_NOTOPMOST, and is cleared by HWND_BOTTOM. The front-most cases and
// unknown handles go through bring_top_level_to_front, which keeps owned windows above their
// owner.
void restack(HWND hwnd, HWND insert_after) {
    Window* w = find(hwnd);
    Window* parent = find(w->parent);
    if (!is_top_level(*w)) {
        restack_child(*parent, hwnd, insert_after);
        return;
    }
    if (insert_after == HWND_TOPMOST) {
        w->ex_style |= WS_EX_TOPMOST;
    } else if (insert_after == HWND_NOTOPMOST) {
        w->ex_style &= ~WS_EX_TOPMOST;
    }
    if (insert_after == HWND_BOTTOM) {
        w->ex_style &= ~WS_EX_TOPMOST;
        restack_child(*parent, hwnd, HWND_BOTTOM);
        return;
    }
    if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST ||
        insert_after == HWND_NOTOPMOST || find(insert_after) == nullptr) {
        bring_top_level_to_front(hwnd);
        return;
    }
    restack_child(*parent, hwnd, insert_after);
}

}  // namespace

BOOL set_window_pos_internal(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                             UINT flags) {
    Window* w = find(hwnd);
    // The root cannot be moved, sized or re-stacked.
    if (w == nullptr || hwnd == state().root) {
        return FALSE;
    }
    WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
    // Current values are filled in before WM_WINDOWPOSCHANGING, so the handler sees, and may
    // change, a complete position.
    if ((flags & SWP_NOMOVE) != 0) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // Applied after the handler, so neither it nor the caller can give a negative size.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);

    const bool was_visible = visible_chain(hwnd);
    const RECT old_screen = window_rect_screen(*w);
    const RECT old_rect = w->rect;
    const SIZE old_client = client_size(*w);

    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool restacked = false;
    if ((pos.flags & SWP_NOZORDER) == 0) {
        const std::vector<HWND> before = find(w->parent)->children;
        restack(hwnd, pos.hwndInsertAfter);
        // Comparing the sibling lists keeps a restack that leaves the order as it was from
        // counting as a change.
        restacked = before != find(w->parent)->children;
    }
    if ((pos.flags & SWP_SHOWWINDOW) != 0) {
        w->style |= WS_VISIBLE;
    }
    if ((pos.flags & SWP_HIDEWINDOW) != 0) {
        w->style &= ~WS_VISIBLE;
    }
    const bool now_visible = visible_chain(hwnd);
    const SIZE new_client = client_size(*w);
    const bool moved = old_rect.left != w->rect.left || old_rect.top != w->rect.top;
    const bool sized = old_client.cx != new_client.cx || old_client.cy != new_client.cy;
    const bool frame = (pos.flags & SWP_FRAMECHANGED) != 0;
    const bool changed = moved || sized || frame || restacked || was_visible != now_visible ||
                         old_rect.right != w->rect.right || old_rect.bottom != w->rect.bottom;

    if (changed && (pos.flags & SWP_NOREDRAW) == 0) {
        if (was_visible) {
            // Everything else repaints what the window covered; then the window and its children
            // repaint in full. With SWP_NOREDRAW neither happens, so old drawing stays on the
            // screen.
            invalidate_screen_area(Region(old_screen), hwnd);
        }
        if (now_visible) {
            invalidate_whole(hwnd, true, true);
        }
    }

    // A move is judged on the window's top-left and a resize on the client size; these flags tell
    // DefWindowProc what did not change.
    if (!moved) {
        pos.flags |= kSwpNoClientMove;
    }
    if (!sized) {
        pos.flags |= kSwpNoClientSize;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));

    w = find(hwnd);
    if (w == nullptr) {
        // Still a success when the window went away during WM_WINDOWPOSCHANGED.
        return TRUE;
    }
    // Only top-level windows take activation, and only when they become visible; a window that is
    // hidden while active passes activation on.
    if (is_top_level(*w)) {
        if (now_visible && !was_visible && (pos.flags & SWP_NOACTIVATE) == 0 &&
            (w->ex_style & WS_EX_NOACTIVATE) == 0) {
            activate(hwnd, WA_ACTIVE);
        } else if (!now_visible && state().active == hwnd) {
            activate_another(hwnd);
        }
    }
    if (!now_visible && was_visible) {
        drop_focus_within(hwnd);
    }
    return TRUE;
}

BOOL show_window_internal(HWND hwnd, int command) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    // The result is the visibility before the call. Every command other than SW_HIDE counts as
    // showing.
    const bool was_visible = (w->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (show == was_visible) {
        if (show && activates(command) && is_top_level(*w) &&
            (w->ex_style & WS_EX_NOACTIVATE) == 0) {
            activate(hwnd, WA_ACTIVE);
        }
        // Nothing to change, but showing an already visible top-level window with an activating
        // command still activates it.
        return was_visible ? TRUE : FALSE;
    }
    SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // WM_SHOWWINDOW comes before the change; if its handler destroyed the window, nothing more is
    // done.
    if (find(hwnd) == nullptr) {
        return was_visible ? TRUE : FALSE;
    }
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    if (!activates(command)) {
        flags |= SWP_NOACTIVATE;
    }
    // Position, size and order are kept, so only visibility (and possibly activation) changes.
    set_window_pos_internal(hwnd, nullptr, 0, 0, 0, 0, flags);
    return was_visible ? TRUE : FALSE;
}

void frame_changed(HWND hwnd, SIZE old_client) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const SIZE new_client = client_size(*w);
    if (visible_chain(hwnd)) {
        invalidate_whole(hwnd, true, false);
    }
    WINDOWPOS pos{hwnd,
                  nullptr,
                  static_cast<int>(w->rect.left),
                  static_cast<int>(w->rect.top),
                  static_cast<int>(w->rect.right - w->rect.left),
                  static_cast<int>(w->rect.bottom - w->rect.top),
                  SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED};
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The window never moves here; NoClientSize is added only when the scroll bars left the client
    // size as it was.
    pos.flags |= kSwpNoClientMove;
    if (old_client.cx == new_client.cx && old_client.cy == new_client.cy) {
        pos.flags |= kSwpNoClientSize;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

}  // namespace plat::window

using namespace plat::window;

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    return set_window_pos_internal(hwnd, insert_after, x, y, width, height, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    plat::trace::call("MoveWindow", [&] {
        return "hwnd=" + hwnd_text(hwnd) + ", x=" + std::to_string(x) + ", y=" + std::to_string(y) +
               ", w=" + std::to_string(width) + ", h=" + std::to_string(height) +
               ", repaint=" + std::to_string(repaint);
    });
    // The repaint flag is not honoured: the moved window is invalidated and painted later from
    // the queue, after the messages already waiting.
    return set_window_pos_internal(hwnd, nullptr, x, y, width, height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND hwnd, int command) {
    plat::trace::call("ShowWindow", [&] {
        return "hwnd=" + hwnd_text(hwnd) + ", cmd=" + std::to_string(command);
    });
    return show_window_internal(hwnd, command);
}

BOOL BringWindowToTop(HWND hwnd) {
    // Activation in set_window_pos_internal happens only when a window becomes visible, so this
    // re-stacks an already visible window without activating it.
    return set_window_pos_internal(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND SetParent(HWND child, HWND new_parent) {
    Window* w = find(child);
    if (w == nullptr || child == state().root) {
        return nullptr;
    }
    const HWND target = new_parent == nullptr ? state().root : new_parent;
    // Refuses a cycle: is_descendant is true for the child itself and for anything under it. A
    // null new parent means the root.
    if (find(target) == nullptr || is_descendant(target, child)) {
        return nullptr;
    }
    const HWND old_parent = w->parent;
    const bool was_visible = visible_chain(child);
    const RECT old_screen = window_rect_screen(*w);
    Window* old = find(old_parent);
    old->children.erase(std::remove(old->children.begin(), old->children.end(), child),
                        old->children.end());
    w->parent = target;
    // The child goes to the front of its new siblings and keeps its rect, which is now measured
    // from the new parent's client area, so its place on the screen can change.
    insert_at(find(target)->children, 0, child);
    if (was_visible) {
        invalidate_screen_area(Region(old_screen), child);
    }
    if (visible_chain(child)) {
        invalidate_whole(child, true, true);
    }
    // The previous parent is returned, or null when that was the root.
    return old_parent == state().root ? nullptr : old_parent;
}
