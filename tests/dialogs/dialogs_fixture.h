// Dialog tests on the headless screen: the two templates the program uses (written out here as
// the test's own fixture), an owner window that counts its timer ticks, and a dialog procedure
// that records the commands its dialog receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dialog_template.h"
#include "platform/host/headless_host.h"
#include "platform/window/user.h"

namespace dialogs_test {

// The Configuration page's controls.
inline constexpr int kPageOk = 1000;
inline constexpr int kAuto = 1001;
inline constexpr int kForward = 1005;
inline constexpr int kBackward = 1006;
inline constexpr int kSlider = 1007;
inline constexpr int kPageCancel = 1008;
inline constexpr int kFullScreen = 1009;
inline constexpr int kEdit = 1010;
inline constexpr int kFitToScreen = 1011;

plat::controls::DialogTemplate config_page_template();
plat::controls::DialogTemplate about_box_template();

// What the recording dialog procedure saw.
struct Recorded {
    std::vector<int> commands;  // WM_COMMAND ids, in order
    BOOL init_result = TRUE;    // what WM_INITDIALOG answers
    // Called for each command; by default IDOK and IDCANCEL end the dialog with their id.
    std::function<void(HWND dialog, int id)> on_command;
};
Recorded& recorded();
INT_PTR recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest();
    ~DialogsTest() override;

    // A visible top-level window over the work area that counts WM_TIMER.
    HWND make_owner();
    int owner_ticks() const { return owner_ticks_; }

    // Dispatches everything due, giving the keys to `dialog` first.
    void pump(HWND dialog);
    void key(HWND dialog, UINT vk, plat::window::Modifiers mods = plat::window::Modifiers::none);
    void tap_control(HWND dialog, int id);

    plat::host::HeadlessHost host;

private:
    static LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static int owner_ticks_;
};

// The centre of a window on the screen.
POINT centre_of(HWND hwnd);
int focused_id();

}  // namespace dialogs_test
