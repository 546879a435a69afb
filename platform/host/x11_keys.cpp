/*
 * Maps X keysyms and X modifier state to the window layer's virtual keys and modifier flags. The X
 * window uses both when turning key events into its neutral events.
 */
#include "platform/host/private/x11_keys.h"
#include "platform/window/messages.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace plat::host {

UINT virtual_key_from_keysym(std::uint32_t keysym) {
    // Both cases of a letter give the upper-case code: XK_c gives 'A' + 2, that is 'C'. Digits
    // give their character codes.
    if (keysym >= XK_a && keysym <= XK_z) {
        return static_cast<UINT>('A' + (keysym - XK_a));
    }
    if (keysym >= XK_A && keysym <= XK_Z) {
        return static_cast<UINT>('A' + (keysym - XK_A));
    }
    if (keysym >= XK_0 && keysym <= XK_9) {
        return static_cast<UINT>('0' + (keysym - XK_0));
    }
    // F1 to F12 run in step in both numberings, so XK_F5 gives VK_F1 + 4. F13 and above fall
    // through to 0.
    if (keysym >= XK_F1 && keysym <= XK_F12) {
        return VK_F1 + static_cast<UINT>(keysym - XK_F1);
    }
    switch (keysym) {
        case XK_Left:
            return VK_LEFT;
        case XK_Right:
            return VK_RIGHT;
        case XK_Up:
            return VK_UP;
        case XK_Down:
            return VK_DOWN;
        // The keypad's Enter reports as the main Return key. Left and right Control, Shift and Alt
        // below likewise fold into one code each.
        case XK_Return:
        case XK_KP_Enter:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_Tab:
            return VK_TAB;
        case XK_space:
            return VK_SPACE;
        case XK_BackSpace:
            return VK_BACK;
        case XK_Delete:
            return VK_DELETE;
        case XK_Insert:
            return VK_INSERT;
        case XK_Prior:
            return VK_PRIOR;
        case XK_Next:
            return VK_NEXT;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Alt_L:
        case XK_Alt_R:
            return VK_MENU;
        // Any keysym not listed yields 0, meaning no virtual key.
        default:
            return 0;
    }
}

// Only the Shift, Control and Mod1 bits are read, with Mod1 taken as Alt. Other state bits, such
// as Lock, are ignored.
plat::window::Modifiers modifiers_from_x11(unsigned state) {
    using plat::window::Modifiers;
    Modifiers mods = Modifiers::none;
    if ((state & ShiftMask) != 0) {
        mods = mods | Modifiers::shift;
    }
    if ((state & ControlMask) != 0) {
        mods = mods | Modifiers::control;
    }
    if ((state & Mod1Mask) != 0) {
        mods = mods | Modifiers::alt;
    }
    return mods;
}

}  // namespace plat::host
