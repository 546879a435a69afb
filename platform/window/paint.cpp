// Invalid regions and painting. Every window draws straight onto the one screen through contexts
// clipped to its visible part, so what a window drew stays until something draws over it.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/private/geometry.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::window {
namespace {

// Creates a screen context with the given origin and clip and records it in screen_dcs, so end_dc
// can later tell it apart from handles this layer never made; a null context is not recorded.
HDC make_dc(POINT origin, const Region& clip) {
    const HDC dc = plat::gdi::create_screen_dc(origin, clip.rects());
    if (dc != nullptr) {
        state().screen_dcs.push_back(dc);
    }
    return dc;
}

// Destroys only a context that is still recorded, so a foreign or already released handle gives
// false without reaching gdi. Marking the screen dirty here means what was drawn is handed to the
// host by present_now once the context ends.
bool end_dc(HDC dc) {
    auto& dcs = state().screen_dcs;
    const auto it = std::find(dcs.begin(), dcs.end(), dc);
    if (it == dcs.end()) {
        return false;
    }
    dcs.erase(it);
    plat::gdi::destroy_screen_dc(dc);
    mark_dirty();
    return true;
}

// The update region clipped to what shows, in screen coordinates.
Region paint_clip(const Window& w) {
    // The update region is in client coordinates, so it is shifted by the window's screen origin:
    // an update of {0,0,10,10} on a window at (20,30) becomes {20,30,30,40}, then is cut to the
    // visible client part.
    Region clip = w.update;
    const POINT o = window_origin_screen(w);
    clip.offset(o.x, o.y);
    clip.intersect(visible_region(w.handle, true));
    return clip;
}

// The update region can hold parts outside the client area (for example after the window shrank),
// so only its part inside the client size counts.
bool needs_paint(const Window& w) {
    const SIZE s = client_size(w);
    Region update = w.update;
    update.intersect(RECT{0, 0, s.cx, s.cy});
    return !update.empty();
}

}  // namespace

void mark_dirty() {
    state().dirty = true;
}

// The root has no procedure, so it is painted here in white over the whole screen, limited by the
// clip. Its update region is cleared even when nothing of it shows, so an invalid but covered root
// is not painted again and again.
void paint_root_if_needed() {
    Window* root = find(state().root);
    if (root == nullptr || root->update.empty()) {
        return;
    }
    const Region clip = paint_clip(*root);
    root->update.clear();
    root->erase_pending = false;
    if (clip.empty()) {
        return;
    }
    const HDC dc = make_dc(POINT{0, 0}, clip);
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &kScreenRect, white);
    end_dc(dc);
}

// Walks in pre-order with front children first, so a parent is chosen before its children. The
// root is skipped because paint_root_if_needed paints it; a filter matches itself as well as its
// descendants.
HWND window_to_paint(HWND filter) {
    for (const HWND h : subtree(state().root)) {
        const Window* w = find(h);
        if (h == state().root || w == nullptr || !visible_chain(h) || !needs_paint(*w)) {
            continue;
        }
        if (filter == nullptr || is_descendant(h, filter)) {
            return h;
        }
    }
    return nullptr;
}

}  // namespace plat::window

using namespace plat::window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (hwnd == nullptr) {
        // With no window, every window including the root is invalidated with erase; `rect` and
        // `erase` are then not used.
        for (const HWND h : subtree(state().root)) {
            invalidate_whole(h, true, false);
        }
        return TRUE;
    }
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const SIZE s = client_size(*w);
    // A null rect means the whole client area.
    const RECT area = rect == nullptr ? RECT{0, 0, s.cx, s.cy} : *rect;
    invalidate_client(hwnd, Region(area), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (rect == nullptr) {
        w->update.clear();
    } else {
        w->update.subtract(*rect);
    }
    // A pending erase is dropped only once nothing is left to paint.
    if (w->update.empty()) {
        w->erase_pending = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = find(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const SIZE s = client_size(*w);
    Region update = w->update;
    update.intersect(RECT{0, 0, s.cx, s.cy});
    // The bounds are written before the empty check, so the caller gets them even when the
    // function returns FALSE.
    if (rect != nullptr) {
        *rect = update.bounds();
    }
    if (update.empty()) {
        return FALSE;
    }
    // The erase goes through a context clipped to the visible invalid part; the update region
    // stays, so a later BeginPaint still paints it.
    if (erase != FALSE && w->erase_pending) {
        w->erase_pending = false;
        const HDC dc = make_dc(window_origin_screen(*w), paint_clip(*w));
        SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        end_dc(dc);
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (find(hwnd) == nullptr) {
        return FALSE;
    }
    // The window first, then its children, each only when something of it is invalid.
    for (const HWND h : subtree(hwnd)) {
        Window* w = find(h);
        if (w == nullptr || !visible_chain(h)) {
            continue;
        }
        if (w->frame_dirty) {
            draw_frame(h);
        }
        // Looked up again after the frame is drawn, so a window that is gone is skipped instead of
        // used through a stale pointer.
        w = find(h);
        if (w != nullptr && needs_paint(*w)) {
            // If the handler never called BeginPaint, the count is unchanged (say 3 before and 3
            // after) and the update region is cleared, so the window is not sent WM_PAINT
            // endlessly.
            const std::uint64_t before = w->begin_paint_count;
            SendMessage(h, WM_PAINT, 0, 0);
            Window* after = find(h);
            if (after != nullptr && after->begin_paint_count == before) {
                after->update.clear();
                after->erase_pending = false;
            }
        }
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN /*region*/, UINT flags) {
    const HWND target = hwnd == nullptr ? state().root : hwnd;
    if (find(target) == nullptr) {
        return FALSE;
    }
    // The region argument is not used; `rect` applies only to the target, while its children get
    // their whole client area.
    const std::vector<HWND> targets =
        (flags & RDW_ALLCHILDREN) != 0 ? subtree(target) : std::vector<HWND>{target};
    for (const HWND h : targets) {
        Window* w = find(h);
        if (w == nullptr) {
            continue;
        }
        if ((flags & RDW_INVALIDATE) != 0) {
            const SIZE s = client_size(*w);
            const RECT area = (rect != nullptr && h == target) ? *rect : RECT{0, 0, s.cx, s.cy};
            invalidate_client(h, Region(area), (flags & RDW_ERASE) != 0);
        }
        // Validation runs after invalidation, so with both flags the target ends up validated.
        if ((flags & RDW_VALIDATE) != 0) {
            ValidateRect(h, h == target ? rect : nullptr);
        }
        if ((flags & RDW_FRAME) != 0) {
            // The frame is marked for drawing only when the window has a scroll bar; otherwise the
            // mark is cleared.
            w->frame_dirty = has_hbar(*w) || has_vbar(*w);
        }
    }
    if ((flags & RDW_UPDATENOW) != 0) {
        UpdateWindow(target);
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = find(hwnd);
    if (w == nullptr || paint == nullptr) {
        return nullptr;
    }
    // Counted before anything can fail, so UpdateWindow sees the paint as handled.
    ++w->begin_paint_count;
    if (w->frame_dirty) {
        draw_frame(hwnd);
        w = find(hwnd);
        if (w == nullptr) {
            return nullptr;
        }
    }
    const SIZE s = client_size(*w);
    Region update = w->update;
    update.intersect(RECT{0, 0, s.cx, s.cy});
    const Region clip = paint_clip(*w);
    const bool erase = w->erase_pending;
    // Cleared before WM_ERASEBKGND is sent, so anything invalidated during the erase is kept for
    // the next paint rather than lost.
    w->update.clear();
    w->erase_pending = false;

    *paint = PAINTSTRUCT{};
    paint->hdc = make_dc(window_origin_screen(*w), clip);
    paint->rcPaint = update.bounds();
    if (erase) {
        const LRESULT erased =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0);
        // A zero result means the handler did not erase, so fErase tells the painter to do it;
        // with no erase pending it stays FALSE from the zeroed struct.
        paint->fErase = erased == 0 ? TRUE : FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    // The window handle is not used, and TRUE comes back even when the context was already
    // released.
    end_dc(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (hwnd == nullptr) {
        // With no window, the context covers the whole screen with its origin at the top-left.
        return make_dc(POINT{0, 0}, Region(kScreenRect));
    }
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    return make_dc(window_origin_screen(*w), visible_region(hwnd, true));
}

HDC GetWindowDC(HWND hwnd) {
    if (hwnd == nullptr) {
        return GetDC(nullptr);
    }
    const Window* w = find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    // Clipped to the whole visible window, scroll bars included, rather than only its client area.
    return make_dc(window_origin_screen(*w), visible_region(hwnd, false));
}

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
    return end_dc(dc) ? 1 : 0;
}

namespace plat::window {

void present_now() {
    State& s = state();
    // The flag is cleared only when a host can take the screen; without a host it stays set.
    if (s.dirty && s.host != nullptr) {
        s.dirty = false;
        s.host->present();
    }
}

bool screen_dirty() {
    return state().dirty;
}

void mark_screen_dirty() {
    mark_dirty();
}

}  // namespace plat::window
