// The message calls of the programs: sending, posting, fetching, translating and dispatching.
#include "platform/base/write_batch.h"
#include "platform/window/private/internal.h"
#include "platform/window/private/key_character.h"
#include "platform/window/private/message_queue.h"
#include "platform/window/private/state.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

using namespace plat::window;

// Calls the window procedure directly, without the queue; an unknown handle or a window without a
// procedure returns 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const Window* w = find(hwnd);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    const plat::WriteBatch batch;  // the writes of this message reach the disk together
    return w->proc(hwnd, message, wparam, lparam);
}

// A null hwnd is queued as a message with no window, and only an unknown non-null handle fails;
// time and pt come from the clock and the last stylus position.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (hwnd != nullptr && find(hwnd) == nullptr) {
        return FALSE;
    }
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = static_cast<DWORD>(now_ms());
    msg.pt = state().stylus_pos;
    state().queue.emplace_back(msg);
    return TRUE;
}

// Only records the request and its code; nothing is queued here.
void PostQuitMessage(int exit_code) {
    state().quit_pending = true;
    state().quit_code = exit_code;
}

// Loops until fetch removes a message, waiting for work between tries; returns FALSE for WM_QUIT
// or a null msg and TRUE for any other message.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    if (msg == nullptr) {
        return FALSE;
    }
    for (;;) {
        if (fetch(msg, hwnd, filter_min, filter_max, true)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        wait_for_work();
    }
}

// With a null msg, fetch still runs into a scratch MSG, so with PM_REMOVE the message is removed
// and lost; only the PM_REMOVE bit of remove is tested.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    MSG scratch{};
    return fetch(msg != nullptr ? msg : &scratch, hwnd, filter_min, filter_max,
                 (remove & PM_REMOVE) != 0)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    if (!has_pending_work()) {
        wait_for_work();
    }
    return TRUE;
}

// Shift and control are read from the key state at translation time, not from when the key was
// queued.
BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return FALSE;
    }
    const char16_t ch = character_of_key(static_cast<UINT>(msg->wParam), GetKeyState(VK_SHIFT) < 0,
                                         GetKeyState(VK_CONTROL) < 0);
    if (ch == 0) {
        return FALSE;
    }
    MSG typed = *msg;
    typed.message = WM_CHAR;
    typed.wParam = ch;
    // The character comes next, before anything queued after the key.
    state().queue.emplace_front(typed);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    // A timer message with a callback in lParam calls that callback directly, even when hwnd names
    // no window.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        const plat::WriteBatch batch;
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    Window* w = find(msg->hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (msg->message != WM_PAINT) {
        return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    // The window is looked up again after the handler, since the handler may have destroyed it; an
    // unchanged begin_paint_count means painting never began, so the update region and pending
    // erase are cleared.
    const std::uint64_t before = w->begin_paint_count;
    const LRESULT result = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    // A paint handler that never began painting would be asked again forever.
    Window* after = find(msg->hwnd);
    if (after != nullptr && after->begin_paint_count == before) {
        after->update.clear();
        after->erase_pending = false;
    }
    return result;
}

DWORD GetMessageTime() {
    return state().last_msg.time;
}

DWORD GetMessagePos() {
    const POINT p = state().last_msg.pt;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// Always FALSE, because SendMessage calls the procedure in place.
BOOL InSendMessage() {
    return FALSE;
}
