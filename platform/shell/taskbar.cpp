// The task bar: a strip across the top of the screen showing the foreground window's text (top-
// level windows have no caption bar of their own) and the clock.
#include <cstdio>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_colours.h"
#include "platform/gdi/solid_fill.h"
#include "platform/gdi/surface.h"
#include "platform/shell/shell_system.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace plat::shell {
namespace {

constexpr LPCTSTR kTaskBarClass = u"TaskBar";
constexpr int kTextLeftPx = 26;
constexpr int kClockRightPaddingPx = 6;
constexpr UINT_PTR kClockTimerId = 1;
constexpr UINT kClockPeriodMs = 60'000;
constexpr std::uint64_t kMsPerMinute = 60'000;

// The clock takes at most this much of the bar's width, so that the title keeps the rest.
constexpr int kClockMostPx = 64;

int g_clock_origin_minutes = 0;
ClockDial g_clock_dial = ClockDial::twelve_hour;
std::function<std::uint32_t()> g_local_time;

// How long until the clock shows another minute. The timer lands a little after the change, so
// that the time read then is already the new minute.
UINT ms_until_next_minute() {
    if (!g_local_time) {
        return kClockPeriodMs;
    }
    constexpr UINT kPastTheChangeMs = 20;
    return static_cast<UINT>(kMsPerMinute - g_local_time() % kMsPerMinute) + kPastTheChangeMs;
}

void arm_clock_timer(HWND task_bar) {
    plat::window::set_timer_untraced(task_bar, kClockTimerId, ms_until_next_minute());
}

int text_width(HDC dc, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(hwnd, &ps);
    gdi::fill_solid_rect(dc, RECT{0, 0, plat::gdi::kScreenWidthPx, kTaskBarHeightPx},
                         GetSysColor(plat::gdi::kColourTaskBar));
    // A small mark at the left where a start button would be.
    gdi::fill_solid_rect(dc, RECT{6, 7, 18, 19}, GetSysColor(plat::gdi::kColourTaskBarMark));
    gdi::fill_solid_rect(dc, RECT{9, 10, 15, 16}, GetSysColor(plat::gdi::kColourTaskBar));
    const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const int y = (kTaskBarHeightPx - metrics.tmHeight) / 2;
    const std::u16string clock = task_bar_clock();
    const int clock_x = plat::gdi::kScreenWidthPx - kClockRightPaddingPx - text_width(dc, clock);
    // The title is cut short before the clock rather than drawn under it.
    std::u16string title = task_bar_title();
    while (!title.empty() && kTextLeftPx + text_width(dc, title) > clock_x - 6) {
        title.pop_back();
    }
    ExtTextOut(dc, kTextLeftPx, y, 0, nullptr, title.c_str(), static_cast<UINT>(title.size()),
               nullptr);
    ExtTextOut(dc, clock_x, y, 0, nullptr, clock.c_str(), static_cast<UINT>(clock.size()), nullptr);
    SelectObject(dc, previous_font);
    EndPaint(hwnd, &ps);
}

LRESULT task_bar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_TIMER:
            if (g_local_time) {
                arm_clock_timer(hwnd);  // a real clock's minutes are not as long as the timer's
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            return 0;  // the task bar offers nothing to tap
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

void start() {
    if (task_bar_window() != nullptr) {
        return;
    }
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, kTaskBarClass, &existing) == FALSE) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &task_bar_proc;
        wc.lpszClassName = kTaskBarClass;
        RegisterClass(&wc);
    }
    plat::window::set_work_area(kWorkArea);
    const HWND task_bar =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTaskBarClass, nullptr,
                       WS_POPUP | WS_VISIBLE, 0, 0, plat::gdi::kScreenWidthPx, kTaskBarHeightPx,
                       nullptr, nullptr, nullptr, nullptr);
    // The clock moves on once a minute.
    arm_clock_timer(task_bar);
    plat::window::set_foreground_listener([](HWND) {
        if (const HWND bar = task_bar_window()) {
            InvalidateRect(bar, nullptr, FALSE);
        }
    });
}

RECT work_area() {
    return kWorkArea;
}

// The shell keeps no handle of the task bar: it is the top-level window of its class, found
// again at each call, so that a destroyed bar is never used.
HWND task_bar_window() {
    const std::u16string_view wanted(kTaskBarClass);
    for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd != nullptr;
         hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        TCHAR name[16] = {};
        const int length = GetClassName(hwnd, name, static_cast<int>(std::size(name)));
        if (std::u16string_view(name, static_cast<std::size_t>(length)) == wanted) {
            return hwnd;
        }
    }
    return nullptr;
}

bool task_bar_visible() {
    const HWND bar = task_bar_window();
    return bar != nullptr && IsWindowVisible(bar) != FALSE;
}

std::u16string task_bar_title() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr) {
        return {};
    }
    const int length = GetWindowTextLength(foreground);
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    const int copied = GetWindowText(foreground, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

std::vector<std::u16string> clock_texts(std::uint64_t now_ms, int origin_minutes, ClockDial dial) {
    constexpr std::uint64_t kMinutesPerDay = 24 * 60;
    const std::uint64_t minutes =
        (now_ms / kMsPerMinute + static_cast<std::uint64_t>(origin_minutes % 1440 + 1440)) %
        kMinutesPerDay;
    const auto text_of = [](unsigned hour, unsigned minute, const char* suffix) {
        char text[16];
        std::snprintf(text, sizeof text, "%u:%02u%s", hour, minute, suffix);
        return std::u16string(text, text + std::char_traits<char>::length(text));
    };
    const auto hour24 = static_cast<unsigned>(minutes / 60);
    const auto minute = static_cast<unsigned>(minutes % 60);
    if (dial == ClockDial::twenty_four_hour) {
        // Two digits for the hour, as 24-hour clocks write it: 09:05.
        char text[16];
        std::snprintf(text, sizeof text, "%02u:%02u", hour24, minute);
        return {std::u16string(text, text + std::char_traits<char>::length(text))};
    }
    const unsigned hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    const bool morning = hour24 < 12;
    return {text_of(hour12, minute, morning ? " AM" : " PM"),
            text_of(hour12, minute, morning ? "a" : "p"), text_of(hour12, minute, "")};
}

std::u16string clock_text_that_fits(const std::vector<std::u16string>& texts, int most_px,
                                    const std::function<int(const std::u16string&)>& width_of) {
    for (const std::u16string& text : texts) {
        if (width_of(text) <= most_px) {
            return text;
        }
    }
    return texts.empty() ? std::u16string() : texts.back();
}

ClockDial clock_dial_of_time_format(std::string_view format) {
    for (std::size_t at = format.find('%'); at != std::string_view::npos && at + 1 < format.size();
         at = format.find('%', at + 2)) {
        std::size_t conversion = at + 1;
        // Flags and modifiers between the sign and the conversion: "%-I", "%OI", "%EI".
        while (conversion < format.size() &&
               std::string_view("-_0^#EO").find(format[conversion]) != std::string_view::npos) {
            ++conversion;
        }
        if (conversion < format.size() &&
            std::string_view("IlrpP").find(format[conversion]) != std::string_view::npos) {
            return ClockDial::twelve_hour;
        }
    }
    return ClockDial::twenty_four_hour;
}

void set_clock_dial(ClockDial dial) {
    g_clock_dial = dial;
    if (const HWND bar = task_bar_window()) {
        InvalidateRect(bar, nullptr, FALSE);
    }
}

std::u16string task_bar_clock() {
    const std::vector<std::u16string> texts =
        g_local_time ? clock_texts(g_local_time(), 0, g_clock_dial)
                     : clock_texts(GetTickCount(), g_clock_origin_minutes, g_clock_dial);
    // Measured in the font the bar draws with.
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    std::u16string text = clock_text_that_fits(
        texts, kClockMostPx,
        [dc](const std::u16string& candidate) { return text_width(dc, candidate); });
    SelectObject(dc, previous_font);
    ReleaseDC(nullptr, dc);
    return text;
}

void set_local_time_source(std::function<std::uint32_t()> ms_since_midnight) {
    g_local_time = std::move(ms_since_midnight);
    if (const HWND bar = task_bar_window()) {
        arm_clock_timer(bar);
        InvalidateRect(bar, nullptr, FALSE);
    }
}

void set_clock_origin_minutes(int minutes) {
    g_clock_origin_minutes = minutes;
    if (const HWND bar = task_bar_window()) {
        InvalidateRect(bar, nullptr, FALSE);
    }
}

}  // namespace plat::shell
