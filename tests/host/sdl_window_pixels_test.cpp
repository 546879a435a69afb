// The window's pixels as the window host uses them: asked for on the thread that opens the
// window, drawn into and presented from the program's thread. SDL's off-screen driver stands in
// for the desktop, so no display server is needed; like Wayland's, it keeps the pixels in a
// texture of its renderer when GL is there.
#include "platform/host/private/sdl_window_pixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/host/private/sdl_library.h"
#include "platform/host/sdl_host.h"

// The GL driver keeps allocations of its own to the end of the process, from code compiled as
// it runs, which the leak checker can neither trace nor tell apart; memory errors are still
// checked.
#if defined(__SANITIZE_ADDRESS__)
#define SDL_WINDOW_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SDL_WINDOW_TEST_UNDER_ASAN 1
#endif
#endif
#ifdef SDL_WINDOW_TEST_UNDER_ASAN
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

using plat::host::WindowUnavailable;

class OffscreenVideo : public ::testing::Test {
protected:
    void SetUp() override {
        const char* why = nullptr;
        ASSERT_TRUE(plat::host::load_sdl_library(why)) << why;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        plat::host::choose_window_pixels(SDL_GetCurrentVideoDriver());
    }
    // The video subsystem stays up, as in the window host: stopping it unloads the GL driver,
    // whose allocations the leak checker could then no longer tell from the program's.
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

TEST_F(OffscreenVideo, PixelsPreparedOnTheOpeningThreadAreDrawnFromAnother) {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::string failure;
    std::thread opener([&] {
        window.reset(SDL_CreateWindow("test", 0, 0, 240, 320, SDL_WINDOW_RESIZABLE));
        if (!window) {
            failure = SDL_GetError();
            return;
        }
        try {
            plat::host::prepare_window_pixels(window.get(), SDL_GetCurrentVideoDriver());
        } catch (const WindowUnavailable& e) {
            failure = e.what();
        }
    });
    opener.join();
    ASSERT_EQ(failure, "");
    if (SDL_GetRenderer(window.get()) == nullptr) {
        GTEST_SKIP() << "no GL here: SDL keeps the window's pixels itself, with no context "
                        "to hand over";
    }
    // The first frames, then frames after the desktop resized the window (a tiling desktop
    // does so before the first frame): SDL makes its texture anew on this thread then.
    const struct {
        int width;
        int height;
    } sizes[] = {{240, 320}, {240, 320}, {720, 960}, {720, 960}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window.get(), size.width, size.height);
        SDL_ClearError();
        SDL_Surface* pixels = SDL_GetWindowSurface(window.get());
        ASSERT_NE(pixels, nullptr) << SDL_GetError();
        EXPECT_EQ(pixels->w, size.width);
        ASSERT_EQ(SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 10, 20, 30)), 0);
        EXPECT_EQ(SDL_UpdateWindowSurface(window.get()), 0) << SDL_GetError();
        EXPECT_STREQ(SDL_GetError(), "");
    }
}

}  // namespace
