// The window host's window on an X display, spoken to directly: opening it takes a handful of
// questions to the server (SDL's video start asks well over a hundred, one at a time). The
// screen is copied into an image shared with the server at a whole scale, centred on black.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/host/private/desktop_window.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/private/screen_saver_inhibit.h"
#include "platform/host/private/x11_keys.h"
#include "platform/window/system.h"

namespace plat::host {
namespace {

using plat::window::InputEvent;
using plat::window::InputKind;

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;

// Errors the server reports are noted, not fatal: the only request expected to fail is
// attaching shared memory on a display reached over the network.
bool g_request_failed = false;
int note_error(::Display*, XErrorEvent*) {
    g_request_failed = true;
    return 0;
}

enum AtomIndex { kProtocols, kDeleteWindow, kName, kUtf8, kState, kFullscreen, kAtomCount };
char kAtomNames[][32] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME",
                         "UTF8_STRING",  "_NET_WM_STATE",    "_NET_WM_STATE_FULLSCREEN"};

// The window's pixels, in memory the server shares when it can (else sent with each show).
class WindowImage {
public:
    WindowImage(::Display* display, Visual* visual, int depth, int width, int height, bool shared)
        : display_(display) {
        if (shared) {
            image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                     nullptr, &segment_, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height));
            if (image_ != nullptr && attach()) {
                return;
            }
            release();
        }
        image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (image_ != nullptr) {
            const std::size_t bytes =
                static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
            image_->data = static_cast<char*>(std::malloc(bytes));
            if (image_->data != nullptr) {
                std::memset(image_->data, 0, bytes);  // touched now, as the shared one is
            }
        }
    }
    ~WindowImage() { release(); }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    bool usable() const { return image_ != nullptr && image_->data != nullptr; }
    XImage* get() const { return image_; }
    bool shared() const { return attached_; }

private:
    bool attach() {
        const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) *
                                  static_cast<std::size_t>(image_->height);
        segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            return false;
        }
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        // Removed at once: the segment goes when both sides have detached, even after a crash.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            segment_.shmaddr = nullptr;
            return false;
        }
        image_->data = segment_.shmaddr;
        // Touched now, on the thread that opens the window, rather than page by page by the
        // first frame once the program's first picture is ready.
        std::memset(segment_.shmaddr, 0, bytes);
        segment_.readOnly = False;
        g_request_failed = false;
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        attached_ = !g_request_failed;
        return attached_;
    }

    void release() {
        if (attached_) {
            XShmDetach(display_, &segment_);
            attached_ = false;
        }
        if (segment_.shmaddr != nullptr) {
            shmdt(segment_.shmaddr);
            segment_.shmaddr = nullptr;
            if (image_ != nullptr) {
                image_->data = nullptr;
            }
        }
        if (image_ != nullptr) {
            XDestroyImage(image_);  // frees a data block of its own
            image_ = nullptr;
        }
    }

    ::Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

// The display's pixels are not the screen's layout: SDL converts them instead.
struct NotServedDirectly {};

class X11DesktopWindow final : public DesktopWindow {
public:
    explicit X11DesktopWindow(const SdlOptions& options) {
        const char* name = std::getenv("DISPLAY");
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            throw WindowUnavailable(std::string("cannot open the X display \"") +
                                    (name != nullptr ? name : "") + "\"");
        }
        try {
            open(options);
        } catch (...) {
            XCloseDisplay(display_);
            throw;
        }
    }

    ~X11DesktopWindow() override {
        inhibit_.reset();
        image_.reset();
        XScreenSaverSuspend(display_, False);
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    X11DesktopWindow(const X11DesktopWindow&) = delete;
    X11DesktopWindow& operator=(const X11DesktopWindow&) = delete;

    void show() override {
        const plat::gdi::PixelView screen = plat::gdi::screen_pixels();
        if (screen.data == nullptr || screen.bits_per_pixel != 32 || !ensure_image()) {
            return;
        }
        stylus_.place(place_screen(width_, height_));
        if (!mapped_) {
            // The window appears with its first frame.
            XMapWindow(display_, window_);
            mapped_ = true;
        }
        XImage& image = *image_->get();
        draw_placed_screen(reinterpret_cast<const std::uint32_t*>(screen.data),
                           static_cast<int>(screen.stride_bytes), stylus_.placement(),
                           reinterpret_cast<std::uint32_t*>(image.data), image.width, image.height,
                           image.bytes_per_line);
        if (image_->shared()) {
            XShmPutImage(display_, window_, gc_, image_->get(), 0, 0, 0, 0,
                         static_cast<unsigned>(width_), static_cast<unsigned>(height_), False);
            // The server reads the shared pixels when it gets to the request: the next drawing
            // into them waits until it has (see ensure_image).
            put_outstanding_ = true;
        } else {
            XPutImage(display_, window_, gc_, image_->get(), 0, 0, 0, 0,
                      static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        }
        XFlush(display_);
    }

    void pump(int timeout_ms) override {
        if (XPending(display_) == 0 && timeout_ms != 0) {
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&connection, 1, timeout_ms);
        }
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
    }

    void set_title(const std::string& utf8) override {
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
        const int length = static_cast<int>(utf8.size());
        XChangeProperty(display_, window_, atoms_[kName], atoms_[kUtf8], 8, PropModeReplace, bytes,
                        length);
        XChangeProperty(display_, window_, XA_WM_NAME, atoms_[kUtf8], 8, PropModeReplace, bytes,
                        length);
        XFlush(display_);
    }

private:
    void open(const SdlOptions& options) {
        const int screen = DefaultScreen(display_);
        Visual* visual = DefaultVisual(display_, screen);
        depth_ = DefaultDepth(display_, screen);
        // The screen's pixels are B, G, R, 0 bytes; a true-colour visual of that layout takes
        // them as they are.
        if (visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
            visual->green_mask != 0xff00 || visual->blue_mask != 0xff || depth_ < 24) {
            throw NotServedDirectly{};
        }
        visual_ = visual;
        XSetErrorHandler(note_error);
        // All in one question.
        char* names[kAtomCount];
        for (int i = 0; i < kAtomCount; ++i) {
            names[i] = kAtomNames[i];
        }
        XInternAtoms(display_, names, kAtomCount, False, atoms_);

        const int scale = std::max(options.scale, 1);
        width_ = kWidthPx * scale;
        height_ = kHeightPx * scale;
        const Window root = RootWindow(display_, screen);
        XSetWindowAttributes attributes{};
        // No background: the server paints nothing of its own before (or between) the
        // frames, which fill the whole window.
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                ButtonPressMask | ButtonReleaseMask | Button1MotionMask;
        const int x = std::max(0, (DisplayWidth(display_, screen) - width_) / 2);
        const int y = std::max(0, (DisplayHeight(display_, screen) - height_) / 2);
        window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), 0, depth_, InputOutput, visual,
                                CWBackPixmap | CWEventMask, &attributes);

        XSizeHints size{};
        size.flags = PPosition | PSize | PMinSize;
        size.x = x;
        size.y = y;
        size.width = width_;
        size.height = height_;
        size.min_width = kWidthPx;
        size.min_height = kHeightPx;
        XSetWMNormalHints(display_, window_, &size);
        XClassHint class_hint{const_cast<char*>("vistarelle"), const_cast<char*>("Vistarelle")};
        XSetClassHint(display_, window_, &class_hint);
        XSetWMProtocols(display_, window_, &atoms_[kDeleteWindow], 1);
        set_title("Vistarelle");
        if (options.fullscreen) {
            XChangeProperty(display_, window_, atoms_[kState], XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&atoms_[kFullscreen]), 1);
        }
        gc_ = DefaultGC(display_, screen);
        // A held key repeats as presses alone, so a repeat can be told from a new press.
        XkbSetDetectableAutoRepeat(display_, True, nullptr);
        int event_base = 0;
        int error_base = 0;
        if (XScreenSaverQueryExtension(display_, &event_base, &error_base)) {
            XScreenSaverSuspend(display_, True);
        }
        shared_memory_ = XShmQueryExtension(display_) != False;
        if (!ensure_image()) {
            XDestroyWindow(display_, window_);
            throw WindowUnavailable("cannot draw into the window on the X display");
        }
        XFlush(display_);
        inhibit_ = std::make_unique<ScreenSaverInhibit>();
    }

    // An image of the window's size, free to be drawn into.
    bool ensure_image() {
        if (image_ && image_->get()->width == width_ && image_->get()->height == height_) {
            if (put_outstanding_) {
                XSync(display_, False);
                put_outstanding_ = false;
            }
            return true;
        }
        if (put_outstanding_) {
            XSync(display_, False);
            put_outstanding_ = false;
        }
        image_.reset();
        image_ = std::make_unique<WindowImage>(display_, visual_, depth_, width_, height_,
                                               shared_memory_);
        if (!image_->usable()) {
            image_.reset();
            return false;
        }
        return true;
    }

    void handle(XEvent& event) {
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) {
                    show();
                }
                break;
            case ConfigureNotify:
                if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                    width_ = event.xconfigure.width;
                    height_ = event.xconfigure.height;
                    show();
                }
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1 || event.xbutton.button == Button3) {
                    stylus_.press(event.xbutton.button == Button3, event.xbutton.x,
                                  event.xbutton.y);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    stylus_.release(event.xbutton.x, event.xbutton.y);
                }
                break;
            case MotionNotify:
                stylus_.move(event.xmotion.x, event.xmotion.y);
                break;
            case KeyPress:
            case KeyRelease:
                key(event.xkey);
                break;
            case ClientMessage:
                if (event.xclient.message_type == atoms_[kProtocols] &&
                    static_cast<Atom>(event.xclient.data.l[0]) == atoms_[kDeleteWindow]) {
                    plat::window::post_input(
                        InputEvent{InputKind::close_request, {}, 0, {}, false});
                }
                break;
            default:
                break;
        }
    }

    void key(XKeyEvent& key) {
        const bool press = key.type == KeyPress;
        const bool repeat = press && held_.contains(key.keycode);
        if (press) {
            held_.insert(key.keycode);
        } else {
            held_.erase(key.keycode);
        }
        const auto keysym = static_cast<std::uint32_t>(XLookupKeysym(&key, 0));
        if (keysym == XK_F11) {
            if (press && !repeat) {
                toggle_fullscreen();
            }
            return;  // the program never sees F11
        }
        const UINT vk = virtual_key_from_keysym(keysym);
        if (vk == 0) {
            return;
        }
        plat::window::post_input(InputEvent::key(press ? InputKind::key_down : InputKind::key_up,
                                                 vk, modifiers_from_x11(key.state), repeat));
    }

    // Asked of the window manager, which decides (without one nothing changes).
    void toggle_fullscreen() {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window_;
        request.xclient.message_type = atoms_[kState];
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2;  // toggle
        request.xclient.data.l[1] = static_cast<long>(atoms_[kFullscreen]);
        request.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display_, DefaultRootWindow(display_), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(display_);
    }

    ::Display* display_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Window window_ = 0;
    GC gc_ = nullptr;
    Atom atoms_[kAtomCount] = {};
    int width_ = 0;
    int height_ = 0;
    bool shared_memory_ = false;
    bool put_outstanding_ = false;
    bool mapped_ = false;
    std::unique_ptr<WindowImage> image_;
    // Asked for once the window is up; dropped before the display closes.
    std::unique_ptr<ScreenSaverInhibit> inhibit_;
    StylusFromMouse stylus_;
    std::set<unsigned> held_;
};

}  // namespace

std::unique_ptr<DesktopWindow> open_x11_window(const SdlOptions& options) {
    try {
        return std::make_unique<X11DesktopWindow>(options);
    } catch (const NotServedDirectly&) {
        return nullptr;
    }
}

}  // namespace plat::host
