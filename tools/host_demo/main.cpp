// A small program that shows the window host at work: a frame over the work area with a
// scrolling child, text, a square the arrow keys move and dots where the stylus taps. Not part
// of the application. "--blink" adds a once-a-second timer; "--quit-after-ms N" ends it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/sdl_host.h"
#include "platform/window/system.h"
#include "platform/window/user.h"
#include "tools/common/cli.h"

namespace {

// The square's top left in the frame's client coordinates. WM_KEYDOWN moves it and WM_PAINT draws
// it 30 pixels wide.
POINT square{100, 150};
// Toggled by timer 1; WM_PAINT uses it to choose the square's colour.
bool blink_on = false;

// Each call makes and deletes its own brush, so repeated painting keeps no GDI objects.
void fill(HDC dc, RECT r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

LRESULT CALLBACK_frame(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd, &ps);
            // A 240 by 40 title band, with the title centred in it on one line.
            fill(dc, RECT{0, 0, 240, 40}, RGB(30, 60, 140));
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkMode(dc, TRANSPARENT);
            RECT title{0, 0, 240, 40};
            DrawText(dc, u"Window host demo", -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            fill(dc, RECT{square.x, square.y, square.x + 30, square.y + 30},
                 blink_on ? RGB(240, 160, 0) : RGB(200, 30, 30));
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const HDC dc = GetDC(hwnd);
            // The cast to short keeps the sign, so a point left of or above the client area comes
            // out negative.
            const int x = static_cast<short>(LOWORD(lparam));
            const int y = static_cast<short>(HIWORD(lparam));
            // The dot is drawn at once through GetDC and is not remembered. The next erasing
            // repaint, such as after an arrow key, wipes it.
            fill(dc, RECT{x - 2, y - 2, x + 3, y + 3}, RGB(0, 0, 0));
            ReleaseDC(hwnd, dc);
            // Taking the focus here sends later key presses to the frame.
            SetFocus(hwnd);
            return 0;
        }
        case WM_KEYDOWN: {
            const int step = 10;
            if (wparam == VK_LEFT)
                square.x -= step;
            if (wparam == VK_RIGHT)
                square.x += step;
            if (wparam == VK_UP)
                square.y -= step;
            if (wparam == VK_DOWN)
                square.y += step;
            // GetKeyState is negative while Control is held down, so Ctrl+Q destroys the frame.
            // WM_DESTROY then ends the message loop.
            if (wparam == 'Q' && GetKeyState(VK_CONTROL) < 0) {
                DestroyWindow(hwnd);
                return 0;
            }
            // TRUE erases the background, so the square's old position is cleared. The timer uses
            // FALSE because the square only changes colour there.
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_TIMER:
            blink_on = !blink_on;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_DESTROY:
            // The quit message makes GetMessage return 0; its wParam of 0 becomes main's result.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// The child lists rows 20 pixels high. The scroll position is the number of the top row shown.
LRESULT CALLBACK_list(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_VSCROLL) {
        // SIF_ALL also fetches nPage and nTrackPos for the page and thumb cases.
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd, SB_VERT, &si);
        int pos = si.nPos;
        // Any other scroll code, such as the end of a drag, returns without moving or repainting.
        switch (LOWORD(wparam)) {
            case SB_LINEUP:
                pos -= 1;
                break;
            case SB_LINEDOWN:
                pos += 1;
                break;
            case SB_PAGEUP:
                pos -= static_cast<int>(si.nPage);
                break;
            case SB_PAGEDOWN:
                pos += static_cast<int>(si.nPage);
                break;
            case SB_THUMBTRACK:
                pos = si.nTrackPos;
                break;
            default:
                return 0;
        }
        SetScrollPos(hwnd, SB_VERT, pos, TRUE);
        // No erase is needed, since painting fills every row.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        const int first = GetScrollPos(hwnd, SB_VERT);
        // Rows are painted down to the client's bottom. At 60 pixels high that is 3 rows, the page
        // size set in main.
        for (int row = 0; row * 20 < client.bottom; ++row) {
            RECT r{0, row * 20, client.right, row * 20 + 20};
            fill(dc, r, (first + row) % 2 == 0 ? RGB(230, 240, 255) : RGB(255, 255, 255));
            // Two digits, tens then ones: with first 7 and row 1, the label is "Row 08".
            const std::u16string label = u"Row " + std::u16string(1, u'0' + (first + row) / 10) +
                                         std::u16string(1, u'0' + (first + row) % 10);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            DrawText(dc, label.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "host_demo", "usage: host_demo [--blink] [--quit-after-ms N]\n",
        "Shows the window host at work in a window: a frame with a scrolling child, text, a\n"
        "square the arrow keys move and dots where the stylus taps. --blink adds a\n"
        "once-a-second timer; --quit-after-ms ends the program after N ms.\n"};
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    // Called before run_with_sdl.
    plat::host::prepare_environment_for_sdl();
    bool blink = false;
    long quit_after_ms = 0;
    // Naming "--quit-after-ms" as valued turns "--quit-after-ms=500" into two words, so the loop
    // reads both spellings alike.
    const std::vector<vistarelle::cli::Word> words =
        vistarelle::cli::words(argc, argv, {"--quit-after-ms"});
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].is("--blink")) {
            blink = true;
        } else if (words[i].is("--quit-after-ms") && i + 1 < words.size()) {
            quit_after_ms = std::atol(words[++i].text.c_str());
        } else {
            return vistarelle::cli::usage_error(std::cerr, about,
                                                "unknown argument " + words[i].text);
        }
    }
    return plat::host::run_with_sdl([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &CALLBACK_frame;
        wc.lpszClassName = u"DemoFrame";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        // The same WNDCLASS is registered twice; only the procedure and the class name change for
        // the list.
        RegisterClass(&wc);
        wc.lpfnWndProc = &CALLBACK_list;
        wc.lpszClassName = u"DemoList";
        RegisterClass(&wc);
        const HWND frame =
            CreateWindowEx(0, u"DemoFrame", u"Host demo", WS_OVERLAPPED | WS_VISIBLE, CW_USEDEFAULT,
                           0, CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
        // The scrolling child sits at (10, 200) in the frame, 220 by 60 pixels.
        const HWND list = CreateWindowEx(0, u"DemoList", u"", WS_CHILD | WS_VISIBLE, 10, 200, 220,
                                         60, frame, nullptr, nullptr, nullptr);
        // Range 0 to 49, a page of 3 rows, starting at row 0.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 49, 3, 0, 0};
        SetScrollInfo(list, SB_VERT, &si, TRUE);
        if (blink) {
            // Timer 1 has no callback, so it arrives as WM_TIMER in CALLBACK_frame each second.
            SetTimer(frame, 1, 1000, nullptr);
        }
        if (quit_after_ms > 0) {
            // Timer 2 has a callback, which destroys the frame directly. The frame's WM_DESTROY
            // then posts the quit.
            SetTimer(frame, 2, static_cast<UINT>(quit_after_ms),
                     [](HWND h, UINT, UINT_PTR, DWORD) { DestroyWindow(h); });
        }
        UpdateWindow(frame);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // The WM_QUIT message's wParam carries the code given to PostQuitMessage.
        return static_cast<int>(msg.wParam);
    });
}
