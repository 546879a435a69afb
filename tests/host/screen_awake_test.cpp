// The rule that holds the desktop's screen awake while the program runs by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/private/screen_awake.h"

namespace {

using plat::host::ScreenAwake;
using Action = ScreenAwake::Action;

// One update call: the playing state given, the time, and the action it must return.
struct Pump {
    bool playing;
    std::uint64_t now_ms;
    Action expected;
};

struct Case {
    const char* name;
    std::vector<Pump> pumps;
};

class ScreenAwakeTest : public ::testing::TestWithParam<Case> {};

// Besides the action, held() must equal the playing state just given after every update.
TEST_P(ScreenAwakeTest, EachChangeIsToldOnceAndAHeldScreenIsRefreshed) {
    ScreenAwake awake;
    for (std::size_t i = 0; i < GetParam().pumps.size(); ++i) {
        const Pump& pump = GetParam().pumps[i];
        EXPECT_EQ(awake.update(pump.playing, pump.now_ms), pump.expected) << "pump " << i;
        EXPECT_EQ(awake.held(), pump.playing) << "pump " << i;
    }
}

constexpr std::uint64_t kRefresh = ScreenAwake::kRefreshMs;

// Refreshes are timed from the last hold or refresh. A hold at 1000 refreshes at 1000 + k and 1000
// + 2k, with nothing one millisecond earlier. A hold again at k - 5 moves the next refresh to 2k -
// 5, and a released screen stays silent however long it waits.
INSTANTIATE_TEST_SUITE_P(
    Pumps, ScreenAwakeTest,
    ::testing::Values(Case{"PausedFromTheStartTellsNothing",
                           {{false, 0, Action::none}, {false, 5 * kRefresh, Action::none}}},
                      Case{"PlayHoldsOncePauseReleasesOnce",
                           {{true, 10, Action::hold},
                            {true, 20, Action::none},
                            {false, 30, Action::release},
                            {false, 40, Action::none},
                            {true, 50, Action::hold}}},
                      Case{"AHeldScreenIsRefreshedEveryPeriodFromTheLastTelling",
                           {{true, 1000, Action::hold},
                            {true, 1000 + kRefresh - 1, Action::none},
                            {true, 1000 + kRefresh, Action::refresh},
                            {true, 1000 + 2 * kRefresh - 1, Action::none},
                            {true, 1000 + 2 * kRefresh, Action::refresh}}},
                      Case{"AReleasedScreenIsNeverRefreshed",
                           {{true, 0, Action::hold},
                            {false, 10, Action::release},
                            {false, 10 + 3 * kRefresh, Action::none}}},
                      Case{"HoldingAgainStartsTheRefreshPeriodAnew",
                           {{true, 0, Action::hold},
                            {false, kRefresh - 10, Action::release},
                            {true, kRefresh - 5, Action::hold},
                            {true, kRefresh + 10, Action::none},
                            {true, 2 * kRefresh - 5, Action::refresh}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
