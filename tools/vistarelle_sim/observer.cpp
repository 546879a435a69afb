/*
 * Watches the running viewer for a simulator. It installs a trace sink that receives each traced
 * platform call, and it subclasses the main frame's view window to learn when the view is painting
 * or handling a stylus down. OnCall keeps a table of the view's timers from SetTimer and KillTimer
 * arguments, and it writes each wanted call with a timestamp to the trace stream. DumpJson reads
 * frame and view state into a single JSON object. The static window procedure finds the observer
 * through current_. HookView runs on each call and each dump, so the view is hooked once it
 * exists.
 */
#include "tools/vistarelle_sim/observer.h"

#include <cstdio>
#include <sstream>

#include "app/about_box.h"
#include "app/main_frame.h"
#include "platform/base/cstring.h"
#include "platform/base/trace.h"
#include "platform/framework/propsheet.h"
#include "platform/framework/winapp.h"
#include "platform/shell/shell_system.h"
#include "platform/window/user.h"

namespace vistarelle::sim {
namespace {

// The text must match the form traced arguments use, such as 0x1a2b, because NamesWindow compares
// text.
std::string HwndText(HWND hwnd) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return buffer;
}

// The window named by an argument list that begins "hwnd=0x...,".
bool NamesWindow(std::string_view arguments, HWND hwnd) {
    if (hwnd == nullptr) {
        return false;
    }
    const std::string prefix = "hwnd=" + HwndText(hwnd);
    // The comma test stops "hwnd=0x12" from matching "hwnd=0x123,..."; a null window names
    // nothing.
    return arguments.substr(0, prefix.size()) == prefix &&
           (arguments.size() == prefix.size() || arguments[prefix.size()] == ',');
}

// The value of "key=" in an argument list, or -1.
long long ArgumentValue(std::string_view arguments, std::string_view key) {
    const std::string needle = std::string(key) + "=";
    std::size_t at = 0;
    while ((at = arguments.find(needle, at)) != std::string_view::npos) {
        // The key must start the list or follow a space or comma, so "id=" does not match inside
        // "hid=". The copy gives strtoll a NUL-terminated string, and it stops at the first
        // non-digit, so "ms=500,x" gives 500.
        if (at == 0 || arguments[at - 1] == ' ' || arguments[at - 1] == ',') {
            return std::strtoll(std::string(arguments.substr(at + needle.size())).c_str(), nullptr,
                                10);
        }
        at += needle.size();
    }
    return -1;
}

std::string JsonString(std::u16string_view text) {
    // UTF-8 bytes of multi-byte characters are all 0x80 and above, so escaping byte by byte
    // touches only quotes, backslashes and control characters.
    std::string out = "\"";
    for (const char byte : plat::to_utf8(text)) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += byte;
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += byte;
        }
    }
    return out + "\"";
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

std::u16string ClassOf(HWND hwnd) {
    // Zero-filled, so a failed call yields an empty name; a longer class name is cut to 63
    // characters.
    TCHAR name[64] = {};
    GetClassName(hwnd, name, 64);
    return name;
}

}  // namespace

Observer* Observer::current_ = nullptr;

CMainFrame* MainFrame() {
    CWinApp* app = AfxGetApp();
    // The result is null until the app has a main window with a handle, and also null if the main
    // window is of another class.
    if (app == nullptr || app->m_pMainWnd == nullptr || app->m_pMainWnd->m_hWnd == nullptr) {
        return nullptr;
    }
    return dynamic_cast<CMainFrame*>(app->m_pMainWnd);
}

Observer::Observer(std::function<std::uint64_t()> now_ms, std::ostream* trace)
    : now_ms_(std::move(now_ms)), trace_(trace) {
    current_ = this;
    plat::trace::set_sink(
        [this](std::string_view call, std::string_view arguments) { OnCall(call, arguments); });
}

Observer::~Observer() {
    // The sink goes first, so no traced call reaches OnCall during teardown. The old procedure is
    // put back only if the view window still exists.
    plat::trace::set_sink({});
    if (hooked_view_ != nullptr && IsWindow(hooked_view_)) {
        SetWindowLongPtr(hooked_view_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(view_super_));
    }
    current_ = nullptr;
}

void Observer::HookView() {
    CMainFrame* frame = MainFrame();
    const HWND view = frame != nullptr ? frame->m_wndView.m_hWnd : nullptr;
    // Hooking the same view twice would save ViewProc as view_super_, and CallWindowProc would
    // then call itself without end. A new view handle is hooked afresh.
    if (view == nullptr || view == hooked_view_) {
        return;
    }
    hooked_view_ = view;
    view_super_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Observer::ViewProc)));
}

// Sits in front of the view's own procedure to know when the view paints (its copies are the
// ones traced) and when it is inside a stylus down (waiting on a tap-and-hold or a menu).
LRESULT Observer::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Observer* self = current_;
    // With no observer, or before a procedure is saved, messages go to DefWindowProc.
    if (self == nullptr || self->view_super_ == nullptr) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Raises painting_ for a WM_PAINT and lowers it on return, counting nested paints. Drawing
    // calls made inside the view's paint are therefore traced.
    struct Flag {
        Flag(int& counter, bool on) : counter_(counter), on_(on) { counter_ += on_ ? 1 : 0; }
        ~Flag() { counter_ -= on_ ? 1 : 0; }
        int& counter_;
        bool on_;
    };
    const Flag painting(self->painting_, message == WM_PAINT);
    // The outer stylus state is saved, so that a nested WM_LBUTTONDOWN restores it on return
    // rather than clearing it.
    const bool outer_down = self->in_stylus_down_;
    if (message == WM_LBUTTONDOWN) {
        self->in_stylus_down_ = true;
        self->menu_tracked_ = false;
    }
    struct Restore {
        // Reads current_ rather than self, because the observer may have been destroyed while the
        // call ran, and current_ is then null.
        ~Restore() {
            if (message == WM_LBUTTONDOWN && current_ != nullptr) {
                current_->in_stylus_down_ = outer;
                current_->menu_tracked_ = false;
            }
        }
        UINT message;
        bool outer;
    } restore{message, outer_down};
    return CallWindowProc(self->view_super_, hwnd, message, wParam, lParam);
}

bool Observer::Wanted(std::string_view call, std::string_view arguments) const {
    CMainFrame* frame = MainFrame();
    const HWND view = hooked_view_;
    // Blits and text drawing are wanted only while the view paints.
    if (call == "BitBlt" || call == "StretchBlt" || call == "DrawText") {
        return painting_ > 0;
    }
    if (call == "SetTimer" || call == "KillTimer") {
        return NamesWindow(arguments, view);
    }
    if (call == "ShowWindow") {
        return frame != nullptr && NamesWindow(arguments, frame->m_wndCommandBar.m_hWnd);
    }
    if (call == "MoveWindow") {
        return frame != nullptr && NamesWindow(arguments, frame->m_hWnd);
    }
    if (call == "TrackPopupMenu") {
        return in_stylus_down_;
    }
    // These calls are wanted whichever window they concern.
    return call == "SHFullScreen" || call == "SetScrollSizes" || call == "SetWindowText" ||
           call == "GetProfileInt" || call == "WriteProfileInt" || call == "GetProfileString" ||
           call == "WriteProfileString" || call == "DecompressImageIndirect";
}

void Observer::OnCall(std::string_view call, std::string_view arguments) {
    HookView();
    if (hooked_view_ != nullptr && NamesWindow(arguments, hooked_view_)) {
        const long long id = ArgumentValue(arguments, "id");
        // For example, "hwnd=0x1a,id=1,ms=5000" stores 5000 under timer 1; only the hooked view's
        // timers are tracked.
        if (call == "SetTimer" && id >= 0) {
            view_timers_[static_cast<UINT_PTR>(id)] =
                static_cast<UINT>(ArgumentValue(arguments, "ms"));
        } else if (call == "KillTimer" && id >= 0) {
            view_timers_.erase(static_cast<UINT_PTR>(id));
        }
    }
    // A menu tracked during a stylus down means the down led to a menu, not a gesture; DumpJson
    // relies on this flag.
    if (call == "TrackPopupMenu" && in_stylus_down_) {
        menu_tracked_ = true;
    }
    if (trace_ != nullptr && Wanted(call, arguments)) {
        *trace_ << now_ms_() << ' ' << call << ' ' << arguments << '\n';
    }
}

std::string Observer::DumpJson() {
    HookView();
    CMainFrame* frame = MainFrame();
    if (frame == nullptr) {
        // Without a frame the dump holds only a null caption.
        return "{\"caption\":null}";
    }
    CChildView& view = frame->m_wndView;
    std::ostringstream out;

    CString caption;
    frame->GetWindowText(caption);
    out << "{\"caption\":" << JsonString(static_cast<LPCTSTR>(caption));
    out << ",\"slides\":" << view.m_slides.m_paths.GetSize();
    out << ",\"current\":" << view.m_nCurrent;
    out << ",\"config_altered\":" << Bool(view.m_bConfigAltered != FALSE);
    out << ",\"full_screen\":" << view.m_bFullScreen;
    out << ",\"auto_loop\":" << view.m_bAutoLoop;
    out << ",\"display_mode\":" << view.m_nDisplayMode;
    out << ",\"play_mode\":" << view.m_nPlayMode;
    out << ",\"interval\":" << view.m_nInterval;
    // This is the interval of the slide-show timer as the trace last set it, or null when the
    // trace shows it killed or never set.
    const auto timer = view_timers_.find(CChildView::kSlideShowTimerId);
    out << ",\"timer\":";
    if (timer != view_timers_.end()) {
        out << timer->second;
    } else {
        out << "null";
    }
    out << ",\"zoom\":" << view.m_picture.m_nZoom;
    out << ",\"picture\":";
    if (view.m_picture.m_hBitmap != nullptr) {
        out << '[' << view.m_picture.m_nWidth << ',' << view.m_picture.m_nHeight << ']';
    } else {
        out << "null";
    }
    const CPoint scroll = view.GetScrollPosition();
    out << ",\"scroll\":[" << scroll.x << ',' << scroll.y << ']';
    const CSize total = view.GetTotalSize();
    out << ",\"scroll_size\":[" << total.cx << ',' << total.cy << ']';
    out << ",\"overflow\":[" << Bool(view.m_bHorzOverflow != FALSE) << ','
        << Bool(view.m_bVertOverflow != FALSE) << ']';
    CRect rect;
    frame->GetWindowRect(&rect);
    out << ",\"frame\":[" << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom
        << ']';
    CRect client;
    view.GetClientRect(&client);
    out << ",\"client\":[" << client.Width() << ',' << client.Height() << ']';
    out << ",\"command_bar\":" << Bool(frame->m_wndCommandBar.IsWindowVisible() != FALSE);
    out << ",\"task_bar\":" << Bool(plat::shell::task_bar_visible());
    out << ",\"capture\":" << Bool(GetCapture() == view.m_hWnd);

    // The innermost modal state: an open pop-up menu, a tap-and-hold being recognised, then
    // the modal windows over the frame.
    const char* modal = nullptr;
    bool message = false, about = false, sheet = false;
    // Walks the top-level windows from the front, skipping hidden ones, the frame, its command bar
    // and the task bar.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr;
         w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w) || w == frame->m_hWnd || w == frame->m_wndCommandBar.m_hWnd ||
            w == plat::shell::task_bar_window()) {
            continue;
        }
        const std::u16string cls = ClassOf(w);
        // A visible pop-up menu decides the answer at once.
        if (cls == u"MenuPopup") {
            modal = "menu";
            break;
        }
        if (cls == u"CommandBarTip") {
            continue;
        }
        // A window with no permanent CWnd object is taken as a message box.
        CWnd* object = CWnd::FromHandlePermanent(w);
        if (dynamic_cast<CAboutBox*>(object) != nullptr) {
            about = true;
        } else if (dynamic_cast<CPropertySheet*>(object) != nullptr) {
            sheet = true;
        } else if (object == nullptr) {
            message = true;
        }
    }
    // A gesture counts only in full screen, during a stylus down that has not opened a menu.
    if (modal == nullptr && in_stylus_down_ && !menu_tracked_ && view.m_bFullScreen != 0) {
        modal = "gesture";
    }
    if (modal == nullptr) {
        // When several modal windows are open, a message box outranks the about box, which
        // outranks a property sheet.
        modal = message ? "message" : about ? "about" : sheet ? "sheet" : nullptr;
    }
    out << ",\"modal\":";
    if (modal != nullptr) {
        out << '"' << modal << '"';
    } else {
        out << "null";
    }
    out << '}';
    return out.str();
}

}  // namespace vistarelle::sim
