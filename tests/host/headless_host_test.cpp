// The headless host: scripted steps (also inside nested modal loops), the virtual clock, the end
// of input, and the screen written as a PNG.
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace {

using plat::host::HeadlessHost;

// A small program: a frame that opens a modal "dialog" (with its own message loop, the frame
// disabled) when tapped, and a dialog that ends the loop when tapped or closed. Every event it
// sees is written to `log`.
struct Program {
    // The static window procedures reach their Program through this pointer. run() sets it, and a
    // test that skips run() must set it itself.
    static Program* current;
    std::vector<std::string> log;
    HWND frame = nullptr;
    HWND dialog = nullptr;
    bool modal_done = false;
    bool stubborn = false;  // ignores WM_CLOSE and WM_QUIT

    // A tap runs the whole modal loop inside this dispatch. WM_CLOSE is logged and then passed to
    // DefWindowProc unless the program is stubborn. WM_DESTROY posts quit code 7, which run()
    // returns.
    static LRESULT frame_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        Program& p = *current;
        switch (m) {
            case WM_LBUTTONDOWN:
                p.log.push_back("frame tapped");
                p.run_modal();
                return 0;
            case WM_TIMER:
                p.log.push_back("tick at " + std::to_string(GetTickCount()));
                return 0;
            case WM_CLOSE:
                p.log.push_back("frame closed");
                if (p.stubborn) {
                    return 0;
                }
                break;
            case WM_DESTROY:
                PostQuitMessage(7);
                return 0;
            default:
                break;
        }
        return DefWindowProc(h, m, w, l);
    }

    // Both tap and close only set modal_done, which the modal loop checks before each GetMessage.
    // The dialog itself is destroyed by run_modal.
    static LRESULT dialog_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        Program& p = *current;
        if (m == WM_LBUTTONDOWN) {
            p.log.push_back("dialog tapped");
            p.modal_done = true;
            return 0;
        }
        if (m == WM_CLOSE) {
            p.log.push_back("dialog closed");
            p.modal_done = true;
            return 0;
        }
        return DefWindowProc(h, m, w, l);
    }

    // Disabling the frame sends the second scripted tap nowhere. The loop makes at least one
    // GetMessage call, since modal_done starts false, so msg is always set afterwards.
    void run_modal() {
        dialog = CreateWindowEx(0, u"Dialog", u"", WS_POPUP | WS_VISIBLE, 20, 100, 200, 100, frame,
                                nullptr, nullptr, nullptr);
        EnableWindow(frame, FALSE);
        modal_done = false;
        MSG msg;
        while (!modal_done && GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
        }
        // A WM_QUIT taken by this inner loop is posted again with the same code, so the outer loop
        // in run() also ends and returns it.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
        }
        log.push_back("modal loop ended");
        EnableWindow(frame, TRUE);
        DestroyWindow(dialog);
    }

    // Both classes share one WNDCLASS with a white background. A stubborn program keeps pumping
    // even after GetMessage returns 0, so only the host giving up can stop it.
    int run() {
        current = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = &frame_proc;
        wc.lpszClassName = u"Frame";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        wc.lpfnWndProc = &dialog_proc;
        wc.lpszClassName = u"Dialog";
        RegisterClass(&wc);
        frame = CreateWindowEx(0, u"Frame", u"Demo", WS_OVERLAPPED | WS_VISIBLE, CW_USEDEFAULT, 0,
                               CW_USEDEFAULT, 0, nullptr, nullptr, nullptr, nullptr);
        SetTimer(frame, 1, 300, nullptr);
        MSG msg;
        for (;;) {
            const BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (!got && !stubborn) {
                break;
            }
            if (got) {
                DispatchMessage(&msg);
            }
        }
        log.push_back("program ended");
        return static_cast<int>(msg.wParam);
    }
};

Program* Program::current = nullptr;

// Trace: the tap at (120, 60) opens the modal loop, and the tap on the disabled frame is lost. 700
// ms gives ticks at 300 and 600 inside the loop. The tap at (100, 150) falls inside the dialog
// (20..220, 100..200) and ends the loop. 300 ms more gives 900. End of input then closes the
// frame, and one wait follows the end.
TEST(HeadlessHostTest, StepsRunWheneverTheProgramWaitsAlsoInsideAModalLoop) {
    HeadlessHost host;
    Program program;
    host.add_tap(120, 60);     // the frame: opens the modal loop
    host.add_tap(10, 60);      // the frame again: disabled, nothing happens
    host.add_advance_ms(700);  // ticks inside the modal loop, each on time
    host.add_tap(100, 150);    // the dialog: ends the loop
    host.add_advance_ms(300);
    const int result = program.run();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(program.log,
              (std::vector<std::string>{"frame tapped", "tick at 300", "tick at 600",
                                        "dialog tapped", "modal loop ended", "tick at 900",
                                        "frame closed", "program ended"}));
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_EQ(host.waits_after_end(), 1);
}

// Input ends while the modal loop waits, so the dialog is closed before the frame.
TEST(HeadlessHostTest, EndOfInputClosesModalLoopsFromTheInsideOut) {
    HeadlessHost host;
    Program program;
    host.add_tap(120, 60);
    EXPECT_EQ(program.run(), 7);
    EXPECT_EQ(program.log,
              (std::vector<std::string>{"frame tapped", "dialog closed", "modal loop ended",
                                        "frame closed", "program ended"}));
}

// Ignoring both close and quit, the program is waited on kGiveUpAfterWaits + 1 times, and then the
// host throws.
TEST(HeadlessHostTest, ProgramThatRefusesToCloseIsToldToQuitThenGivenUpOn) {
    HeadlessHost host;
    Program program;
    program.stubborn = true;
    EXPECT_THROW(program.run(), std::runtime_error);
    EXPECT_EQ(host.waits_after_end(), HeadlessHost::kGiveUpAfterWaits + 1);
}

// Each advance delivers the timer at each deadline it crosses. 1999 ms gives none, 1 more gives
// 2000, and 4000 more gives 4000 and 6000, leaving the clock at exactly 6000.
TEST(HeadlessHostTest, AdvanceStopsAtEachDeadline) {
    HeadlessHost host;
    Program program;
    Program::current = &program;
    WNDCLASS wc{};
    wc.lpfnWndProc = &Program::frame_proc;
    wc.lpszClassName = u"Frame";
    RegisterClass(&wc);
    program.frame = CreateWindowEx(0, u"Frame", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    SetTimer(program.frame, 1, 2000, nullptr);
    host.advance_ms(1999);
    EXPECT_TRUE(program.log.empty());
    host.advance_ms(1);
    host.advance_ms(4000);
    EXPECT_EQ(program.log,
              (std::vector<std::string>{"tick at 2000", "tick at 4000", "tick at 6000"}));
    EXPECT_EQ(GetTickCount(), 6000u);
}

// ---- PNG ----

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// On any failure this returns a 0 x 0 Png, so callers' size asserts catch it. Setting the format
// after begin makes each pixel 3 bytes, and row stride 0 means rows are tightly packed.
Png read_png(const std::string& path) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return out;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
        return Png{};
    }
    return out;
}

// The rectangle covers x 10..29 and y 20..39, so (30, 40) is the first pixel outside it and must
// match the untouched corner (0, 0).
TEST(HeadlessHostTest, ScreenIsWrittenAsAPng) {
    HeadlessHost host;
    const HDC dc = GetDC(nullptr);
    const RECT red{10, 20, 30, 40};
    const HBRUSH brush = CreateSolidBrush(RGB(200, 10, 30));
    FillRect(dc, &red, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
    const auto path = std::filesystem::temp_directory_path() / "window_host_screen.png";
    ASSERT_TRUE(host.write_png(path.string()));
    const Png png = read_png(path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(png.width, 240);
    ASSERT_EQ(png.height, 320);
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 240 + x) * 3;
        return RGB(png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]);
    };
    EXPECT_EQ(at(10, 20), RGB(200, 10, 30));
    EXPECT_EQ(at(29, 39), RGB(200, 10, 30));
    EXPECT_EQ(at(30, 40), at(0, 0)) << "outside the rectangle the screen is as it was";
}

// The directory is removed first, so the write must fail and must not create it.
TEST(HeadlessHostTest, PngToAnUnwritablePlaceFailsAndLeavesNothing) {
    HeadlessHost host;
    const auto dir = std::filesystem::temp_directory_path() / "window_host_missing_dir";
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(host.write_png((dir / "x.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// The snapshot is the only step, so the file is written before end of input closes the program. A
// width of 240 shows it was written.
TEST(HeadlessHostTest, SnapshotStepWritesThePictureOfThatMoment) {
    HeadlessHost host;
    Program program;
    const auto path = std::filesystem::temp_directory_path() / "window_host_step.png";
    std::filesystem::remove(path);
    host.add_snapshot(path.string());
    EXPECT_EQ(program.run(), 7);
    const Png png = read_png(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(png.width, 240);
    EXPECT_GT(host.present_count(), 0);
}

}  // namespace
