/*
 * Maps SDL key codes and modifier masks to the handheld's virtual keys and modifier flags for the
 * SDL window's key events.
 */
#include <SDL.h>

#include "platform/host/private/sdl_keys.h"
#include "platform/window/messages.h"

namespace plat::host {

UINT virtual_key_from_sdl(std::int32_t sdl_keycode) {
    if (sdl_keycode >= SDLK_a && sdl_keycode <= SDLK_z) {
        // SDL letter codes run consecutively from SDLK_a. For example, SDLK_c gives 'A' + 2 = 'C',
        // the uppercase letter code.
        return static_cast<UINT>('A' + (sdl_keycode - SDLK_a));
    }
    if (sdl_keycode >= SDLK_0 && sdl_keycode <= SDLK_9) {
        return static_cast<UINT>('0' + (sdl_keycode - SDLK_0));
    }
    if (sdl_keycode >= SDLK_F1 && sdl_keycode <= SDLK_F12) {
        // F1 to F12 are consecutive in both sets, so F11 gives VK_F1 + 10.
        return VK_F1 + static_cast<UINT>(sdl_keycode - SDLK_F1);
    }
    switch (sdl_keycode) {
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_RETURN:
        // The keypad's Enter is the same key as Return; left and right variants below collapse
        // likewise.
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        default:
            // 0 for every key the handheld lacks.
            return 0;
    }
}

plat::window::Modifiers modifiers_from_sdl(std::uint16_t sdl_keymod) {
    using plat::window::Modifiers;
    Modifiers mods = Modifiers::none;
    // KMOD_SHIFT covers either shift key, so each modifier is set when its left or right key is
    // held.
    if ((sdl_keymod & KMOD_SHIFT) != 0) {
        mods = mods | Modifiers::shift;
    }
    if ((sdl_keymod & KMOD_CTRL) != 0) {
        mods = mods | Modifiers::control;
    }
    if ((sdl_keymod & KMOD_ALT) != 0) {
        mods = mods | Modifiers::alt;
    }
    return mods;
}

}  // namespace plat::host
