#include "platform/host/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/cstring.h"
#include "platform/gdi/surface.h"
#include "platform/host/private/sdl_keys.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

using plat::window::InputEvent;
using plat::window::InputKind;

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;
constexpr std::uint32_t kF11 = SDLK_F11;

std::runtime_error sdl_failure(const char* what) {
    return std::runtime_error(std::string("window host: ") + what + ": " + SDL_GetError());
}

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

class SdlVideo {
public:
    SdlVideo() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw sdl_failure("cannot start the video subsystem");
        }
    }
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

class SdlHost final : public plat::window::Host {
public:
    explicit SdlHost(const SdlOptions& options) : start_(std::chrono::steady_clock::now()) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        const int scale = std::max(options.scale, 1);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        window_.reset(SDL_CreateWindow("Vistarelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       kWidthPx * scale, kHeightPx * scale, flags));
        if (!window_) {
            throw sdl_failure("cannot open a window");
        }
        SDL_SetWindowMinimumSize(window_.get(), kWidthPx, kHeightPx);
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) {
            throw sdl_failure("cannot draw into the window");
        }
        // Letterboxed, whole multiples of the handheld's pixels, each pixel a crisp square.
        SDL_RenderSetLogicalSize(renderer_.get(), kWidthPx, kHeightPx);
        SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, kWidthPx, kHeightPx));
        if (!texture_) {
            throw sdl_failure("cannot make the screen's texture");
        }
        SDL_DisableScreenSaver();
    }

    ~SdlHost() override { SDL_EnableScreenSaver(); }
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::uint64_t now_ms() override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void poll() override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(event);
        }
    }

    void wait(std::optional<std::uint64_t> deadline_ms) override {
        SDL_Event event;
        int got = 0;
        if (deadline_ms) {
            const std::uint64_t now = now_ms();
            if (*deadline_ms <= now) {
                return;
            }
            const auto timeout =
                static_cast<int>(std::min<std::uint64_t>(*deadline_ms - now, 1u << 30));
            got = SDL_WaitEventTimeout(&event, timeout);
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got != 0) {
            handle(event);
            poll();
        }
    }

    void present() override {
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        if (screen.data != nullptr) {
            SDL_UpdateTexture(texture_.get(), nullptr, screen.data,
                              static_cast<int>(screen.stride_bytes));
        }
        show();
    }

    void main_window_text_changed(std::u16string_view text) override {
        const std::string title = plat::to_utf8(text);
        SDL_SetWindowTitle(window_.get(), title.empty() ? "Vistarelle" : title.c_str());
    }

private:
    void show() {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    }

    static bool on_screen(int x, int y) {
        return x >= 0 && y >= 0 && x < kWidthPx && y < kHeightPx;
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                plat::window::post_input(InputEvent{InputKind::close_request, {}, 0, {}, false});
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    show();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                mouse_down(event.button);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && stylus_down_) {
                    stylus_down_ = false;
                    post_stylus(InputKind::stylus_up, event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (stylus_down_) {
                    post_stylus(InputKind::stylus_move, event.motion.x, event.motion.y);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(event.key);
                break;
            default:
                break;
        }
    }

    void mouse_down(const SDL_MouseButtonEvent& button) {
        if (!on_screen(button.x, button.y)) {
            return;  // the letterbox is not part of the handheld
        }
        if (button.button == SDL_BUTTON_LEFT) {
            stylus_down_ = true;
            post_stylus(InputKind::stylus_down, button.x, button.y);
        } else if (button.button == SDL_BUTTON_RIGHT && !stylus_down_) {
            post_stylus(InputKind::context_tap, button.x, button.y);
        }
    }

    static void post_stylus(InputKind kind, int x, int y) {
        // A drag may leave the screen; the handheld's digitiser stops at its edges.
        const int cx = std::clamp(x, 0, kWidthPx - 1);
        const int cy = std::clamp(y, 0, kHeightPx - 1);
        plat::window::post_input(InputEvent::stylus(kind, cx, cy));
    }

    void key(const SDL_KeyboardEvent& key) {
        if (key.keysym.sym == static_cast<SDL_Keycode>(kF11)) {
            if (key.type == SDL_KEYDOWN && key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(window_.get()) &
                                   SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            return;  // the program never sees F11
        }
        const UINT vk = virtual_key_from_sdl(key.keysym.sym);
        if (vk == 0) {
            return;
        }
        plat::window::post_input(
            InputEvent::key(key.type == SDL_KEYDOWN ? InputKind::key_down : InputKind::key_up, vk,
                            modifiers_from_sdl(key.keysym.mod), key.repeat != 0));
    }

    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    bool stylus_down_ = false;
};

class Installed {
public:
    explicit Installed(plat::window::Host* host) { plat::window::install_host(host); }
    ~Installed() { plat::window::install_host(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

}  // namespace

int run_with_sdl(const std::function<int()>& program, const SdlOptions& options) {
    const SdlVideo video;
    SdlHost host(options);
    const Installed installed(&host);
    return program();
}

}  // namespace plat::host
