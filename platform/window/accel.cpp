// Accelerator tables: keys that stand for commands.
#include <algorithm>

#include "platform/window/private/state.h"
#include "platform/window/user.h"

using namespace plat::window;

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
    if (entries == nullptr || count <= 0) {
        return nullptr;
    }
    State& s = state();
    // Each table gets a fresh key from a counter that steps by 4, and that key is the handle
    // itself.
    const std::uintptr_t value = s.next_accel;
    s.next_accel += 4;
    // The entries are copied in, so the caller's array need not outlive the call.
    s.accels.emplace(value, std::vector<ACCEL>(entries, entries + count));
    return reinterpret_cast<HACCEL>(value);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    return state().accels.erase(handle_value(table)) != 0 ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
    const auto it = state().accels.find(handle_value(table));
    if (it == state().accels.end()) {
        return 0;
    }
    const auto& list = it->second;
    // With a null buffer the call only reports the table's size; otherwise it copies at most
    // `count` entries, a negative count copying none.
    if (entries == nullptr) {
        return static_cast<int>(list.size());
    }
    const auto n = std::min<std::size_t>(list.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::copy_n(list.begin(), n, entries);
    return static_cast<int>(n);
}

namespace {

// All three modifiers must match exactly: an entry without FSHIFT fails while Shift is held. A key
// counts as down when GetKeyState's high bit makes it negative.
bool modifiers_match(BYTE flags) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    return shift == ((flags & FSHIFT) != 0) && control == ((flags & FCONTROL) != 0) &&
           alt == ((flags & FALT) != 0);
}

bool entry_matches(const ACCEL& a, const MSG& msg) {
    const bool key_down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    // Virtual-key entries match key-down messages together with the modifiers; other entries match
    // character messages by code alone and ignore the modifier flags.
    if ((a.fVirt & FVIRTKEY) != 0) {
        return key_down && a.key == msg.wParam && modifiers_match(a.fVirt);
    }
    return character && a.key == msg.wParam;
}

}  // namespace

int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
    if (msg == nullptr || find(hwnd) == nullptr) {
        return 0;
    }
    const auto it = state().accels.find(handle_value(table));
    if (it == state().accels.end()) {
        return 0;
    }
    const std::vector<ACCEL> entries = it->second;  // the command may destroy the table
    for (const ACCEL& a : entries) {
        if (entry_matches(a, *msg)) {
            // The first matching entry in table order wins. A high word of 1 in wParam is the
            // accelerator form of WM_COMMAND.
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
