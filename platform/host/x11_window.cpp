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
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/host/private/desktop_input.h"
#include "platform/host/private/desktop_window.h"
#include "platform/host/private/screen_placement.h"
#include "platform/host/private/screen_saver_inhibit.h"
#include "platform/host/private/startup_notification.h"
#include "platform/host/private/x11_keys.h"

namespace plat::host {
namespace {

constexpr int kWidthPx = plat::gdi::kScreenWidthPx;
constexpr int kHeightPx = plat::gdi::kScreenHeightPx;

// Errors the server reports are noted, not fatal: the only request expected to fail is
// attaching shared memory on a display reached over the network.
bool g_request_failed = false;
int note_error(::Display*, XErrorEvent*) {
    g_request_failed = true;
    return 0;
}

enum AtomIndex {
    kProtocols,
    kDeleteWindow,
    kPing,
    kName,
    kUtf8,
    kState,
    kFullscreen,
    kPid,
    kIcon,
    kWindowType,
    kWindowTypeNormal,
    kStartupId,
    kStartupInfoBegin,
    kStartupInfo,
    kWmCheck,
    kAtomCount
};
char kAtomNames[][32] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "_NET_WM_PING",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_FULLSCREEN",
                         "_NET_WM_PID",
                         "_NET_WM_ICON",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_STARTUP_ID",
                         "_NET_STARTUP_INFO_BEGIN",
                         "_NET_STARTUP_INFO",
                         "_NET_SUPPORTING_WM_CHECK"};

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

PointerButton button_of(unsigned button) {
    switch (button) {
        case Button1:
            return PointerButton::primary;
        case Button3:
            return PointerButton::secondary;
        default:
            return PointerButton::other;
    }
}

class X11DesktopWindow final : public DesktopWindow, private DesktopWindowActions {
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
        keep_screen_awake(false);
        inhibit_.reset();
        image_.reset();
        if (blank_cursor_ != None) {
            XFreeCursor(display_, blank_cursor_);
        }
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
        input_.place(place_screen(width_, height_));
        if (!mapped_) {
            // The window appears with its first frame.
            XMapWindow(display_, window_);
            mapped_ = true;
            end_startup_notification();
        }
        XImage& image = *image_->get();
        draw_placed_screen(reinterpret_cast<const std::uint32_t*>(screen.data),
                           static_cast<int>(screen.stride_bytes), input_.placement(),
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
        input_.tick();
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

    // Each image as its width, its height and its pixels; Xlib takes 32-bit items as longs.
    void set_icon(const WindowIcon& icon) override {
        std::vector<long> items;
        for (const WindowIcon::Image& image : icon.images) {
            items.push_back(image.width_px);
            items.push_back(image.height_px);
            items.insert(items.end(), image.argb.begin(), image.argb.end());
        }
        if (items.empty()) {
            return;
        }
        XChangeProperty(display_, window_, atoms_[kIcon], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
        XFlush(display_);
    }

    void keep_screen_awake(bool awake) override {
        if (awake == awake_) {
            return;
        }
        awake_ = awake;
        // The server counts suspensions, so each is matched by one resumption.
        if (screen_saver_extension_) {
            XScreenSaverSuspend(display_, awake ? True : False);
        }
        if (inhibit_ && awake) {
            inhibit_->hold();
        } else if (inhibit_) {
            inhibit_->release();
        }
        XFlush(display_);
    }

    void refresh_screen_awake() override {
        XResetScreenSaver(display_);
        XFlush(display_);
    }

    std::optional<int> ms_until_due() const override { return input_.ms_until_due(); }

private:
    void redraw() override { show(); }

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
        windowed_ = {std::max(0, (DisplayWidth(display_, screen) - width_) / 2),
                     std::max(0, (DisplayHeight(display_, screen) - height_) / 2), width_, height_};
        // A window manager makes the window full screen when asked (the state set below);
        // without one, the window covers the display by itself.
        const bool cover_by_itself = options.fullscreen && !window_manager_running();
        if (cover_by_itself) {
            width_ = DisplayWidth(display_, screen);
            height_ = DisplayHeight(display_, screen);
        }
        const Window root = RootWindow(display_, screen);
        XSetWindowAttributes attributes{};
        // No background: the server paints nothing of its own before (or between) the
        // frames, which fill the whole window.
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                FocusChangeMask;
        const int x = cover_by_itself ? 0 : windowed_.x;
        const int y = cover_by_itself ? 0 : windowed_.y;
        window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), 0, depth_, InputOutput, visual,
                                CWBackPixmap | CWEventMask, &attributes);
        describe_to_window_manager(x, y);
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
        screen_saver_extension_ =
            XScreenSaverQueryExtension(display_, &event_base, &error_base) != False;
        shared_memory_ = XShmQueryExtension(display_) != False;
        if (!ensure_image()) {
            XDestroyWindow(display_, window_);
            throw WindowUnavailable("cannot draw into the window on the X display");
        }
        XFlush(display_);
        input_.opened(covers_display(width_, height_));
        // Connected now; the screen saver is held off only while the program plays.
        inhibit_ = std::make_unique<ScreenSaverInhibit>();
    }

    // What window managers, task bars and launchers read of a window: its size, that it takes
    // keys, whose it is (process and machine, so that a hung one can be found and ended), that
    // it answers pings, its kind, and which start it ends.
    void describe_to_window_manager(int x, int y) {
        XSizeHints size{};
        size.flags = PPosition | PSize | PMinSize;
        size.x = x;
        size.y = y;
        size.width = width_;
        size.height = height_;
        size.min_width = kWidthPx;
        size.min_height = kHeightPx;
        XSetWMNormalHints(display_, window_, &size);
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(display_, window_, &hints);
        XClassHint class_hint{const_cast<char*>("vistarelle"), const_cast<char*>("Vistarelle")};
        XSetClassHint(display_, window_, &class_hint);
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0) {
            char* list[] = {host};
            XTextProperty machine{};
            if (XStringListToTextProperty(list, 1, &machine) != 0) {
                XSetWMClientMachine(display_, window_, &machine);
                XFree(machine.value);
            }
        }
        const long pid = getpid();
        XChangeProperty(display_, window_, atoms_[kPid], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XChangeProperty(display_, window_, atoms_[kWindowType], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms_[kWindowTypeNormal]), 1);
        Atom protocols[] = {atoms_[kDeleteWindow], atoms_[kPing]};
        XSetWMProtocols(display_, window_, protocols, 2);
        if (const std::string& id = desktop_startup_id(); !id.empty()) {
            XChangeProperty(display_, window_, atoms_[kStartupId], atoms_[kUtf8], 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(id.data()),
                            static_cast<int>(id.size()));
        }
    }

    // The launcher that started the program shows that it is starting until told that its
    // window is up.
    void end_startup_notification() {
        const std::string& id = desktop_startup_id();
        if (id.empty()) {
            return;
        }
        const Window root = DefaultRootWindow(display_);
        bool first = true;
        for (const std::string& piece : startup_message_pieces(startup_remove_message(id))) {
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = window_;
            message.xclient.message_type = atoms_[first ? kStartupInfoBegin : kStartupInfo];
            message.xclient.format = 8;
            std::memcpy(message.xclient.data.b, piece.data(), kStartupPieceBytes);
            XSendEvent(display_, root, False, PropertyChangeMask, &message);
            first = false;
        }
    }

    // A window manager names a window of its own on the root window, which names itself in
    // turn; a manager that has gone leaves the root's naming behind.
    bool window_manager_running() const {
        const std::optional<Window> named = window_named_by(DefaultRootWindow(display_));
        return named && window_named_by(*named) == named;
    }

    std::optional<Window> window_named_by(Window window) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        g_request_failed = false;
        const int status = XGetWindowProperty(display_, window, atoms_[kWmCheck], 0, 1, False,
                                              XA_WINDOW, &type, &format, &count, &after, &data);
        std::optional<Window> named;
        if (status == Success && !g_request_failed && type == XA_WINDOW && format == 32 &&
            count == 1 && data != nullptr) {
            named = *reinterpret_cast<const Window*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return named;
    }

    bool covers_display(int width, int height) const {
        const int screen = DefaultScreen(display_);
        return width >= DisplayWidth(display_, screen) && height >= DisplayHeight(display_, screen);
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

    // Turns the X event into the window's neutral one; only what concerns the X connection
    // itself (a window manager's ping) is answered here.
    void handle(XEvent& event) {
        using Kind = DesktopEvent::Kind;
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) {
                    input_.handle(DesktopEvent::of(Kind::exposed));
                }
                break;
            case ConfigureNotify:
                if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                    width_ = event.xconfigure.width;
                    height_ = event.xconfigure.height;
                    input_.handle(
                        DesktopEvent::resize(width_, height_, covers_display(width_, height_)));
                }
                break;
            case ButtonPress:
            case ButtonRelease:
                input_.handle(DesktopEvent::pointer(
                    event.type == ButtonPress ? Kind::button_down : Kind::button_up,
                    event.xbutton.x, event.xbutton.y, button_of(event.xbutton.button)));
                break;
            case MotionNotify:
                input_.handle(
                    DesktopEvent::pointer(Kind::pointer_moved, event.xmotion.x, event.xmotion.y));
                break;
            case KeyPress:
            case KeyRelease: {
                const auto keysym = static_cast<std::uint32_t>(XLookupKeysym(&event.xkey, 0));
                input_.handle(DesktopEvent::key_event(
                    event.type == KeyPress, virtual_key_from_keysym(keysym), event.xkey.keycode,
                    modifiers_from_x11(event.xkey.state)));
                break;
            }
            case FocusOut:
                if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer) {
                    input_.handle(DesktopEvent::of(Kind::focus_lost));
                }
                break;
            case ClientMessage:
                protocol(event);
                break;
            default:
                break;
        }
    }

    void protocol(XEvent& event) {
        if (event.xclient.message_type != atoms_[kProtocols]) {
            return;
        }
        const auto which = static_cast<Atom>(event.xclient.data.l[0]);
        if (which == atoms_[kDeleteWindow]) {
            input_.handle(DesktopEvent::of(DesktopEvent::Kind::close_asked));
        } else if (which == atoms_[kPing]) {
            // Answered at once: the window manager takes silence for a hung program.
            const Window root = DefaultRootWindow(display_);
            event.xclient.window = root;
            XSendEvent(display_, root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                       &event);
            XFlush(display_);
        }
    }

    // Asked of the window manager, which decides; without one, the window covers the display
    // by itself and goes back to where it was.
    void toggle_fullscreen() override {
        const Window root = DefaultRootWindow(display_);
        if (window_manager_running()) {
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = window_;
            request.xclient.message_type = atoms_[kState];
            request.xclient.format = 32;
            request.xclient.data.l[0] = 2;  // toggle
            request.xclient.data.l[1] = static_cast<long>(atoms_[kFullscreen]);
            request.xclient.data.l[3] = 1;  // from an application
            XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &request);
        } else if (covers_display(width_, height_)) {
            XMoveResizeWindow(display_, window_, windowed_.x, windowed_.y,
                              static_cast<unsigned>(windowed_.width),
                              static_cast<unsigned>(windowed_.height));
        } else {
            Window child = None;
            XTranslateCoordinates(display_, window_, root, 0, 0, &windowed_.x, &windowed_.y,
                                  &child);
            windowed_.width = width_;
            windowed_.height = height_;
            const int screen = DefaultScreen(display_);
            XMoveResizeWindow(display_, window_, 0, 0,
                              static_cast<unsigned>(DisplayWidth(display_, screen)),
                              static_cast<unsigned>(DisplayHeight(display_, screen)));
            XRaiseWindow(display_, window_);
        }
        XFlush(display_);
    }

    void show_pointer(bool shown) override {
        if (shown) {
            XUndefineCursor(display_, window_);
        } else {
            XDefineCursor(display_, window_, blank_cursor());
        }
        XFlush(display_);
    }

    // A cursor with no pixel drawn.
    Cursor blank_cursor() {
        if (blank_cursor_ == None) {
            static const char kNoBits[1] = {0};
            const Pixmap empty = XCreateBitmapFromData(display_, window_, kNoBits, 1, 1);
            XColor black{};
            blank_cursor_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
            XFreePixmap(display_, empty);
        }
        return blank_cursor_;
    }

    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ::Display* display_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Window window_ = 0;
    GC gc_ = nullptr;
    Atom atoms_[kAtomCount] = {};
    int width_ = 0;
    int height_ = 0;
    Geometry windowed_;  // where the window goes back to from covering the display by itself
    bool shared_memory_ = false;
    bool put_outstanding_ = false;
    bool mapped_ = false;
    bool screen_saver_extension_ = false;
    bool awake_ = false;
    Cursor blank_cursor_ = None;
    std::unique_ptr<WindowImage> image_;
    // Connected once the window is up; dropped before the display closes.
    std::unique_ptr<ScreenSaverInhibit> inhibit_;
    DesktopInput input_{*this};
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
