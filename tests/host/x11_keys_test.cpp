/*
 * Checks that X11 keysyms map to the same virtual-key codes as the matching SDL keycodes, and that
 * X11 modifier state bits become the window layer's Modifiers with the lock bits dropped.
 */
#include "platform/host/private/x11_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

// After the test framework: the X header's macros (None) would break it.
#include <X11/X.h>
#include <X11/keysym.h>

#include "platform/host/private/sdl_keys.h"
#include "platform/window/messages.h"

namespace {

using plat::window::Modifiers;

// A key gives the same hardware key whichever way the window reaches the desktop.
TEST(X11KeysTest, TheSameKeysAsThroughSdl) {
    const struct {
        std::uint32_t keysym;
        SDL_Keycode sdl;
    } cases[] = {
        {XK_Left, SDLK_LEFT},
        {XK_Up, SDLK_UP},
        {XK_Right, SDLK_RIGHT},
        {XK_Down, SDLK_DOWN},
        {XK_Return, SDLK_RETURN},
        {XK_KP_Enter, SDLK_KP_ENTER},
        {XK_Escape, SDLK_ESCAPE},
        {XK_Tab, SDLK_TAB},
        {XK_space, SDLK_SPACE},
        {XK_BackSpace, SDLK_BACKSPACE},
        {XK_Delete, SDLK_DELETE},
        {XK_Insert, SDLK_INSERT},
        {XK_a, SDLK_a},
        {XK_q, SDLK_q},
        {XK_z, SDLK_z},
        {XK_0, SDLK_0},
        {XK_9, SDLK_9},
        {XK_F1, SDLK_F1},
        {XK_F12, SDLK_F12},
        {XK_Prior, SDLK_PAGEUP},
        {XK_Next, SDLK_PAGEDOWN},
        {XK_Home, SDLK_HOME},
        {XK_End, SDLK_END},
        {XK_Control_L, SDLK_LCTRL},
        {XK_Control_R, SDLK_RCTRL},
        {XK_Shift_R, SDLK_RSHIFT},
        {XK_Alt_L, SDLK_LALT},
        {XK_Caps_Lock, SDLK_CAPSLOCK},
    };
    // Each keysym is compared with the SDL mapping rather than with a fixed number, so the two
    // mappings must agree key by key. The SDL key name labels a failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(plat::host::virtual_key_from_keysym(c.keysym),
                  plat::host::virtual_key_from_sdl(c.sdl))
            << SDL_GetKeyName(c.sdl);
    }
    // The upper-case keysym also gives the letter's character code.
    EXPECT_EQ(plat::host::virtual_key_from_keysym(XK_Q), static_cast<UINT>('Q'));
    // Caps Lock maps to 0 here, so the table's Caps Lock case passes only while the SDL mapping
    // also gives 0.
    EXPECT_EQ(plat::host::virtual_key_from_keysym(XK_Caps_Lock), 0u);
}

TEST(X11KeysTest, ModifiersWithoutTheLocks) {
    EXPECT_EQ(plat::host::modifiers_from_x11(0), Modifiers::none);
    EXPECT_EQ(plat::host::modifiers_from_x11(ControlMask), Modifiers::control);
    // Mod1Mask is read as alt.
    EXPECT_EQ(plat::host::modifiers_from_x11(ControlMask | ShiftMask | Mod1Mask),
              Modifiers::control | Modifiers::shift | Modifiers::alt);
    // Num Lock and Caps Lock are states, not modifiers held.
    EXPECT_EQ(plat::host::modifiers_from_x11(Mod2Mask | LockMask), Modifiers::none);
}

}  // namespace
