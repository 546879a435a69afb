// Window rectangles, coordinate mapping, visible regions, invalidation and hit testing.
#include <algorithm>

#include "platform/window/private/geometry.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::window {

bool has_vbar(const Window& w) {
    return (w.style & WS_VSCROLL) != 0;
}
bool has_hbar(const Window& w) {
    return (w.style & WS_HSCROLL) != 0;
}

// The scroll bars take their thickness from the right and bottom edges, and the client area starts
// at the window's own origin with no border. Each side is clamped at 0, so a window narrower than
// a bar has width 0.
SIZE client_size(const Window& w) {
    LONG cx = w.rect.right - w.rect.left - (has_vbar(w) ? kScrollBarThicknessPx : 0);
    LONG cy = w.rect.bottom - w.rect.top - (has_hbar(w) ? kScrollBarThicknessPx : 0);
    return SIZE{std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

// rect is relative to the parent. This adds each ancestor's left and top but stops before the
// root, whose parent is null. Example: a child at (10,5) in a top-level window at (100,200) lies
// at (110,205).
POINT window_origin_screen(const Window& w) {
    POINT p{w.rect.left, w.rect.top};
    const Window* parent = find(w.parent);
    while (parent != nullptr && parent->parent != nullptr) {
        p.x += parent->rect.left;
        p.y += parent->rect.top;
        parent = find(parent->parent);
    }
    return p;
}

RECT window_rect_screen(const Window& w) {
    const POINT o = window_origin_screen(w);
    return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

RECT client_rect_screen(const Window& w) {
    const POINT o = window_origin_screen(w);
    const SIZE s = client_size(w);
    return RECT{o.x, o.y, o.x + s.cx, o.y + s.cy};
}

// Every window up to the root must carry WS_VISIBLE, while the root's own style is not checked. A
// chain broken by a missing parent gives false.
bool visible_chain(HWND hwnd) {
    for (const Window* w = find(hwnd); w != nullptr; w = find(w->parent)) {
        if (w->parent != nullptr && (w->style & WS_VISIBLE) == 0) {
            return false;
        }
        if (w->parent == nullptr) {
            return true;
        }
    }
    return false;
}

// Unlike visible_chain, the root's WS_DISABLED counts too.
bool enabled_chain(HWND hwnd) {
    for (const Window* w = find(hwnd); w != nullptr; w = find(w->parent)) {
        if ((w->style & WS_DISABLED) != 0) {
            return false;
        }
        if (w->parent == nullptr) {
            return true;
        }
    }
    return false;
}

Region visible_region(HWND hwnd, bool client_only) {
    const Window* w = find(hwnd);
    if (w == nullptr || !visible_chain(hwnd)) {
        return Region{};
    }
    // Starts from the window's or client's screen rectangle, clipped to the screen.
    Region region(client_only ? client_rect_screen(*w) : window_rect_screen(*w));
    region.intersect(kScreenRect);
    // Every visible child is cut out, also when only the client area is asked for.
    for (const HWND child : w->children) {
        const Window* c = find(child);
        if (c != nullptr && (c->style & WS_VISIBLE) != 0) {
            region.subtract(window_rect_screen(*c));
        }
    }
    const Window* current = w;
    // Going up, the region is clipped to each ancestor's client area below the root. The siblings
    // that stand before the current window in its parent's list are cut out, since the front of
    // the list is the top of the z-order.
    while (!region.empty() && current->parent != nullptr) {
        const Window* parent = find(current->parent);
        if (parent == nullptr) {
            break;
        }
        if (parent->parent != nullptr) {
            region.intersect(client_rect_screen(*parent));
        }
        for (const HWND sibling : parent->children) {
            if (sibling == current->handle) {
                // Siblings later in the list lie behind and cover nothing.
                break;
            }
            const Window* s = find(sibling);
            if (s != nullptr && (s->style & WS_VISIBLE) != 0) {
                region.subtract(window_rect_screen(*s));
            }
        }
        current = parent;
    }
    return region;
}

void invalidate_client(HWND hwnd, const Region& area, bool erase) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return;
    }
    const SIZE s = client_size(*w);
    Region clipped = area;
    // area is in client coordinates. If nothing of it falls inside the client area, neither the
    // update region nor the erase flag changes.
    clipped.intersect(RECT{0, 0, s.cx, s.cy});
    if (clipped.empty()) {
        return;
    }
    // Regions add up across calls, and erase_pending stays set once any call asks for erasing.
    w->update.add(clipped);
    if (erase) {
        w->erase_pending = true;
    }
}

void invalidate_whole(HWND hwnd, bool erase, bool with_children) {
    const std::vector<HWND> targets = with_children ? subtree(hwnd) : std::vector<HWND>{hwnd};
    for (const HWND h : targets) {
        Window* w = find(h);
        if (w == nullptr) {
            continue;
        }
        const SIZE s = client_size(*w);
        invalidate_client(h, Region(RECT{0, 0, s.cx, s.cy}), erase);
        // frame_dirty is assigned, not added to: a window without scroll bars has it cleared here.
        w->frame_dirty = has_hbar(*w) || has_vbar(*w);
    }
}

// area is in screen coordinates. Windows under `except`, as is_descendant judges them, and windows
// that are not visible are skipped.
void invalidate_screen_area(const Region& area, HWND except) {
    if (area.empty()) {
        return;
    }
    for (const HWND h : subtree(state().root)) {
        if (except != nullptr && is_descendant(h, except)) {
            continue;
        }
        Window* w = find(h);
        if (w == nullptr || !visible_chain(h)) {
            continue;
        }
        Region client = visible_region(h, true);
        client.intersect(area);
        if (!client.empty()) {
            const POINT o = window_origin_screen(*w);
            // Client coordinates start at the window's screen origin, so moving back by it turns
            // the screen area into client coordinates.
            client.offset(-o.x, -o.y);
            invalidate_client(h, client, true);
        }
        if (has_hbar(*w) || has_vbar(*w)) {
            // The window's visible region minus its client rectangle leaves the scroll bar strips,
            // which are marked dirty when the area touches them.
            Region frame = visible_region(h, false);
            frame.subtract(client_rect_screen(*w));
            frame.intersect(area);
            if (!frame.empty()) {
                w->frame_dirty = true;
            }
        }
    }
}

namespace {

// Children are tried from the front of the list, and the first visible one containing the point
// takes it, so windows behind it are never tried. A point in a child's frame returns that child
// with in_frame set; otherwise the search goes on among its own children.
HWND hit_in_children(HWND parent_handle, POINT p, bool skip_disabled, bool* in_frame) {
    const Window* parent = find(parent_handle);
    if (parent == nullptr) {
        return nullptr;
    }
    for (const HWND child : parent->children) {
        const Window* c = find(child);
        if (c == nullptr || (c->style & WS_VISIBLE) == 0) {
            continue;
        }
        if (!contains(window_rect_screen(*c), p)) {
            continue;
        }
        if (skip_disabled && (c->style & WS_DISABLED) != 0) {
            // A disabled child hides nothing behind it from the stylus' point of view, but it
            // takes the point: the parent answers for it.
            return nullptr;
        }
        if (!contains(client_rect_screen(*c), p)) {
            *in_frame = true;
            return child;
        }
        const HWND deeper = hit_in_children(child, p, skip_disabled, in_frame);
        // When no deeper child holds the point, the child itself is the hit; a disabled grandchild
        // therefore yields its parent.
        return deeper != nullptr ? deeper : child;
    }
    return nullptr;
}

}  // namespace

HWND hit_test(POINT screen_point, bool skip_disabled, bool* in_frame) {
    bool frame = false;
    // The root itself is never returned: a point outside every top-level window gives nullptr.
    const HWND hit = hit_in_children(state().root, screen_point, skip_disabled, &frame);
    if (in_frame != nullptr) {
        *in_frame = frame;
    }
    return hit;
}

namespace {

bool is_topmost(HWND hwnd) {
    const Window* w = find(hwnd);
    return w != nullptr && (w->ex_style & WS_EX_TOPMOST) != 0;
}

// Every existing copy of the handle is removed first, so it appears exactly once afterwards.
void move_in_list(std::vector<HWND>& list, HWND hwnd, std::size_t index) {
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    insert_at(list, index, hwnd);
}

void raise_owned(HWND owner, std::vector<HWND>& list) {
    // Owned windows stay above their owner: put each, in its current order, right in front of
    // the owner, then their own owned windows in front of them.
    std::vector<HWND> owned;
    for (const HWND h : list) {
        const Window* w = find(h);
        if (w != nullptr && w->owner == owner) {
            owned.push_back(h);
        }
    }
    // Only owned windows that stand behind their owner move, each to the owner's index, just in
    // front of it.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        const auto owner_pos = std::find(list.begin(), list.end(), owner) - list.begin();
        const auto own_pos = std::find(list.begin(), list.end(), *it) - list.begin();
        if (own_pos > owner_pos) {
            move_in_list(list, *it, static_cast<std::size_t>(owner_pos));
        }
    }
    // Windows owned by the owned windows are then raised in front of theirs, level by level.
    for (const HWND h : owned) {
        raise_owned(h, list);
    }
}

}  // namespace

void bring_top_level_to_front(HWND hwnd) {
    Window* root = find(state().root);
    if (root == nullptr) {
        return;
    }
    auto& list = root->children;
    std::size_t index = 0;
    // A topmost window goes to index 0; any other window goes right behind the leading run of
    // topmost windows. Example: raising B in [T1, T2, A, B], with T1 and T2 topmost, gives [T1,
    // T2, B, A].
    if (!is_topmost(hwnd)) {
        while (index < list.size() && is_topmost(list[index]) && list[index] != hwnd) {
            ++index;
        }
    }
    move_in_list(list, hwnd, index);
    // Its owned windows then come in front of it.
    raise_owned(hwnd, list);
}

}  // namespace plat::window

using namespace plat::window;

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    const Window* w = find(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = window_rect_screen(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    const Window* w = find(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    const SIZE s = client_size(*w);
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    const Window* w = find(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    // The client origin equals the window origin, so one offset serves both conversions.
    const POINT o = window_origin_screen(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    const Window* w = find(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT o = window_origin_screen(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null or root handle stands for the screen. Example: from a window at (110,205) to one at
// (100,200), each point moves by (10,5), and MAKELONG(10,5) is returned, each offset cut to 16
// bits.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT from_origin{0, 0};
    POINT to_origin{0, 0};
    if (from != nullptr && from != state().root) {
        const Window* w = find(from);
        if (w == nullptr) {
            return 0;
        }
        from_origin = window_origin_screen(*w);
    }
    if (to != nullptr && to != state().root) {
        const Window* w = find(to);
        if (w == nullptr) {
            return 0;
        }
        to_origin = window_origin_screen(*w);
    }
    const LONG dx = from_origin.x - to_origin.x;
    const LONG dy = from_origin.y - to_origin.y;
    // With null points only the packed offset is returned.
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT screen_point) {
    // Disabled windows are skipped, their parents answering for them, and a hit on a frame counts
    // as a hit on that window.
    return hit_test(screen_point, true, nullptr);
}

HWND ChildWindowFromPointEx(HWND parent, POINT client_point, UINT flags) {
    const Window* p = find(parent);
    if (p == nullptr) {
        return nullptr;
    }
    const SIZE s = client_size(*p);
    // A point outside the parent's client area gives nullptr. A point inside it that lies on no
    // qualifying child gives the parent itself.
    if (!contains(RECT{0, 0, s.cx, s.cy}, client_point)) {
        return nullptr;
    }
    for (const HWND child : p->children) {
        const Window* c = find(child);
        if (c == nullptr) {
            continue;
        }
        if ((flags & CWP_SKIPINVISIBLE) != 0 && (c->style & WS_VISIBLE) == 0) {
            continue;
        }
        if ((flags & CWP_SKIPDISABLED) != 0 && (c->style & WS_DISABLED) != 0) {
            continue;
        }
        // Child rectangles are parent-relative, which are the parent's client coordinates, so the
        // point is tested as given. The first child in list order wins.
        if (contains(c->rect, client_point)) {
            return child;
        }
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT client_point) {
    return ChildWindowFromPointEx(parent, client_point, CWP_ALL);
}

HWND GetParent(HWND hwnd) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    // A top-level window answers with its owner, never the root.
    if (is_top_level(*w)) {
        return w->owner;
    }
    return w->parent;
}

HWND GetDesktopWindow() {
    return state().root;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    if (find(parent) == nullptr || parent == hwnd) {
        return FALSE;
    }
    const Window* w = find(hwnd);
    // The walk goes up only through windows styled WS_CHILD, so an owned top-level window is never
    // a child of its owner.
    while (w != nullptr && (w->style & WS_CHILD) != 0) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = find(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        // The first child in the list is the front-most.
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_OWNER) {
        return w->owner;
    }
    // Sibling relations need a parent, so the root gives nullptr.
    const Window* parent = find(w->parent);
    if (parent == nullptr) {
        return nullptr;
    }
    const auto& list = parent->children;
    const auto it = std::find(list.begin(), list.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            // NEXT is the sibling just behind, later in the list; PREV is the one just in front.
            return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return (it == list.begin() || it == list.end()) ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    const Window* d = find(dialog);
    if (d == nullptr) {
        return nullptr;
    }
    // Only direct children are searched, and the first one with the id wins.
    for (const HWND child : d->children) {
        const Window* c = find(child);
        if (c != nullptr && c->id == id) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    const Window* w = find(hwnd);
    // Top-level windows report no control id.
    return (w == nullptr || is_top_level(*w)) ? 0 : static_cast<int>(w->id);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessage(item, message, wparam, lparam);
}

BOOL IsWindowVisible(HWND hwnd) {
    // Visible means visible up the whole chain of parents, not just the window's own WS_VISIBLE.
    return visible_chain(hwnd) ? TRUE : FALSE;
}
