// The viewer's modal windows as a person meets them: while the Settings sheet, the About box or
// the Tools menu is open, taps on every control of the command bar, keys and the Ctrl+Q
// accelerator change nothing behind it; and the keys of the Configuration page give the page's
// own results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/sim_runner.h"

namespace e2e {
namespace {

const std::vector<PictureFile> kShow = {{"a.jpg", 333, 250}, {"b.png", 120, 90}};

std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Taps on the "Tools" button, every toolbar button and the input-panel button, then keys.
const char* const kEverythingBehind =
    "tap 15 307\ntap 57 307\ntap 78 307\ntap 100 307\ntap 122 307\ntap 151 307\n"
    "tap 173 307\ntap 195 307\ntap 228 307\nkey right\nkey left\nkey ctrl+q\nwait 5000\n";

int CountReads(const SimRun& run, const std::string& entry) {
    int reads = 0;
    for (const std::string& call : Calls(run, "GetProfileInt")) {
        reads += call.find("entry=\"" + entry + "\"") != std::string::npos ? 1 : 0;
    }
    return reads;
}

TEST(Modal, NothingBehindAnOpenModalWindowTakesTapsKeysOrAccelerators) {
    struct Case {
        const char* name;
        const char* open;
        const char* modal;
        const char* close;
    };
    const std::vector<Case> cases = {
        {"the Settings sheet", "command ID_SETTINGS\n", "\"sheet\"", "key escape\n"},
        {"the About box", "command ID_APP_ABOUT\n", "\"about\"", "key return\n"},
        {"the Tools menu", "tap 15 307\n", "\"menu\"", "key escape\n"},
    };
    ShowFolder show(TestName());
    show.Make(kShow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = show.Profile({"Full Screen=0"});
        // A menu closes at the first tap outside it, so it is asked about before any tap.
        const bool is_menu = std::string(c.modal) == "\"menu\"";
        const std::string script = std::string(c.open) + "dump\n" +
                                   (is_menu ? "key right\nkey ctrl+q\ndump\nkey escape\n"
                                            : std::string(kEverythingBehind) + "dump\n" + c.close) +
                                   "dump\n";
        const SimRun run = RunSim(show, script, profile);
        ASSERT_EQ(run.dumps.size(), 3u) << run.errors;
        EXPECT_EQ(Field(run.dumps[0], "modal"), c.modal);
        EXPECT_EQ(Field(run.dumps[1], "modal"), c.modal) << "still open";
        EXPECT_EQ(Field(run.dumps[2], "modal"), "null");
        for (const std::string& dump : run.dumps) {
            EXPECT_EQ(Field(dump, "current"), "0");
            EXPECT_EQ(Field(dump, "zoom"), "100");
            EXPECT_EQ(Field(dump, "full_screen"), "0");
            EXPECT_EQ(Field(dump, "timer"), "null");
            EXPECT_EQ(Field(dump, "frame"), "[0,26,240,294]");
            EXPECT_EQ(Field(dump, "command_bar"), "true");
        }
        EXPECT_TRUE(Calls(run, "SHFullScreen").empty());
        EXPECT_TRUE(Calls(run, "TrackPopupMenu").empty()) << "no context menu either";
        EXPECT_TRUE(Calls(run, "WriteProfileInt").empty());
    }
}

TEST(Modal, FullScreenTappedBehindTheSheetCannotTrapTheFrame) {
    // Full Screen on the bar behind the sheet, then the page's OK with "Full Screen" unchecked:
    // the frame stays windowed with both bars, as the page says.
    ShowFolder show(TestName());
    show.Make(kShow);
    const auto profile = show.Profile({"Full Screen=0"});
    const SimRun run =
        RunSim(show, "command ID_SETTINGS\ntap 57 307\nwait 3000\ntap 55 233\ndump\n", profile);
    ASSERT_EQ(run.dumps.size(), 1u) << run.errors;
    EXPECT_EQ(Field(run.dumps[0], "modal"), "null");
    EXPECT_EQ(Field(run.dumps[0], "full_screen"), "0");
    EXPECT_EQ(Field(run.dumps[0], "frame"), "[0,26,240,294]");
    EXPECT_EQ(Field(run.dumps[0], "command_bar"), "true");
    EXPECT_EQ(Field(run.dumps[0], "task_bar"), "true");
    EXPECT_EQ(Field(run.dumps[0], "timer"), "null");
}

// Windowed, the page opens with "Full Screen" unchecked, so its tab stops are "Full Screen",
// the read-only edit, "&OK" and "&Cancel"; the focus starts on "Full Screen".
TEST(Settings, KeysOnEachControlOfTheConfigurationPage) {
    struct Case {
        const char* keys;
        bool stored;              // the page's OK wrote the settings
        bool applied;             // the sheet ended with 1 and the viewer applied the store
        const char* full_screen;  // the viewer's state afterwards
    };
    const std::vector<Case> cases = {
        {"key return\n", false, true, "0"},  // not a push button: the sheet's IDOK
        {"key escape\n", false, false, "0"},
        {"key tab\nkey return\n", false, true, "0"},  // the read-only edit
        {"key tab\nkey tab\nkey return\n", true, true, "0"},
        {"key tab\nkey tab\nkey tab\nkey return\n", false, false, "0"},
        {"key tab\nkey tab\nkey space\n", true, true, "0"},
        {"key tab\nkey tab\nkey tab\nkey space\n", false, false, "0"},
        {"key o\n", true, true, "0"},
        {"key c\n", false, false, "0"},
        {"key alt+o\n", true, true, "0"},
        {"key tab\nkey o\n", true, true, "0"},
        {"key tab\nkey tab\nkey tab\nkey alt+o\n", true, true, "0"},
        {"key space\nkey return\n", false, true, "0"},  // checked, but Enter stores nothing
        {"key space\nkey o\n", true, true, "1"},
        // Checked, the other controls are enabled, and "&OK" is five tab stops on.
        {"key space\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey return\n", true, true, "1"},
    };
    ShowFolder show(TestName());
    show.Make(kShow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto profile = show.Profile({"Full Screen=0"});
        const SimRun run =
            RunSim(show, std::string("command ID_SETTINGS\n") + c.keys + "dump\n", profile);
        ASSERT_EQ(run.dumps.size(), 1u) << run.errors;
        EXPECT_EQ(Field(run.dumps[0], "modal"), "null") << "the sheet has ended";
        EXPECT_EQ(Calls(run, "WriteProfileInt").size(), c.stored ? 5u : 0u);
        // Start-up and the page read the store once each; applying reads it again.
        EXPECT_EQ(CountReads(run, "Full Screen"), c.applied ? 3 : 2);
        EXPECT_EQ(Field(run.dumps[0], "full_screen"), c.full_screen);
    }
}

}  // namespace
}  // namespace e2e
