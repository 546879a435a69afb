// What the person sees of a slide change: one frame with the new picture, no flash of the wait
// indicator, the first picture as the first frame; and decoding ahead leaves the calls the
// program makes as they were. A program of its own: the program's folder is taken once per
// process.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "app/viewer_app.h"
#include "platform/framework/wait_indicator.h"
#include "platform/imgdec/decode_ahead.h"
#include "tests/e2e/sim_runner.h"
#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace e2e {
namespace {

CViewerApp g_app;

TEST(SlideChange, EachChangePresentsOneFrameAndTheIndicatorNever) {
    ShowFolder show("frames");
    show.Make({{"a.jpg", 640, 480}, {"b.png", 600, 400}, {"c.jpg", 320, 240}, {"d.gif", 60, 60}});
    std::istringstream script_text(
        "settle\nkey right\nsettle\nkey right\nkey left\nsettle\nkey left\nkey left\ndump\n");
    const vistarelle::sim::Script script = vistarelle::sim::ParseScript(script_text);
    ASSERT_FALSE(script.error);

    int line = 0;  // the step running; 0 before the first
    std::map<int, int> presents_at;
    int presents_with_indicator = 0;
    vistarelle::sim::SessionOptions options;
    options.program_dir = show.path();
    std::ostringstream errors;
    options.errors = &errors;
    options.before_step = [&line](const vistarelle::sim::ScriptStep& step) { line = step.line; };
    std::ostringstream dumps;
    options.dump = &dumps;
    options.on_present = [&] {
        ++presents_at[line];
        presents_with_indicator += plat::framework::wait_indicator_shown() ? 1 : 0;
    };
    const std::uint64_t handed_before = plat::imgdec::pictures_handed_over();
    ASSERT_EQ(vistarelle::sim::RunSession(script, options), 0) << errors.str();

    EXPECT_EQ(Field(dumps.str(), "current"), "3");
    EXPECT_EQ(Field(dumps.str(), "config_altered"), "false");
    EXPECT_EQ(presents_with_indicator, 0);
    EXPECT_EQ(presents_at[0], 1);  // start-up: the first picture, nothing before it
    for (const int key_line : {2, 4, 5, 7, 8}) {
        EXPECT_EQ(presents_at[key_line], 1) << "line " << key_line;
    }
    for (const int settle_line : {1, 3, 6}) {
        EXPECT_EQ(presents_at[settle_line], 0) << "line " << settle_line;
    }
    // Forward after each settle; never backwards, since the show runs forwards.
    EXPECT_EQ(plat::imgdec::pictures_handed_over() - handed_before, 2u);
}

TEST(SlideChange, DecodingAheadLeavesTheTraceAsItWas) {
    ShowFolder show("ahead_trace");
    show.Make({{"a.jpg", 333, 250}, {"b.png", 120, 90}, {"c.gif", 60, 60}});
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun quick = RunSim(show, "key right\nkey right\nkey left\nkey right\ndump\n", profile);
    const SimRun idle = RunSim(
        show, "settle\nkey right\nsettle\nkey right\nsettle\nkey left\nkey right\ndump\n", profile);
    ASSERT_EQ(quick.exit_code, 0) << quick.errors;
    ASSERT_EQ(idle.exit_code, 0) << idle.errors;
    EXPECT_EQ(quick.trace, idle.trace);
    EXPECT_EQ(quick.dumps, idle.dumps);
    EXPECT_EQ(Calls(idle, "DecompressImageIndirect").size(), 5u);  // start-up and four changes
}

}  // namespace
}  // namespace e2e
