// The trackbar as the Configuration page meets it: what each user action tells the parent, in
// order, with the position the parent sees; what the page's snapping makes of it; and the
// messages that change the trackbar without telling anyone.
#include <functional>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/base/trace.h"
#include "platform/controls/private/trackbar_model.h"

namespace controls_test {
namespace {

using plat::controls::kPageRepeatDelayMs;
using plat::controls::kPageRepeatIntervalMs;

// One WM_HSCROLL reduced to what the tables compare: the scroll code, the high word of wParam, and
// the position TBM_GETPOS gave while the parent handled it, which shows whether the parent's
// snapping had already moved the thumb.
struct Scroll {
    WORD code;
    int high;      // the high word of wParam (the position for THUMBTRACK / THUMBPOSITION)
    int pos_seen;  // TBM_GETPOS when the parent hears it
};

// Each note must be a WM_HSCROLL from this bar. A mismatch is only a non-fatal failure and the
// note is still kept, so the string comparison that follows also shows it.
std::vector<Scroll> scrolls_of(const std::vector<Note>& notes, HWND bar) {
    std::vector<Scroll> out;
    for (const Note& note : notes) {
        EXPECT_EQ(note.message, WM_HSCROLL) << describe(note);
        EXPECT_EQ(note.from, bar) << "lParam must be the trackbar";
        out.push_back(Scroll{note.code, note.high, note.pos_seen});
    }
    return out;
}

// Renders the whole sequence as one string, so a single EXPECT_EQ shows every notification on
// failure. An empty list becomes "(nothing)", so the rows that expect silence read clearly in the
// failure output.
std::string text_of(const std::vector<Scroll>& scrolls) {
    std::string text;
    for (const Scroll& s : scrolls) {
        text += "(" + std::to_string(s.code) + ", " + std::to_string(s.high) + ", " +
                std::to_string(s.pos_seen) + ") ";
    }
    return text.empty() ? "(nothing)" : text;
}

class TrackbarTest : public ControlsTest {
protected:
    // Runs the message loop after the key so the trackbar's notifications are recorded before the
    // caller takes the notes.
    void key(UINT vk) {
        host().key(vk);
        run();
    }
    // The LRESULT is narrowed to int; every range used here lies well within int.
    int pos(HWND bar) const { return static_cast<int>(SendMessage(bar, TBM_GETPOS, 0, 0)); }
};

using Action = std::function<void(TrackbarTest&, HWND)>;

// One table case. After the action, the notes must equal `expected` in order, and TBM_GETPOS must
// read `final_pos`.
struct Row {
    const char* name;
    int start;
    bool snap;  // the parent snaps to whole thousands, as the Configuration page does
    Action action;
    std::vector<Scroll> expected;
    int final_pos;
};

// The focus is set first because the host delivers keys to the focused window. Running until idle
// lets both the step's notification and the TB_ENDTRACK that follows it arrive.
Action press(UINT vk) {
    return [vk](TrackbarTest& t, HWND bar) {
        SetFocus(bar);
        t.host().key(vk);
        t.host().run_until_idle();
    };
}

// A tap beside the thumb: `right` of it or left of it, the stylus lifted at once.
Action tap_beside_thumb(bool right) {
    // Three pixels outside the thumb's edge at its vertical centre, so the hit lands in the
    // channel and pages instead of grabbing the thumb.
    return [right](TrackbarTest& t, HWND bar) {
        const RECT thumb = thumb_on_screen(bar);
        const int y = (thumb.top + thumb.bottom) / 2;
        t.host().tap(right ? thumb.right + 3 : thumb.left - 3, y);
        t.host().run_until_idle();
    };
}

// Down on the thumb's centre, three moves to the right, up at the last one.
Action three_move_drag(int step_px) {
    return [step_px](TrackbarTest& t, HWND bar) {
        const RECT thumb = thumb_on_screen(bar);
        const int x = (thumb.left + thumb.right) / 2;
        const int y = (thumb.top + thumb.bottom) / 2;
        t.host().stylus_down(x, y);
        // Each move is offset from the starting point, not from the previous move, so step_px 10
        // puts the pen 10, 20 and 30 pixels right of the thumb's centre.
        for (int i = 1; i <= 3; ++i) {
            t.host().stylus_move(x + i * step_px, y);
        }
        // Release happens at the last moved point, so the release itself adds no movement before
        // TB_THUMBPOSITION.
        t.host().stylus_up(x + 3 * step_px, y);
        t.host().run_until_idle();
    };
}

// The trackbar of these rows spans 200 pixels: its channel runs from x 17 to 202 on the screen
// for 2000..8000, about 32.4 positions a pixel.
TEST_F(TrackbarTest, UserActionsNotifyTheParentInOrder) {
    // With snapping on, the parent moves the position down to a whole thousand while it handles
    // each step. So pos_seen at TB_ENDTRACK is the snapped value: 3001 becomes 3000, 2999 becomes
    // 2000, and 3500 becomes 3000. The line size is 1 and the page size is 1000 in these rows; for
    // example, 7999 minus a page is 6999.
    const std::vector<Row> rows = {
        {"line right from a thousand sticks",
         3000,
         true,
         press(VK_RIGHT),
         {{TB_LINEDOWN, 0, 3001}, {TB_ENDTRACK, 0, 3000}},
         3000},
        {"line left from 3000 drops to 2000",
         3000,
         true,
         press(VK_LEFT),
         {{TB_LINEUP, 0, 2999}, {TB_ENDTRACK, 0, 2000}},
         2000},
        {"down key is a line down",
         2000,
         false,
         press(VK_DOWN),
         {{TB_LINEDOWN, 0, 2001}, {TB_ENDTRACK, 0, 2001}},
         2001},
        {"up key at the minimum stays",
         2000,
         false,
         press(VK_UP),
         {{TB_LINEUP, 0, 2000}, {TB_ENDTRACK, 0, 2000}},
         2000},
        {"page down from 2500 is snapped to 3000",
         2500,
         true,
         press(VK_NEXT),
         {{TB_PAGEDOWN, 0, 3500}, {TB_ENDTRACK, 0, 3000}},
         3000},
        {"page up from 2500 stops at the minimum",
         2500,
         true,
         press(VK_PRIOR),
         {{TB_PAGEUP, 0, 2000}, {TB_ENDTRACK, 0, 2000}},
         2000},
        {"page up from 7999 without snapping",
         7999,
         false,
         press(VK_PRIOR),
         {{TB_PAGEUP, 0, 6999}, {TB_ENDTRACK, 0, 6999}},
         6999},
        {"home goes to the minimum",
         5000,
         true,
         press(VK_HOME),
         {{TB_TOP, 0, 2000}, {TB_ENDTRACK, 0, 2000}},
         2000},
        {"end goes to the maximum",
         2500,
         true,
         press(VK_END),
         {{TB_BOTTOM, 0, 8000}, {TB_ENDTRACK, 0, 8000}},
         8000},
        {"other keys say nothing", 4000, true, press(VK_SPACE), {}, 4000},
        {"a tap right of the thumb is one page down, then the end",
         2500,
         true,
         tap_beside_thumb(true),
         {{TB_PAGEDOWN, 0, 3500}, {TB_ENDTRACK, 0, 3000}},
         3000},
        {"a tap left of the thumb is one page up",
         5000,
         false,
         tap_beside_thumb(false),
         {{TB_PAGEUP, 0, 4000}, {TB_ENDTRACK, 0, 4000}},
         4000},
        // The pen starts at x 79 (client 69, the thumb's centre) and each move is recomputed
        // from it: client 79, 89, 99 are 2000 + (x - 7) * 6000 / 185, rounded, so the snapped
        // thumb does not hold the pen back.
        {"a three-move drag follows the pen, snapped each time",
         4000,
         true,
         three_move_drag(10),
         {{TB_THUMBTRACK, 4335, 4335},
          {TB_THUMBTRACK, 4659, 4659},
          {TB_THUMBTRACK, 4984, 4984},
          {TB_THUMBPOSITION, 4000, 4000},
          {TB_ENDTRACK, 0, 4000}},
         4000},
        {"a three-move drag without snapping ends where the pen is",
         4000,
         false,
         three_move_drag(10),
         {{TB_THUMBTRACK, 4335, 4335},
          {TB_THUMBTRACK, 4659, 4659},
          {TB_THUMBTRACK, 4984, 4984},
          {TB_THUMBPOSITION, 4984, 4984},
          {TB_ENDTRACK, 0, 4984}},
         4984},
        {"dragging past the end stops at the maximum",
         7500,
         false,
         three_move_drag(40),
         {{TB_THUMBTRACK, 8000, 8000},
          {TB_THUMBTRACK, 8000, 8000},
          {TB_THUMBTRACK, 8000, 8000},
          {TB_THUMBPOSITION, 8000, 8000},
          {TB_ENDTRACK, 0, 8000}},
         8000},
    };
    // Each row gets a fresh trackbar, so the position and any drag or repeat state cannot carry
    // over from the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND bar = create_interval_trackbar(row.start);
        // The fixture's parent reads this flag when it handles WM_HSCROLL, so it must be set
        // before the action runs.
        snap_to_thousands = row.snap;
        // Discards whatever was recorded while the bar was created, so only the action's
        // notifications are compared.
        take_notes();
        row.action(*this, bar);
        const std::vector<Scroll> got = scrolls_of(take_notes(), bar);
        EXPECT_EQ(text_of(got), text_of(row.expected));
        // The final position is checked on its own because a row that expects no notifications
        // still has to leave the thumb where it was.
        EXPECT_EQ(pos(bar), row.final_pos);
        DestroyWindow(bar);
    }
}

// Starting at 2000 with a page of 1000, the pen at about 5000 is reached by one immediate page and
// two repeats: 3000, then 4000, then 5000. After that, repeats must not step past the thumb.
TEST_F(TrackbarTest, HoldingBesideTheThumbRepeatsPagesUntilTheThumbReachesThePen) {
    HWND bar = create_interval_trackbar(2000);
    snap_to_thousands = true;
    // The pen at the position of about 5000: three pages reach it.
    const RECT channel_screen = [&] {
        RECT c{};
        // TBM_GETCHANNELRECT gives client coordinates. MapWindowPoints with a count of 2 treats
        // the RECT as its two corner points and converts both to the screen.
        SendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&c));
        MapWindowPoints(bar, nullptr, reinterpret_cast<LPPOINT>(&c), 2);
        return c;
    }();
    const RECT thumb = thumb_on_screen(bar);
    // Two pixels right of the channel's screen midpoint; the midpoint of 2000..8000 is 5000.
    const int pen_x = channel_screen.left + 2 + (channel_screen.right - channel_screen.left) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;

    // The repeat timer is the trackbar's own: the record of the program's calls shows none.
    std::vector<std::string> timer_calls;
    // Records only SetTimer and KillTimer from the trace. An empty record at the end shows that
    // the repeats come from the trackbar itself, not from calls the program makes.
    plat::trace::set_sink([&](std::string_view call, std::string_view) {
        if (call == "SetTimer" || call == "KillTimer") {
            timer_calls.emplace_back(call);
        }
    });
    // The stylus going down beside the thumb pages once at once, without waiting for the repeat
    // delay.
    host().stylus_down(pen_x, y);
    run();
    EXPECT_EQ(text_of(scrolls_of(take_notes(), bar)), text_of({{TB_PAGEDOWN, 0, 3000}}));

    // Advancing the clock by exactly the delay, then by exactly one interval, shows that each tick
    // pages once and that the first tick waits for the longer delay.
    host().advance_ms(kPageRepeatDelayMs);  // the first repeat comes after the delay
    EXPECT_EQ(text_of(scrolls_of(take_notes(), bar)), text_of({{TB_PAGEDOWN, 0, 4000}}));
    host().advance_ms(kPageRepeatIntervalMs);
    EXPECT_EQ(text_of(scrolls_of(take_notes(), bar)), text_of({{TB_PAGEDOWN, 0, 5000}}));
    // Now the thumb covers the pen: the repeats go on without stepping.
    host().advance_ms(5 * kPageRepeatIntervalMs);
    EXPECT_TRUE(take_notes().empty());
    EXPECT_EQ(pos(bar), 5000);

    // Lifting the stylus sends only TB_ENDTRACK at the reached position, and the capture is
    // released.
    host().stylus_up(pen_x, y);
    run();
    EXPECT_EQ(text_of(scrolls_of(take_notes(), bar)), text_of({{TB_ENDTRACK, 0, 5000}}));
    EXPECT_EQ(GetCapture(), nullptr);
    host().advance_ms(10 * kPageRepeatIntervalMs);  // the timer has stopped
    EXPECT_TRUE(take_notes().empty());
    // The sink is removed before timer_calls is checked and goes out of scope, so the lambda never
    // writes to a destroyed vector.
    plat::trace::set_sink(nullptr);
    EXPECT_TRUE(timer_calls.empty());
}

TEST_F(TrackbarTest, LosingTheCaptureEndsTheAction) {
    // A second window for SetCapture to hand the capture to, taking it away from the trackbar in
    // the middle of an action.
    HWND other = create(WC_STATIC, u"", 0, RECT{0, 0, 10, 10}, 99);
    struct Case {
        const char* name;
        bool on_thumb;
        std::vector<WORD> closing;  // the codes that follow the capture's loss
    };
    const std::vector<Case> cases = {
        {"while dragging the thumb", true, {TB_THUMBPOSITION, TB_ENDTRACK}},
        {"while holding beside the thumb", false, {TB_ENDTRACK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND bar = create_interval_trackbar(4000);
        const RECT thumb = thumb_on_screen(bar);
        const int y = (thumb.top + thumb.bottom) / 2;
        // On the thumb's centre the stylus starts a drag. Twenty pixels right of the thumb it
        // starts page holding instead.
        const int x = c.on_thumb ? (thumb.left + thumb.right) / 2 : thumb.right + 20;
        host().stylus_down(x, y);
        host().stylus_move(x + 5, y);
        run();
        // Drops the notes of the down and the move, so only what the capture's loss causes is
        // compared.
        take_notes();
        SetCapture(other);
        std::vector<WORD> codes;
        for (const Note& note : take_notes()) {
            codes.push_back(note.code);
        }
        EXPECT_EQ(codes, c.closing);
        // A release and a second of time after the loss must produce nothing: the action has ended
        // and any page repeat has stopped.
        host().stylus_up(x + 5, y);
        host().advance_ms(1000);
        EXPECT_TRUE(take_notes().empty()) << "nothing after the action has ended";
        // Gives up the capture `other` took, so the next case starts without it.
        ReleaseCapture();
        DestroyWindow(bar);
    }
}

TEST_F(TrackbarTest, DisabledTrackbarIgnoresTheUserAndKeepsItsPosition) {
    HWND bar = create_interval_trackbar(4000);
    SetFocus(bar);
    EnableWindow(bar, FALSE);
    const RECT thumb = thumb_on_screen(bar);
    const int y = (thumb.top + thumb.bottom) / 2;
    // lParam 1 is a repeat count of one; the disabled trackbar must ignore even a key sent
    // straight to it.
    SendMessage(bar, WM_KEYDOWN, VK_RIGHT, 1);  // even a key sent straight to it
    host().key(VK_END);
    host().tap(thumb.right + 20, y);
    host().stylus_down((thumb.left + thumb.right) / 2, y);
    host().stylus_move(thumb.right + 40, y);
    host().stylus_up(thumb.right + 40, y);
    run();
    // The key, the tap and the drag must all stay silent, leave the position at 4000 and take no
    // capture.
    EXPECT_TRUE(take_notes().empty());
    EXPECT_EQ(pos(bar), 4000);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TrackbarTest, MessagesChangeItSilentlyAndClampThePosition) {
    HWND bar = create(TRACKBAR_CLASS, u"", TBS_BOTH | TBS_AUTOTICKS, RECT{10, 100, 210, 136}, 1);
    // The defaults before any message: line size 1 and range 0..100.
    EXPECT_EQ(SendMessage(bar, TBM_GETLINESIZE, 0, 0), 1) << "the default line size";
    EXPECT_EQ(SendMessage(bar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessage(bar, TBM_GETRANGEMAX, 0, 0), 100);

    struct Step {
        const char* name;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        // For SET messages this is the previous value; TBM_SETPAGESIZE returns 20, the default
        // page, and TBM_SETLINESIZE returns the default line of 1.
        LRESULT result;  // what the message returns
        int pos_after;
    };
    // The rows run in order on one trackbar, so each one starts from the state the row before
    // left. The unnamed row continues the previous one: after SETPOS 7000, lowering the maximum to
    // 6000 pulls the position down to 6000.
    const std::vector<Step> steps = {
        {"tick frequency", TBM_SETTICFREQ, 1000, 0, 0, 0},
        {"page size returns the previous one", TBM_SETPAGESIZE, 0, 1000, 20, 0},
        {"range moves the position in", TBM_SETRANGE, FALSE, MAKELPARAM(2000, 8000), 0, 2000},
        {"a position inside is kept exactly", TBM_SETPOS, TRUE, 2500, 0, 2500},
        {"a position above is clamped", TBM_SETPOS, TRUE, 10000, 0, 8000},
        {"a position below is clamped", TBM_SETPOS, TRUE, 500, 0, 2000},
        {"raising the minimum drags the position", TBM_SETRANGEMIN, TRUE, 3000, 0, 3000},
        {"lowering the maximum drags it too", TBM_SETPOS, TRUE, 7000, 0, 7000},
        {"", TBM_SETRANGEMAX, TRUE, 6000, 0, 6000},
        {"line size returns the previous one", TBM_SETLINESIZE, 0, 5, 1, 6000},
        {"the page size reads back", TBM_GETPAGESIZE, 0, 0, 1000, 6000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(SendMessage(bar, step.message, step.wparam, step.lparam), step.result);
        // Runs the loop after each message so any notification a message posted would be recorded
        // before the final check for silence.
        run();
        EXPECT_EQ(pos(bar), step.pos_after);
    }
    EXPECT_TRUE(take_notes().empty()) << "programmatic changes notify nobody";
    // DLGC_WANTARROWS makes a dialog leave the arrow keys to the trackbar; the dialog tests rely
    // on this when focus stays on the slider.
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(TrackbarTest, BuddyAtTheRightEndIsMovedFlushAndCentred) {
    // The trackbar spans 12..128 across and 92..128 down, a height of 36, so a buddy 20 high is
    // centred at 92 + 8.
    HWND bar = create_interval_trackbar(2000, RECT{12, 92, 128, 128});
    HWND edit =
        create(WC_EDIT, u"", WS_BORDER | ES_READONLY | ES_RIGHT, RECT{135, 100, 184, 120}, 1010);
    HWND other = create(WC_EDIT, u"", WS_BORDER, RECT{0, 0, 30, 10}, 1011);

    // wParam FALSE selects the right end and TRUE the left end. TBM_SETBUDDY returns the buddy it
    // replaces, 0 when there was none.
    EXPECT_EQ(SendMessage(bar, TBM_SETBUDDY, FALSE, reinterpret_cast<LPARAM>(edit)), 0)
        << "no buddy before";
    RECT r{};
    GetWindowRect(edit, &r);
    EXPECT_EQ(r.left, 128) << "flush against the right end";
    EXPECT_EQ(r.right - r.left, 49) << "the buddy keeps its size";
    EXPECT_EQ(r.top, 92 + (36 - 20) / 2) << "centred on the trackbar";
    EXPECT_EQ(SendMessage(bar, TBM_GETBUDDY, FALSE, 0), reinterpret_cast<LRESULT>(edit));
    EXPECT_EQ(SendMessage(bar, TBM_GETBUDDY, TRUE, 0), 0) << "the left end is separate";

    // A second buddy at the right replaces the first and returns it; the left end is the other
    // side.
    EXPECT_EQ(SendMessage(bar, TBM_SETBUDDY, FALSE, reinterpret_cast<LPARAM>(other)),
              reinterpret_cast<LRESULT>(edit));
    // The edit moves to the left end, so its right edge meets the trackbar's left edge at 12.
    EXPECT_EQ(SendMessage(bar, TBM_SETBUDDY, TRUE, reinterpret_cast<LPARAM>(edit)), 0);
    GetWindowRect(edit, &r);
    EXPECT_EQ(r.right, 12) << "flush against the left end";

    // Moving the trackbar takes its buddies along.
    MoveWindow(bar, 40, 150, 100, 36, TRUE);
    // After the move the trackbar's right end is 40 + 100 = 140. `other`, 10 high, is centred at
    // 150 + 13.
    GetWindowRect(other, &r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 150 + (36 - 10) / 2);
    EXPECT_TRUE(take_notes().empty());
}

TEST(TrackbarModelTest, TicksAndPixelsOfTheIntervalRange) {
    plat::controls::TrackbarModel model;
    model.set_range(2000, 8000);
    model.tic_freq = 1000;
    // Ticks run from the minimum in steps of tic_freq. With 2500 the steps give 2000, 4500 and
    // 7000, and the maximum 8000 is appended even though it is off the step.
    EXPECT_EQ(model.ticks(), (std::vector<int>{2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    model.tic_freq = 2500;
    EXPECT_EQ(model.ticks(), (std::vector<int>{2000, 4500, 7000, 8000})) << "the end always";
    model.tic_freq = 0;
    EXPECT_EQ(model.ticks(), (std::vector<int>{2000, 8000}));

    // A 200-by-36 trackbar, the size of the interval bar, whose channel covers 185 pixels for the
    // 6000 positions.
    const plat::controls::TrackbarGeometry g = plat::controls::layout_trackbar(SIZE{200, 36});
    for (const int position : {2000, 2500, 3000, 5432, 7999, 8000}) {
        SCOPED_TRACE(position);
        const int x = g.x_of(model, position);
        // The pixel's position lies within half a pixel's worth of positions.
        EXPECT_LE(std::abs(g.position_at(model, x) - position), 6000 / (2 * 185) + 1);
    }
    EXPECT_EQ(g.x_of(model, 2000), g.channel_left);
    EXPECT_EQ(g.x_of(model, 8000), g.channel_right);
    // Pixels outside the channel clamp to the range's ends instead of extrapolating.
    EXPECT_EQ(g.position_at(model, -50), 2000);
    EXPECT_EQ(g.position_at(model, 500), 8000);

    // Steps never overflow, whatever the sizes.
    model.pos = 7000;
    // 7000 + 2147483647 does not fit in an int. Paging must still clamp to 8000 down and 2000 up,
    // not wrap.
    model.page = 2147483647;
    EXPECT_EQ(model.after(TB_PAGEDOWN), 8000);
    EXPECT_EQ(model.after(TB_PAGEUP), 2000);
}

}  // namespace
}  // namespace controls_test
