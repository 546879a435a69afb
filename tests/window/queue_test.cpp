// Order of the queue: posted messages, paints and timer ticks, and the rules of timers.
#include <gtest/gtest.h>

#include <variant>

#include "tests/window/recorder.h"

namespace window_test {
namespace {

constexpr RECT kFrame{0, 26, 240, 294};

class QueueTest : public ::testing::Test {
protected:
    // Creation and its first paint are run and then cleared, so each test starts with an empty
    // record and nothing invalid.
    QueueTest() {
        win_ = rec_.create("w", WS_OVERLAPPED | WS_VISIBLE, kFrame);
        rec_.host().run_until_idle();
        rec_.clear();
    }

    Recorder rec_;
    HWND win_ = nullptr;
};

TEST_F(QueueTest, PostedMessagesComeFirstThenOnePaintThenTheTick) {
    // Timer id 7 has a 100 ms period; moving the clock to 150 makes its first tick due.
    SetTimer(win_, 7, 100, nullptr);
    rec_.host().elapse_ms(150);  // the tick is due before anything is fetched
    // Two invalidations, the later one asking for erase, merge into one WM_PAINT with an erase.
    InvalidateRect(win_, nullptr, FALSE);
    PostMessage(win_, WM_USER, 1, 0);
    const RECT part{10, 10, 20, 20};
    InvalidateRect(win_, &part, TRUE);
    PostMessage(win_, WM_USER + 1, 2, 0);
    rec_.host().run_until_idle();
    // Expected order: the posted messages in posting order, then the paint, then the due tick,
    // whose wParam is the id 7.
    rec_.expect({{"w", WM_USER, Via::posted, 1},
                 {"w", WM_USER + 1, Via::posted, 2},
                 {"w", WM_PAINT, Via::posted},
                 {"w", WM_ERASEBKGND, Via::sent},
                 {"w", WM_TIMER, Via::posted, 7}});
}

TEST_F(QueueTest, PaintRequestedByTheTickComesBeforeTheNextTick) {
    SetTimer(win_, 1, 100, nullptr);
    rec_.on(win_, [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return std::nullopt;
    });
    // Covers ticks at 100 and 200. Each tick invalidates, and its paint must come before the next
    // tick.
    rec_.host().advance_ms(200);
    rec_.expect({{"w", WM_TIMER}, {"w", WM_PAINT}, {"w", WM_TIMER}, {"w", WM_PAINT}},
                {WM_TIMER, WM_PAINT});
}

TEST_F(QueueTest, PeekWithoutRemovingLeavesTheMessage) {
    PostMessage(win_, WM_USER, 5, 0);
    MSG msg{};
    // PM_NOREMOVE returns WM_USER and leaves it queued; PM_REMOVE then takes it, and the queue is
    // left empty.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
    PostMessage(win_, WM_USER, 0, 0);
    // Destroying the window drops the message already posted to it, and later posts to it fail.
    DestroyWindow(win_);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessage(win_, WM_USER, 0, 0));
}

TEST_F(QueueTest, QuitEndsGetMessageAfterThePostedMessages) {
    PostMessage(win_, WM_USER, 0, 0);
    // Exit code 3 goes in WM_QUIT's wParam. It comes after the earlier WM_USER, and GetMessage
    // returns FALSE for it.
    PostQuitMessage(3);
    MSG msg{};
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, IdleHookRunsOnceEachTimeTheQueueEmpties) {
    int idles = 0;
    plat::window::set_idle_hook([&] { ++idles; });
    PostMessage(win_, WM_USER, 0, 0);
    // GetMessage runs the hook once when the queue empties, then waits (a host step posts).
    rec_.host().add_step([&](plat::host::HeadlessHost&) { PostMessage(win_, WM_USER + 1, 0, 0); });
    MSG msg{};
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    // WM_USER was already queued, so the hook has not run yet.
    EXPECT_EQ(idles, 0);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    // The second call found the queue empty: the hook ran once, and then the step's post arrived.
    EXPECT_EQ(idles, 1);
    plat::window::set_idle_hook(nullptr);
}

// ---- Timers: scripts of calls and the times at which the ticks arrive ----

struct Set {
    UINT_PTR id;
    UINT ms;
    // SetTimer with a window returns the id it was given.
    UINT_PTR expected_result;
};
struct Kill {
    UINT_PTR id;
    // FALSE is expected for an id that has no timer.
    BOOL expected_result;
};
struct Advance {
    // advance_ms dispatches ticks as they fall due within this span.
    std::uint64_t ms;
};
// The next tick's handler takes this long.
struct SlowHandler {
    std::uint64_t ms;
};
using TimerStep = std::variant<Set, Kill, Advance, SlowHandler>;

struct TimerCase {
    const char* name;
    std::vector<TimerStep> steps;
    std::vector<std::pair<std::uint64_t, UINT_PTR>> ticks;  // (time, id)
};

class TimerTest : public QueueTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, TicksArriveAsScripted) {
    // Each tick is recorded as (GetTickCount at dispatch, id); the scripts' expected times count
    // from 0.
    std::vector<std::pair<std::uint64_t, UINT_PTR>> ticks;
    std::uint64_t handler_ms = 0;
    rec_.on(win_, [&](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            ticks.emplace_back(GetTickCount(), wparam);
            // Moving the clock inside the handler stands for a slow handler; handler_ms is then
            // zeroed so that only one tick is slow.
            rec_.host().elapse_ms(handler_ms);
            handler_ms = 0;
        }
        return std::nullopt;
    });
    // Steps run in order. A SlowHandler step only arms handler_ms for the next tick.
    for (const TimerStep& step : GetParam().steps) {
        if (const auto* set = std::get_if<Set>(&step)) {
            EXPECT_EQ(SetTimer(win_, set->id, set->ms, nullptr), set->expected_result);
        } else if (const auto* kill = std::get_if<Kill>(&step)) {
            EXPECT_EQ(KillTimer(win_, kill->id), kill->expected_result);
        } else if (const auto* advance = std::get_if<Advance>(&step)) {
            rec_.host().advance_ms(advance->ms);
        } else {
            handler_ms = std::get<SlowHandler>(step).ms;
        }
    }
    EXPECT_EQ(ticks, GetParam().ticks);
}

// Restarting id 3 at 50 moves its deadline to 150: no tick by 140, then one at 150. Resetting id 1
// to 300 at 100 gives ticks at 400 and 700. With periods 300 and 200, both fall due at 600, and
// timer 1 goes first.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTest,
    ::testing::Values(TimerCase{"EachPeriodOnTime",
                                {Set{1, 2000, 1}, Advance{6000}},
                                {{2000, 1}, {4000, 1}, {6000, 1}}},
                      TimerCase{"TicksDoNotPileUpBehindASlowHandler",
                                {Set{1, 100, 1}, SlowHandler{5000}, Advance{5250}},
                                // The tick at 100 takes until 5100: one tick then, not fifty, and
                                // the period starts again from there.
                                {{100, 1}, {5100, 1}, {5200, 1}}},
                      TimerCase{"NoTickAfterKillTimer",
                                {Set{1, 100, 1}, Advance{250}, Kill{1, TRUE}, Advance{1000}},
                                {{100, 1}, {200, 1}}},
                      TimerCase{
                          "SetTimerAgainRestartsThePeriodAndReturnsTheId",
                          {Set{3, 100, 3}, Advance{50}, Set{3, 100, 3}, Advance{90}, Advance{10}},
                          {{150, 3}}},
                      TimerCase{"SetTimerAgainTakesTheNewPeriod",
                                {Set{1, 100, 1}, Advance{100}, Set{1, 300, 1}, Advance{600}},
                                {{100, 1}, {400, 1}, {700, 1}}},
                      TimerCase{"KillTimerOfAnUnknownIdFailsAndChangesNothing",
                                {Kill{9, FALSE}, Set{1, 100, 1}, Kill{2, FALSE}, Advance{100}},
                                {{100, 1}}},
                      TimerCase{"TwoTimersInDeadlineOrder",
                                {Set{1, 300, 1}, Set{2, 200, 2}, Advance{600}},
                                // Equal deadlines go in the order the timers were made.
                                {{200, 2}, {300, 1}, {400, 2}, {600, 1}, {600, 2}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(QueueTest, TimersDieWithTheirWindowAndRefuseADeadOne) {
    // Destroying the window must remove its timer, and SetTimer on the dead handle returns 0.
    SetTimer(win_, 1, 100, nullptr);
    DestroyWindow(win_);
    EXPECT_FALSE(plat::window::next_timer_due_ms().has_value());
    EXPECT_EQ(SetTimer(win_, 1, 100, nullptr), 0u);
}

TEST_F(QueueTest, TimerCallbackIsCalledByDispatch) {
    // Static because SetTimer takes a plain function pointer, and a lambda converts to one only
    // without captures.
    static int calls = 0;
    calls = 0;
    // With a null window and id 0, SetTimer makes up a nonzero id. In 250 ms the callback runs at
    // 100 and 200.
    const UINT_PTR id = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    EXPECT_NE(id, 0u);
    rec_.host().advance_ms(250);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

// Whether the program runs by itself (what keeps a desktop's screen awake) follows the program's
// own timers only, and a modal loop counts as waiting on the person.
TEST_F(QueueTest, OnlyTheProgramsOwnTimerOutsideAModalLoopMeansItRunsByItself) {
    using plat::window::program_runs_by_itself;
    EXPECT_FALSE(program_runs_by_itself()) << "no timer";

    // A timer set this way is not counted by program_runs_by_itself.
    plat::window::set_timer_untraced(win_, 9, 100);
    EXPECT_FALSE(program_runs_by_itself()) << "the platform's own timer";

    SetTimer(win_, 1, 2000, nullptr);
    EXPECT_TRUE(program_runs_by_itself());
    {
        // Each ModalLoop counts while the object lives, nested ones included.
        const plat::window::ModalLoop dialog;
        EXPECT_FALSE(program_runs_by_itself()) << "in a modal loop";
        {
            const plat::window::ModalLoop box_over_it;
            EXPECT_FALSE(program_runs_by_itself()) << "in a modal loop inside another";
        }
        EXPECT_FALSE(program_runs_by_itself()) << "still in the outer loop";
    }
    EXPECT_TRUE(program_runs_by_itself()) << "after the modal loop";

    // Two ticks of the 2000 ms timer pass without changing the answer.
    rec_.host().advance_ms(4100);  // ticking changes nothing
    EXPECT_TRUE(program_runs_by_itself());

    KillTimer(win_, 1);
    EXPECT_FALSE(program_runs_by_itself()) << "stopped";

    SetTimer(win_, 1, 2000, nullptr);
    // Destroying the window takes its timer with it.
    DestroyWindow(win_);
    EXPECT_FALSE(program_runs_by_itself()) << "the timer died with its window";
}

TEST_F(QueueTest, AResetInsideAModalLoopLeavesNoLoopCountedAfterIt) {
    {
        const plat::window::ModalLoop loop;
        // Resets while a ModalLoop is alive. When the loop ends, it must not stay counted, or
        // program_runs_by_itself would remain false.
        plat::window::reset();
    }
    // A thread timer: the reset took the window and its class.
    EXPECT_NE(SetTimer(nullptr, 0, 2000, nullptr), 0u);
    // A thread timer outside any modal loop counts as the program running by itself.
    EXPECT_TRUE(plat::window::program_runs_by_itself());
}

}  // namespace
}  // namespace window_test
