// The whole program through vistarelle-sim: start-up from the store, full screen, zoom, pan,
// slide stepping, the context menu, the warning screen, the Settings sheet and the Exit key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/sim_runner.h"

namespace e2e {
namespace {

// Three formats and sizes; c.gif at 600 x 600 is larger than the screen, which the pan cases rely
// on.
const std::vector<PictureFile> kThreeSlides = {
    {"a.jpg", 333, 250}, {"b.png", 120, 90}, {"c.gif", 600, 600}};

// Each test's name also names its show folder, so tests never share files.
std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// With no profile the simulator gets no --profile argument, so the defaults show: full screen,
// auto loop, fitted display and a 2000 ms timer.
TEST(Startup, EmptyStoreStartsFullScreenFittedWithTheTwoSecondTimer) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides, std::string("Three Pictures"));
    // Dumps at 0, 2000 and 3999 ms of script time: the second comes right at the first tick, the
    // third just before the next one.
    const SimRun run = RunSim(show, "dump\nwait 2000\ndump\nwait 1999\ndump\n", std::nullopt);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(run.dumps.size(), 3u);
    const std::string& start = run.dumps[0];
    EXPECT_EQ(Field(start, "caption"), "\"Three Pictures\"");
    EXPECT_EQ(Field(start, "slides"), "3");
    EXPECT_EQ(Field(start, "full_screen"), "1");
    EXPECT_EQ(Field(start, "auto_loop"), "1");
    EXPECT_EQ(Field(start, "display_mode"), "1");
    EXPECT_EQ(Field(start, "play_mode"), "0");
    EXPECT_EQ(Field(start, "timer"), "2000");
    // The frame spans the whole 240 x 320 screen; windowed frames below are [0,26,240,294].
    EXPECT_EQ(Field(start, "frame"), "[0,0,240,320]");
    EXPECT_EQ(Field(start, "client"), "[240,320]");
    EXPECT_EQ(Field(start, "command_bar"), "false");
    EXPECT_EQ(Field(start, "task_bar"), "false");
    EXPECT_EQ(Field(start, "scroll_size"), "[100,100]");
    EXPECT_EQ(Field(start, "picture"), "[333,250]");
    // Fit to screen: the whole picture over the whole screen, one copy per paint.
    const auto blits = Calls(run, "StretchBlt");
    ASSERT_FALSE(blits.empty());
    // The fitted paint stretches the full 333 x 250 source onto the full 240 x 320 destination, so
    // the aspect ratio is not kept.
    EXPECT_EQ(blits[0], "x=0, y=0, w=240, h=320, sx=0, sy=0, sw=333, sh=250, rop=0x00CC0020");
    // One tick at 2000 ms, the next not before 4000.
    EXPECT_EQ(Field(run.dumps[1], "current"), "1");
    EXPECT_EQ(Field(run.dumps[2], "current"), "1");
    // The stored settings are only read at start.
    EXPECT_TRUE(Calls(run, "WriteProfileInt").empty());
}

// Values below 2000 and above 8000 are clamped to those bounds, 5000 is kept, and both -7 and
// 4294967295 end up at 2000. The stored text is then read back to show that clamping changed only
// the value in use.
TEST(Startup, StoredIntervalIsClampedOnReadingOnly) {
    struct Case {
        const char* stored;
        const char* used;
    };
    const Case cases[] = {{"1500", "2000"},
                          {"9000", "8000"},
                          {"5000", "5000"},
                          {"-7", "2000"},
                          {"4294967295", "2000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ShowFolder show(TestName());
        show.Make(kThreeSlides);
        const auto profile = show.Profile({std::string("Interval=") + c.stored});
        const SimRun run = RunSim(show, "dump\n", profile);
        ASSERT_EQ(run.exit_code, 0) << run.errors;
        ASSERT_EQ(run.dumps.size(), 1u);
        EXPECT_EQ(Field(run.dumps[0], "interval"), c.used);
        EXPECT_EQ(Field(run.dumps[0], "timer"), c.used);
        EXPECT_NE(show.ReadProfile().find(std::string("Interval=") + c.stored), std::string::npos);
    }
}

// A timer runs only when full screen and auto loop are both on; a stored Full Screen of 2 acts
// here like full screen.
TEST(Startup, FullScreenAndAutoLoopDecideTheTimer) {
    struct Case {
        const char* fullScreen;
        const char* autoLoop;
        const char* frame;
        const char* timer;
    };
    const Case cases[] = {{"0", "1", "[0,26,240,294]", "null"},
                          {"1", "0", "[0,0,240,320]", "null"},
                          {"2", "1", "[0,0,240,320]", "2000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fullScreen) + "/" + c.autoLoop);
        ShowFolder show(TestName());
        show.Make(kThreeSlides);
        const auto profile = show.Profile(
            {std::string("Full Screen=") + c.fullScreen, std::string("Auto Loop=") + c.autoLoop});
        const SimRun run = RunSim(show, "dump\n", profile);
        ASSERT_EQ(run.dumps.size(), 1u) << run.errors;
        EXPECT_EQ(Field(run.dumps[0], "frame"), c.frame);
        EXPECT_EQ(Field(run.dumps[0], "timer"), c.timer);
    }
}

TEST(FullScreen, CommandEntersAndLeavesWithTheDeviceRectangles) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun run =
        RunSim(show, "dump\ncommand ID_FULL_SCREEN\ndump\ncommand ID_FULL_SCREEN\ndump\n", profile);
    ASSERT_EQ(run.dumps.size(), 3u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "frame"), "[0,26,240,294]");
    // The windowed client is 240 x 255 inside a 268-pixel-high frame.
    EXPECT_EQ(Field(run.dumps[0], "client"), "[240,255]");  // a horizontal bar only
    EXPECT_EQ(Field(run.dumps[1], "frame"), "[0,0,240,320]");
    EXPECT_EQ(Field(run.dumps[1], "command_bar"), "false");
    EXPECT_EQ(Field(run.dumps[1], "task_bar"), "false");
    EXPECT_EQ(Field(run.dumps[1], "timer"), "2000");
    EXPECT_EQ(Field(run.dumps[1], "scroll_size"), "[100,100]");
    EXPECT_EQ(Field(run.dumps[2], "frame"), "[0,26,240,294]");
    EXPECT_EQ(Field(run.dumps[2], "command_bar"), "true");
    EXPECT_EQ(Field(run.dumps[2], "task_bar"), "true");
    EXPECT_EQ(Field(run.dumps[2], "timer"), "null");
    EXPECT_EQ(Field(run.dumps[2], "scroll_size"), "[333,250]");

    // Each flip is stored before the frame moves.
    std::vector<std::string> order;
    // Only these two calls are ordered; the spaces around MoveWindow keep other text containing
    // that word out of the list.
    for (const std::string& line : run.trace) {
        if (line.find("WriteProfileInt") != std::string::npos) {
            order.push_back("store");
        } else if (line.find(" MoveWindow ") != std::string::npos) {
            order.push_back("move");
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"store", "move", "store", "move"}));
    const auto moves = Calls(run, "MoveWindow");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NE(moves[0].find("x=0, y=0, w=240, h=320"), std::string::npos) << moves[0];
    // y=26 and h=268 are the windowed frame [0,26,240,294] as position and size.
    EXPECT_NE(moves[1].find("x=0, y=26, w=240, h=268"), std::string::npos) << moves[1];
    EXPECT_NE(show.ReadProfile().find("Full Screen=0"), std::string::npos);
}

// Fourteen steps down and a hundred up both run past the bounds, and the dumps show where zoom
// stops: 10 and 1000.
TEST(Zoom, StepsStopAtTheBoundsAndSetTheScrollSizes) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const auto profile = show.Profile({"Full Screen=0"});
    std::string script;
    for (int i = 0; i < 5; ++i) {
        script += "command ID_ZOOM_IN\n";
    }
    script += "dump\n";
    for (int i = 0; i < 14; ++i) {
        script += "key down\n";
    }
    script += "dump\n";
    for (int i = 0; i < 100; ++i) {
        script += "key up\n";
    }
    script += "dump\ncommand ID_ORIGINAL_SIZE\ndump\n";
    const SimRun run = RunSim(show, script, profile);
    ASSERT_EQ(run.dumps.size(), 4u) << run.errors;
    const struct {
        const char* zoom;
        const char* scrollSize;
    } expected[] = {
        {"150", "[499,375]"}, {"10", "[33,25]"}, {"1000", "[3330,2500]"}, {"100", "[333,250]"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Field(run.dumps[i], "zoom"), expected[i].zoom) << i;
        EXPECT_EQ(Field(run.dumps[i], "scroll_size"), expected[i].scrollSize) << i;
    }
}

// Cases that are a script and the fields its dumps must show.
struct ExpectedField {
    // An index into run.dumps, in the order of the script's dump steps.
    std::size_t dump;
    const char* field;
    const char* value;
};

struct ScriptCase {
    const char* name;
    std::vector<PictureFile> pictures;
    std::vector<std::string> profile;
    const char* script;
    std::size_t dumps;
    std::vector<ExpectedField> expected;
};

// Each case gets a folder named after it and a fresh profile with only its listed entries.
TEST(ScriptCases, EachScriptLeavesItsFields) {
    // Auto Loop=0 alone leaves the default full-screen fitted view, where up and down leave zoom
    // at 100. Left from slide 0 wraps to 2. Play Mode=1 steps backwards on each 3000 ms tick: 0 to
    // 2 to 1. In the drag, the stylus goes 20 left and 5 up, giving scroll [20,5], then clamps at
    // the limits; after the stylus is lifted a move does not pan. The 500 x 100 picture overflows
    // only horizontally, so only x follows the 50-pixel drag.
    const ScriptCase cases[] = {
        {"zoom_keys_ignored_while_fitted",
         kThreeSlides,
         {"Auto Loop=0"},
         "key up\nkey up\nkey right\ndump\n",
         1,
         {{0, "zoom", "100"}, {0, "current", "1"}}},
        {"next_and_prev_wrap_at_both_ends",
         kThreeSlides,
         {"Full Screen=0"},
         "key left\ndump\nkey right\ndump\ncommand ID_NEXT\ndump\ncommand ID_PREV\n"
         "command ID_PREV\ndump\n",
         4,
         {{0, "current", "2"},
          {0, "picture", "[600,600]"},
          {1, "current", "0"},
          {2, "current", "1"},
          {2, "scroll_size", "[120,90]"},
          {3, "current", "2"}}},
        {"backward_play_mode_steps_back_on_each_tick",
         kThreeSlides,
         {"Play Mode=1", "Interval=3000"},
         "wait 3000\ndump\nwait 3000\ndump\n",
         2,
         {{0, "current", "2"}, {1, "current", "1"}}},
        // Slide 2 is 600 x 600 in a 227 x 255 client (the frame's client starts at y 26):
        // limits (373, 345). Without the capture a move does not pan.
        {"drag_follows_the_stylus_within_the_scroll_limits",
         kThreeSlides,
         {"Full Screen=0"},
         "key left\ndown 100 126\nmove 90 126\nmove 80 121\ndump\nmove -500 -500\ndump\n"
         "move 2000 2000\ndump\nup 2000 2000\ndump\nmove 0 0\ndump\n",
         5,
         {{0, "scroll", "[20,5]"},
          {0, "capture", "true"},
          {1, "scroll", "[373,345]"},
          {2, "scroll", "[0,0]"},
          {3, "capture", "false"},
          {4, "scroll", "[0,0]"}}},
        {"axis_that_fits_keeps_its_position",
         {{"wide.png", 500, 100}},
         {"Full Screen=0"},
         "down 100 100\nmove 50 50\nup 50 50\ndump\n",
         1,
         {{0, "overflow", "[true,false]"}, {0, "scroll", "[50,0]"}}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowFolder show(c.name);
        show.Make(c.pictures);
        const SimRun run = RunSim(show, c.script, show.Profile(c.profile));
        ASSERT_EQ(run.dumps.size(), c.dumps) << run.errors;
        for (const ExpectedField& e : c.expected) {
            // A missing field reads as "<missing>", so a key absent from a dump fails with a
            // readable value.
            EXPECT_EQ(Field(run.dumps[e.dump], e.field), e.value)
                << "dump " << e.dump << ", " << e.field;
        }
    }
}

// With one slide, Next reloads the same picture, which costs a second decode and sets zoom back to
// 100.
TEST(Stepping, OneSlideShowsItselfAgainAtZoomOneHundred) {
    ShowFolder show(TestName());
    show.Make({{"only.bmp", 50, 40}});
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun run = RunSim(show, "command ID_ZOOM_IN\ncommand ID_NEXT\ndump\n", profile);
    ASSERT_EQ(run.dumps.size(), 1u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "current"), "0");
    EXPECT_EQ(Field(run.dumps[0], "zoom"), "100");
    EXPECT_EQ(Calls(run, "DecompressImageIndirect").size(), 2u);
}

// Without Full Screen in the profile the viewer starts full screen; after 200 ms of holding the
// gesture is pending, after 600 ms the menu is open, and the tap on "Next" moves to slide 1.
TEST(ContextMenu, TapAndHoldInFullScreenOpensItAndItsCommandsReachTheView) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const auto profile = show.Profile({"Auto Loop=0"});
    // The menu opens at the stylus point, kept on the screen; "Next" is its third item.
    const SimRun run = RunSim(show,
                              "down 30 200\nwait 200\ndump\nwait 400\ndump\n"
                              "tap 60 195\nup 30 200\ndump\n",
                              profile);
    ASSERT_EQ(run.dumps.size(), 3u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "modal"), "\"gesture\"");
    EXPECT_EQ(Field(run.dumps[1], "modal"), "\"menu\"");
    EXPECT_EQ(Field(run.dumps[2], "modal"), "null");
    EXPECT_EQ(Field(run.dumps[2], "current"), "1");
    EXPECT_EQ(Field(run.dumps[2], "capture"), "false");
    const auto tracked = Calls(run, "TrackPopupMenu");
    ASSERT_EQ(tracked.size(), 1u);
    // The menu's position is the stylus point of the hold, not the later tap.
    EXPECT_NE(tracked[0].find("x=30, y=200"), std::string::npos) << tracked[0];
}

// Windowed, the same 800 ms hold keeps the capture for panning and no menu is tracked.
TEST(ContextMenu, WindowedHoldTakesTheCaptureAndShowsNoMenu) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun run = RunSim(show, "down 30 200\nwait 800\ndump\nup 30 200\n", profile);
    ASSERT_EQ(run.dumps.size(), 1u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "modal"), "null");
    EXPECT_EQ(Field(run.dumps[0], "capture"), "true");
    EXPECT_TRUE(Calls(run, "TrackPopupMenu").empty());
}

// With a spoilt signature the title is still shown but no slide is accepted, so nothing is
// decoded; the warning text is drawn instead of a stretched picture.
TEST(Warning, BadListShowsTheWarningAndStillTheTitle) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides, std::string("Spoilt Show"), /*spoil_signature=*/true);
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun run = RunSim(show, "dump\nkey right\ndump\n", profile);
    ASSERT_EQ(run.dumps.size(), 2u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "caption"), "\"Spoilt Show\"");
    EXPECT_EQ(Field(run.dumps[0], "config_altered"), "true");
    EXPECT_EQ(Field(run.dumps[0], "slides"), "0");
    EXPECT_EQ(Field(run.dumps[0], "picture"), "null");
    EXPECT_EQ(Field(run.dumps[1], "current"), "1");
    EXPECT_TRUE(Calls(run, "DecompressImageIndirect").empty());
    const auto blits = Calls(run, "BitBlt");
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(blits[0], "x=120, y=134, w=240, h=268, sx=0, sy=0, rop=0x00CC0020");
    const auto texts = Calls(run, "DrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("Please do NOT alter configuration!\\r\\n"), std::string::npos);
    EXPECT_NE(texts[0].find("format=256"), std::string::npos);
    EXPECT_TRUE(Calls(run, "StretchBlt").empty());
}

// Without a list, the caption falls back to the program name; full_screen reads 0, yet the frame
// covers the screen with the bar hidden, and a 2000 ms timer runs while current stays 0 after 5000
// ms.
TEST(Warning, MissingListKeepsFullScreenAndAHarmlessTimer) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    std::filesystem::remove(show.path() / "Vistarelle.INI");
    const SimRun run = RunSim(show, "dump\nwait 5000\ndump\n", std::nullopt);
    ASSERT_EQ(run.dumps.size(), 2u) << run.errors;
    for (const std::string& dump : run.dumps) {
        EXPECT_EQ(Field(dump, "caption"), "\"Vistarelle\"");
        EXPECT_EQ(Field(dump, "full_screen"), "0");
        EXPECT_EQ(Field(dump, "auto_loop"), "0");
        EXPECT_EQ(Field(dump, "frame"), "[0,0,240,320]");
        EXPECT_EQ(Field(dump, "command_bar"), "false");
        EXPECT_EQ(Field(dump, "timer"), "2000");
        EXPECT_EQ(Field(dump, "current"), "0");
        EXPECT_EQ(Field(dump, "scroll_size"), "[0,0]");
    }
}

// Cancel must leave the store byte for byte as written; OK with "Full Screen" ticked stores five
// entries, including Play Mode as -1, and the viewer applies them at once.
TEST(Settings, PageOkStoresAndTheViewerAppliesWhileCancelChangesNothing) {
    // "Full Screen" at (18, 44), "&OK" at (55, 233), "&Cancel" at (166, 233) on the page.
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const auto profile = show.Profile({"Full Screen=0", "Interval=2500", "Play Mode=5"});
    const SimRun cancelled =
        RunSim(show, "command ID_SETTINGS\ndump\ntap 18 44\ntap 166 233\ndump\n", profile);
    ASSERT_EQ(cancelled.dumps.size(), 2u) << cancelled.errors;
    EXPECT_EQ(Field(cancelled.dumps[0], "modal"), "\"sheet\"");
    EXPECT_EQ(Field(cancelled.dumps[1], "modal"), "null");
    EXPECT_EQ(Field(cancelled.dumps[1], "full_screen"), "0");
    EXPECT_EQ(show.ReadProfile(), "[MirekoSettings]\nFull Screen=0\nInterval=2500\nPlay Mode=5\n");

    // The same profile file is reused, which is sound only because the cancelled run left it
    // unchanged.
    const SimRun confirmed =
        RunSim(show, "command ID_SETTINGS\ntap 18 44\ntap 55 233\ndump\n", profile);
    ASSERT_EQ(confirmed.dumps.size(), 1u) << confirmed.errors;
    EXPECT_EQ(Field(confirmed.dumps[0], "full_screen"), "1");
    EXPECT_EQ(Field(confirmed.dumps[0], "frame"), "[0,0,240,320]");
    EXPECT_EQ(Field(confirmed.dumps[0], "play_mode"), "-1");
    EXPECT_EQ(Field(confirmed.dumps[0], "timer"), "2500");
    const std::string stored = show.ReadProfile();
    for (const char* entry :
         {"Full Screen=1", "Auto Loop=1", "Interval=2500", "Display Mode=1", "Play Mode=-1"}) {
        EXPECT_NE(stored.find(entry), std::string::npos) << entry << " in " << stored;
    }
}

// Ctrl+Q ends the program before the second dump, so exactly one dump is printed and the exit code
// is 0.
TEST(Exit, CtrlQEndsTheProgram) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const SimRun run = RunSim(show, "dump\nkey ctrl+q\ndump\n", std::nullopt);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.dumps.size(), 1u);
}

TEST(Script, UnknownStepIsRefusedWithItsLine) {
    ShowFolder show(TestName());
    show.Make(kThreeSlides);
    const SimRun run = RunSim(show, "# a comment\n\ndump\njump 3\n", std::nullopt, 2);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.dumps.empty());
    EXPECT_NE(run.errors.find("line 4"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace e2e
