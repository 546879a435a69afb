/*
 * Builds the two dialog templates, provides a dialog procedure that logs each WM_COMMAND id into
 * one process-wide Recorded, and implements the DialogsTest fixture, which clears that log and the
 * owner tick count around each test. The input helpers send a key or a tap through the headless
 * host and then drain the queue with pump. pump offers each message to IsDialogMessage for the
 * given dialog before the normal dispatch. make_owner registers a window class whose procedure
 * only counts WM_TIMER, so a test can check that other windows keep receiving timers while a modal
 * loop runs.
 */
#include "dialogs_fixture.h"

namespace dialogs_test {

using plat::controls::DialogItem;
using plat::controls::DialogTemplate;

// Tests expect the first item, Full Screen, to hold the focus when a dialog on this template
// opens, so keep it first in the list.
DialogTemplate config_page_template() {
    constexpr DWORD kCheckBox = 0x50010003;
    constexpr DWORD kPushButton = 0x50010000;
    DialogTemplate dialog;
    dialog.style = 0x80C800C0;
    dialog.cx = 127;
    dialog.cy = 141;
    dialog.caption = u"Configuration";
    dialog.items = {
        {kFullScreen, u"BUTTON", u"Full Screen", kCheckBox, 0, 7, 7, 55, 9},
        {kFitToScreen, u"BUTTON", u"Fit to Screen", kCheckBox, 0, 17, 24, 53, 9},
        {kAuto, u"BUTTON", u"Auto", kCheckBox, 0, 17, 41, 31, 9},
        {kSlider, u"msctls_trackbar32", u"Slider1", 0x50030009, 0, 7, 57, 66, 22},
        {kEdit, u"EDIT", u"", 0x50810882, 0, 77, 62, 28, 12},
        {-1, u"STATIC", u"ms", 0x50020000, 0, 107, 65, 13, 8},
        {kForward, u"BUTTON", u"Forward", 0x50020009, 0, 17, 90, 53, 9},
        {kBackward, u"BUTTON", u"Backward", 0x50000009, 0, 17, 102, 53, 9},
        {-1, u"BUTTON", u"", 0x50000007, 0, 7, 81, 113, 35},
        {kPageOk, u"BUTTON", u"&OK", kPushButton, 0, 7, 122, 50, 12},
        {kPageCancel, u"BUTTON", u"&Cancel", kPushButton, 0, 70, 122, 50, 12},
    };
    return dialog;
}

DialogTemplate about_box_template() {
    DialogTemplate dialog;
    dialog.style = 0x80C00040;
    dialog.ex_style = 0x80000000;
    dialog.cx = 140;
    dialog.cy = 57;
    dialog.caption = u"About Vistarelle";
    dialog.items = {
        {-1, u"STATIC", u"#128", 0x50000003, 0, 11, 17, 20, 20},
        {-1, u"STATIC", u"Vistarelle Version 1.0", 0x50020080, 0, 40, 10, 65, 8},
        {-1, u"STATIC", u"Copyright", 0x50020000, 0, 40, 25, 65, 8},
    };
    return dialog;
}

// A function-local static lets recording_proc, a bare function pointer with no context, and the
// tests share one instance. The fixture's constructor and destructor reset it by assigning a fresh
// Recorded.
Recorded& recorded() {
    static Recorded r;
    return r;
}

// Answers WM_INITDIALOG with init_result and returns FALSE for every other message except
// WM_COMMAND, which it records and then returns TRUE. When on_command is set, only on_command
// decides what happens. Otherwise only IDOK and IDCANCEL end the dialog, with their id as the
// result, and every other command leaves it open.
INT_PTR recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return recorded().init_result;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    // LOWORD keeps the control id and drops the notification code in the high word. A control that
    // sends several notifications is therefore logged once per message.
    const int id = LOWORD(wparam);
    recorded().commands.push_back(id);
    if (recorded().on_command) {
        recorded().on_command(dialog, id);
    } else if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
    }
    return TRUE;
}

// It is static because owner_proc is a static window procedure with no fixture pointer, so the
// constructor must zero it for each test.
int DialogsTest::owner_ticks_ = 0;

DialogsTest::DialogsTest() {
    recorded() = Recorded{};
    owner_ticks_ = 0;
    // The property-sheet test expects the sheet to fill exactly this rectangle: left 0, top 26,
    // right 240, bottom 294.
    plat::window::set_work_area(RECT{0, 26, 240, 294});
    InitCommonControls();
}

DialogsTest::~DialogsTest() {
    recorded() = Recorded{};
}

LRESULT DialogsTest::owner_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        ++owner_ticks_;
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

HWND DialogsTest::make_owner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &DialogsTest::owner_proc;
    wc.lpszClassName = u"DialogsTestOwner";
    // The result is not checked. Later calls in the same process rely on the class registered by
    // the first call.
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, u"DialogsTestOwner", u"Owner", WS_POPUP | WS_VISIBLE,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
    // Lets the activation messages settle before a test queues its own script.
    host.run_until_idle();
    return owner;
}

// Takes only what is already queued and never waits. Keyboard messages reach IsDialogMessage
// first, so Tab, Return, Escape and mnemonics act as dialog navigation. Only messages the dialog
// does not claim are translated and dispatched.
void DialogsTest::pump(HWND dialog) {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void DialogsTest::key(HWND dialog, UINT vk, plat::window::Modifiers mods) {
    host.key(vk, mods);
    pump(dialog);
}

void DialogsTest::tap_control(HWND dialog, int id) {
    // The tap lands at the centre of the control's screen rectangle, so the control must be
    // visible and uncovered at that point.
    const POINT p = centre_of(GetDlgItem(dialog, id));
    host.tap(p.x, p.y);
    pump(dialog);
}

POINT centre_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Integer halving truncates: a window spanning x 7 to 62 gives a centre x of 34.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int focused_id() {
    HWND focus = GetFocus();
    // Gives 0 when nothing has the focus.
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

}  // namespace dialogs_test
