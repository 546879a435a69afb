// A headless screen with one top-level parent window at the screen's origin (so client and
// screen coordinates agree) that records what its controls tell it: WM_COMMAND and WM_HSCROLL,
// with the trackbar's position as the parent sees it at that moment. The parent can act like
// the Configuration page and snap the trackbar down to whole thousands on every notification.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/host/headless_host.h"
#include "platform/window/user.h"

namespace controls_test {

struct Note {
    UINT message = 0;  // WM_COMMAND or WM_HSCROLL
    WORD code = 0;     // notification or scroll code
    WORD high = 0;     // WM_HSCROLL: the high word of wParam
    int id = 0;        // WM_COMMAND: the control's id
    HWND from = nullptr;
    int pos_seen = 0;     // WM_HSCROLL: TBM_GETPOS inside the handler, before any snapping
    int check_seen = -1;  // WM_COMMAND from a button: BM_GETCHECK inside the handler

    bool operator==(const Note&) const = default;
};

std::string describe(const Note& note);

class ControlsTest : public ::testing::Test {
public:
    plat::host::HeadlessHost& host() { return host_; }

protected:
    ControlsTest();
    ~ControlsTest() override;

    // A child control of the parent window; `rect` in the parent's (= the screen's) pixels.
    HWND create(LPCTSTR class_name, LPCTSTR text, DWORD style, RECT rect, int id);
    // A trackbar with the Configuration page's setup: range 2000..8000, ticks every 1000, a
    // page of 1000, the default line size.
    HWND create_interval_trackbar(int position, RECT rect = RECT{10, 100, 210, 136});

    // The notifications recorded so far, and forgetting them.
    std::vector<Note> take_notes();
    void run() { host_.run_until_idle(); }

    HWND parent() const { return parent_; }

    // When set, every WM_HSCROLL from a trackbar snaps it down to its whole thousand.
    bool snap_to_thousands = false;

private:
    static LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    plat::host::HeadlessHost host_;
    HWND parent_ = nullptr;
    std::vector<Note> notes_;
};

// The centre of a window in screen coordinates.
POINT centre_of(HWND hwnd);
// A control's thumb rectangle in screen coordinates.
RECT thumb_on_screen(HWND trackbar);

}  // namespace controls_test
