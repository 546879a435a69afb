/*
 * Checks how SDL keycodes become the handheld's virtual keys and how SDL modifier masks become
 * Modifiers.
 */
#include "platform/host/private/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/messages.h"

namespace {

using plat::window::Modifiers;

// Letters and digits map to their own uppercase ASCII codes, page keys map to VK_PRIOR and
// VK_NEXT, and the left and right Control or Shift keys map to the single VK_CONTROL or VK_SHIFT;
// caps lock maps to 0, the value for a key the handheld lacks.
TEST(SdlKeysTest, KeysOfTheHandheld) {
    const struct {
        SDL_Keycode sdl;
        UINT vk;
    } cases[] = {
        {SDLK_LEFT, VK_LEFT},
        {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_TAB, VK_TAB},
        {SDLK_a, 'A'},
        {SDLK_q, 'Q'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, VK_F1},
        {SDLK_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_LCTRL, VK_CONTROL},
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_CAPSLOCK, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::host::virtual_key_from_sdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
    }
}

// Either side's Control or Shift sets the flag, a combined mask sets both flags, and a lock state
// such as num lock counts as no modifier.
TEST(SdlKeysTest, ModifiersEitherSide) {
    EXPECT_EQ(plat::host::modifiers_from_sdl(KMOD_NONE), Modifiers::none);
    EXPECT_EQ(plat::host::modifiers_from_sdl(KMOD_RCTRL), Modifiers::control);
    EXPECT_EQ(plat::host::modifiers_from_sdl(KMOD_LCTRL | KMOD_LSHIFT),
              Modifiers::control | Modifiers::shift);
    EXPECT_EQ(plat::host::modifiers_from_sdl(KMOD_NUM), Modifiers::none);
}

}  // namespace
