/*
 * Builds the controls fixture around one visible parent window. The parent's procedure records
 * every WM_COMMAND and WM_HSCROLL as a Note in the current test. It reaches that test through a
 * file-scope pointer because a window procedure gets no test argument. Tests create children under
 * the parent, run the host until idle, and drain the records with take_notes. The destructor
 * clears the pointer, so any later message falls through to DefWindowProc.
 */
#include "controls_fixture.h"

#include <sstream>

namespace controls_test {
namespace {

ControlsTest* g_current = nullptr;
constexpr const TCHAR* kParentClass = u"ControlsTestParent";

}  // namespace

std::string describe(const Note& note) {
    std::ostringstream out;
    if (note.message == WM_HSCROLL) {
        out << "WM_HSCROLL code=" << note.code << " high=" << note.high
            << " pos_seen=" << note.pos_seen;
    } else {
        out << "WM_COMMAND id=" << note.id << " code=" << note.code
            << " check_seen=" << note.check_seen;
    }
    return out.str();
}

ControlsTest::ControlsTest() {
    // The pointer is set before the parent exists, so the parent's first messages already find
    // this test.
    g_current = this;
    InitCommonControls();
    WNDCLASS wc{};
    wc.lpfnWndProc = &ControlsTest::parent_proc;
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t{6});  // COLOR_WINDOW + 1
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, kParentClass, u"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                             nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(parent_);
    // This drains the messages from creation and activation, so each test starts on an idle queue.
    host_.run_until_idle();
}

ControlsTest::~ControlsTest() {
    g_current = nullptr;
}

HWND ControlsTest::create(LPCTSTR class_name, LPCTSTR text, DWORD style, RECT rect, int id) {
    HWND control =
        CreateWindowEx(0, class_name, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                       rect.right - rect.left, rect.bottom - rect.top, parent_,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(control, nullptr);
    return control;
}

HWND ControlsTest::create_interval_trackbar(int position, RECT rect) {
    HWND bar = create(TRACKBAR_CLASS, u"", WS_TABSTOP | TBS_BOTH | TBS_AUTOTICKS, rect, 1007);
    // A tick every 1000 over 2000..8000 puts one at each thousand. TBM_SETPAGESIZE takes its size
    // in lParam, and TBM_SETPOS with TRUE redraws at the new position.
    SendMessage(bar, TBM_SETTICFREQ, 1000, 0);
    SendMessage(bar, TBM_SETPAGESIZE, 0, 1000);
    SendMessage(bar, TBM_SETRANGE, FALSE, MAKELPARAM(2000, 8000));
    SendMessage(bar, TBM_SETPOS, TRUE, position);
    run();
    return bar;
}

std::vector<Note> ControlsTest::take_notes() {
    std::vector<Note> taken;
    // The swap hands back everything recorded and leaves notes_ empty in one step.
    taken.swap(notes_);
    return taken;
}

LRESULT ControlsTest::parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    ControlsTest* test = g_current;
    if (test == nullptr || (message != WM_COMMAND && message != WM_HSCROLL)) {
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    Note note;
    note.message = message;
    // For WM_HSCROLL the low word is the scroll code. For WM_COMMAND it is overwritten below,
    // because there the code sits in the high word.
    note.code = LOWORD(wparam);
    note.from = reinterpret_cast<HWND>(lparam);
    if (message == WM_HSCROLL) {
        note.high = HIWORD(wparam);
        note.pos_seen = static_cast<int>(SendMessage(note.from, TBM_GETPOS, 0, 0));
        if (test->snap_to_thousands) {
            // What the Configuration page does with every notification of its slider.
            SendMessage(note.from, TBM_SETPOS, TRUE, note.pos_seen / 1000 * 1000);
        }
    } else {
        note.code = HIWORD(wparam);
        note.id = LOWORD(wparam);
        if (note.code == BN_CLICKED) {
            note.check_seen = static_cast<int>(SendMessage(note.from, BM_GETCHECK, 0, 0));
        }
    }
    test->notes_.push_back(note);
    return 0;
}

POINT centre_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT thumb_on_screen(HWND trackbar) {
    RECT thumb{};
    SendMessage(trackbar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // A null target window maps to the screen, and the two points are the rectangle's corners.
    MapWindowPoints(trackbar, nullptr, reinterpret_cast<LPPOINT>(&thumb), 2);
    return thumb;
}

}  // namespace controls_test
