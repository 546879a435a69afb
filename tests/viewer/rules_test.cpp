// The viewer's and the Configuration page's pure decisions, each as a table of cases.
#include <gtest/gtest.h>

#include "platform/window/messages.h"
#include "settings/config_rules.h"
#include "viewer/slide_rules.h"
#include "viewer/view_geometry.h"

namespace {

TEST(SlideStepping, WrapsOnlyOnExactEnds) {
    struct Case {
        int current;
        int count;
        int next;
        int prev;
    };
    // Next wraps to 0 only when current is exactly count-1, and Prev wraps to count-1 only when
    // current is exactly 0. Otherwise they add or subtract one. So with count 0, Prev from 0 gives
    // -1 and Next from -1 gives 0.
    const Case cases[] = {
        {0, 5, 1, 4},    // first slide: Prev goes to the last
        {4, 5, 0, 3},    // last slide: Next goes to the first
        {2, 5, 3, 1},    // middle
        {0, 1, 0, 0},    // one slide: both show it again
        {0, 0, 1, -1},   // empty list: Next never wraps, Prev goes negative
        {3, 0, 4, 2},    //   ... and keeps going
        {-1, 0, 0, -2},  //   ... through 0 on the way up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " of " << c.count);
        EXPECT_EQ(NextSlideIndex(c.current, c.count), c.next);
        EXPECT_EQ(PrevSlideIndex(c.current, c.count), c.prev);
    }
}

// Play mode 0 looks forwards and 1 backwards. Any other mode falls back to the Next direction. -1
// means no other slide exists to prepare.
TEST(SlideStepping, TheLikelyNextSlideFollowsTheShowsDirection) {
    const struct {
        int current, count, play_mode, likely;
    } cases[] = {
        {0, 3, 0, 1},  {2, 3, 0, 0},   // forwards, wrapping at the end
        {0, 3, 1, 2},  {2, 3, 1, 1},   // play mode 1: backwards
        {1, 3, 2, 2},  {1, 3, -1, 2},  // a play mode that steps nowhere: Next is likelier
        {0, 1, 0, -1}, {0, 1, 1, -1},  // one slide: already shown, nothing ahead
        {0, 0, 0, -1},                 // none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LikelyNextSlideIndex(c.current, c.count, c.play_mode), c.likely)
            << c.current << " of " << c.count << ", play mode " << c.play_mode;
    }
}

TEST(SlideShowTimer, RunsOnlyWithFullScreenAndAutoLoop) {
    struct Case {
        int fullScreen;
        int autoLoop;
        bool runs;
    };
    // The case {2, -1} runs, so any nonzero value counts for both flags here, unlike the
    // Configuration page rule below.
    const Case cases[] = {{1, 1, true}, {2, -1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SlideShowTimerRuns(c.fullScreen, c.autoLoop), c.runs)
            << c.fullScreen << ", " << c.autoLoop;
    }
}

TEST(SlideShowTimer, TickStepsByPlayModeOnlyInFullScreen) {
    struct Case {
        int fullScreen;
        int playMode;
        SlideStep step;
    };
    // Any nonzero full-screen value counts, as {5, 1} shows. Play modes other than 0 and 1 give no
    // step even in full screen.
    const Case cases[] = {
        {1, 0, SlideStep::next},  {1, 1, SlideStep::prev}, {5, 1, SlideStep::prev},
        {1, -1, SlideStep::none}, {1, 2, SlideStep::none}, {0, 0, SlideStep::none},
        {0, 1, SlideStep::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickStep(c.fullScreen, c.playMode), c.step) << c.fullScreen << ", " << c.playMode;
    }
}

TEST(Keys, ArrowsStepAndZoomUnlessFitToScreen) {
    struct Case {
        UINT key;
        int fullScreen;
        int displayMode;
        KeyCommand command;
    };
    // Up and Down are dropped only when fit to screen, that is full screen with display mode 1.
    // Left and Right always step, and other keys such as Return or N give nothing.
    const Case cases[] = {
        {VK_LEFT, 0, 1, KeyCommand::prev},   {VK_RIGHT, 0, 1, KeyCommand::next},
        {VK_UP, 0, 1, KeyCommand::zoom_in},  {VK_DOWN, 0, 1, KeyCommand::zoom_out},
        {VK_LEFT, 1, 1, KeyCommand::prev},   {VK_RIGHT, 1, 1, KeyCommand::next},
        {VK_UP, 1, 1, KeyCommand::none},     {VK_DOWN, 1, 1, KeyCommand::none},
        {VK_UP, 1, 0, KeyCommand::zoom_in},  {VK_DOWN, 1, 2, KeyCommand::zoom_out},
        {VK_RETURN, 0, 0, KeyCommand::none}, {'N', 1, 0, KeyCommand::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyDownCommand(c.key, c.fullScreen, c.displayMode), c.command)
            << "key " << c.key << " full screen " << c.fullScreen << " mode " << c.displayMode;
    }
}

TEST(FitToScreen, NeedsFullScreenAndDisplayModeExactlyOne) {
    EXPECT_TRUE(IsFitToScreen(1, 1));
    EXPECT_TRUE(IsFitToScreen(2, 1));
    EXPECT_FALSE(IsFitToScreen(0, 1));
    EXPECT_FALSE(IsFitToScreen(1, 2));
    EXPECT_FALSE(IsFitToScreen(1, 0));
}

// Width times zoom is formed first, then divided by 100. So 333 at 150% is 49950 / 100 = 499, and
// at 10% it is 33. The third case needs the 10,000,000 product to survive without overflow.
TEST(Geometry, ZoomedSizeTruncatesAfterTheProduct) {
    EXPECT_EQ(ZoomedSize(150, 333, 250), CSize(499, 375));
    EXPECT_EQ(ZoomedSize(10, 333, 250), CSize(33, 25));
    EXPECT_EQ(ZoomedSize(1000, 10000, 10000), CSize(100000, 100000));
    EXPECT_EQ(ZoomedSize(100, 0, 0), CSize(0, 0));
}

TEST(Geometry, ZoomedCopyCentresSmallPicturesAndScrollsLargeOnes) {
    struct Case {
        const char* what;
        int zoom, width, height;
        CSize client;
        CPoint scroll;
        PictureCopy copy;
    };
    // 240x268 is the client of the frame placed at (0,26)-(240,294) in the window tests.
    const CSize client(240, 268);
    // At 100%, 200x150 centres at (240-200)/2 = 20 and (268-150)/2 = 59. At 200%, the source is
    // the client halved, 120x134, and scroll (100, 50) halves to source (50, 25). At 30%, 301
    // becomes 90 and centres at 75, while the source extent is 240*100/30 = 800.
    const Case cases[] = {
        {"smaller on both axes",
         100,
         200,
         150,
         client,
         {0, 0},
         {{20, 59}, {240, 268}, {0, 0}, {240, 268}}},
        {"zoomed in and scrolled",
         200,
         300,
         400,
         client,
         {100, 50},
         {{0, 0}, {240, 268}, {50, 25}, {120, 134}}},
        {"zoomed out", 30, 301, 101, client, {0, 0}, {{75, 119}, {240, 268}, {0, 0}, {800, 893}}},
        {"odd margin rounds toward zero",
         100,
         199,
         268,
         client,
         {0, 0},
         {{20, 0}, {240, 268}, {0, 0}, {240, 268}}},
        {"one pixel too wide is not centred",
         100,
         241,
         10,
         client,
         {1, 0},
         {{0, 129}, {240, 268}, {1, 0}, {240, 268}}},
        {"exactly as wide",
         100,
         240,
         10,
         client,
         {0, 0},
         {{0, 129}, {240, 268}, {0, 0}, {240, 268}}},
    };
    // All four rectangles are compared separately, so a failure names the one that is wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureCopy got = ZoomedCopy(c.zoom, c.width, c.height, c.client, c.scroll);
        EXPECT_EQ(got.dest, c.copy.dest);
        EXPECT_EQ(got.destExtent, c.copy.destExtent);
        EXPECT_EQ(got.src, c.copy.src);
        EXPECT_EQ(got.srcExtent, c.copy.srcExtent);
    }
}

// The whole picture is the source and the whole client the destination, with no aspect ratio kept:
// 640x480 goes onto 240x320.
TEST(Geometry, FitCopyStretchesTheWholePictureOverTheClient) {
    EXPECT_EQ(FitCopy(640, 480, CSize(240, 320)),
              (PictureCopy{{0, 0}, {240, 320}, {0, 0}, {640, 480}}));
}

TEST(Geometry, OverflowIsStrictlyLargerPerAxis) {
    struct Case {
        int zoom, width, height;
        Overflow overflow;
    };
    const CSize client(240, 268);
    // 200% of 130 is 260 > 240, which overflows. 10% of 2400 is exactly 240, which does not.
    const Case cases[] = {
        {100, 240, 268, {false, false}},  {100, 241, 268, {true, false}},
        {100, 240, 269, {false, true}},   {200, 130, 100, {true, false}},
        {10, 2400, 2680, {false, false}}, {100, 0, 0, {false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureOverflow(c.zoom, c.width, c.height, client), c.overflow)
            << c.zoom << "% of " << c.width << " x " << c.height;
    }
}

TEST(Geometry, ScrollClampSendsNegativesToZeroBeforeTheLimit) {
    struct Case {
        int pos, limit, clamped;
    };
    // The result is never negative, even with a negative limit. Both -1 within -10 and 7 within 0
    // give 0.
    const Case cases[] = {{-5, 360, 0}, {900, 532, 532}, {100, 360, 100},
                          {0, 0, 0},    {7, 0, 0},       {-1, -10, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampScrollPos(c.pos, c.limit), c.clamped) << c.pos << " within " << c.limit;
    }
}

// Entering full screen raises the top by 26 and adds 26 to the bottom, passing right and bottom
// where width and height go: 294 + 26 = 320. Leaving from (0,0)-(240,320) restores top 26 and
// height 268.
TEST(Geometry, FullScreenMovesRoundTripFromTheDeviceFrame) {
    const RECT windowed{0, 26, 240, 294};
    const FrameMove enter = FullScreenEnterMove(windowed);
    EXPECT_EQ(enter, (FrameMove{0, 0, 240, 320}));
    const RECT full{enter.x, enter.y, enter.x + enter.width, enter.y + enter.height};
    EXPECT_EQ(FullScreenLeaveMove(full), (FrameMove{0, 26, 240, 268}));
    // Off the device's position the right and bottom still pass as width and height.
    EXPECT_EQ(FullScreenEnterMove(RECT{10, 40, 110, 140}), (FrameMove{10, 14, 110, 166}));
}

TEST(ConfigPage, SliderSnapsDownToWholeThousands) {
    struct Case {
        int pos, snapped;
    };
    // Floors to a multiple of 1000: 2999 gives 2000 and 7999 gives 7000. Exact thousands stay.
    const Case cases[] = {{2999, 2000}, {8000, 8000}, {3500, 3000},
                          {3001, 3000}, {2000, 2000}, {7999, 7000}};
    for (const Case& c : cases) {
        EXPECT_EQ(SnapIntervalPos(c.pos), c.snapped) << c.pos;
    }
}

TEST(ConfigPage, EnablingRuleFollowsFullScreenThenAuto) {
    struct Case {
        int fullScreen, autoLoop;
        ConfigEnables enables;
    };
    // The first two controls need full screen exactly 1, and the other three also need auto loop
    // exactly 1. So {1, 2} leaves the last three off and {2, 1} turns all five off.
    const Case cases[] = {
        {1, 1, {true, true, true, true, true}},      {1, 0, {true, true, false, false, false}},
        {0, 1, {false, false, false, false, false}}, {0, 0, {false, false, false, false, false}},
        {2, 1, {false, false, false, false, false}},  // only exactly 1 counts as checked
        {1, 2, {true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigControlEnables(c.fullScreen, c.autoLoop), c.enables)
            << c.fullScreen << ", " << c.autoLoop;
    }
}

}  // namespace
