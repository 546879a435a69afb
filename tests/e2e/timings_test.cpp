// Timing a script: --timings writes each step's wall time, and `idle` lets real time pass
// while the virtual clock stands still.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sim_runner.h"

namespace e2e {
namespace {

struct TimedStep {
    int line = 0;
    std::string step;
    long long microseconds = -1;
};

std::vector<TimedStep> ReadTimings(const std::filesystem::path& file) {
    std::vector<TimedStep> steps;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        TimedStep step;
        std::string line, time;
        std::getline(fields, line, '\t');
        std::getline(fields, step.step, '\t');
        std::getline(fields, time);
        step.line = std::stoi(line);
        step.microseconds = std::stoll(time);
        steps.push_back(step);
    }
    return steps;
}

TEST(Timings, EveryStepHasItsLineItsTextAndItsWallTime) {
    ShowFolder show("timings");
    show.Make({{"a.jpg", 320, 240}, {"b.png", 200, 150}});
    const auto script = show.path() / "timed.txt";
    // The slide-show timer runs at 2000 ms: idling far longer must not step the show.
    std::ofstream(script) << "# timed\nidle 120\n\nkey right\nidle 2500\ndump\n";
    const auto timings = show.path() / "timings.txt";
    const std::string command = std::string("'") + VISTARELLE_SIM + "' --program-dir '" +
                                show.path().string() + "' --timings '" + timings.string() + "' '" +
                                script.string() + "' >'" + (show.path() / "dump.txt").string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::vector<TimedStep> steps = ReadTimings(timings);
    ASSERT_EQ(steps.size(), 4u);
    const struct {
        int line;
        const char* step;
    } expected[] = {{2, "idle 120"}, {4, "key right"}, {5, "idle 2500"}, {6, "dump"}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].line, expected[i].line);
        EXPECT_EQ(steps[i].step, expected[i].step);
        EXPECT_GE(steps[i].microseconds, 0);
    }
    EXPECT_GE(steps[0].microseconds, 120'000);
    EXPECT_GE(steps[2].microseconds, 2'500'000);

    std::ifstream dump(show.path() / "dump.txt");
    std::string line;
    ASSERT_TRUE(std::getline(dump, line));
    EXPECT_EQ(Field(line, "current"), "1");  // the key's step only, no tick
}

TEST(Timings, AnUnwritableTimingsFileIsRefused) {
    ShowFolder show("timings_refused");
    show.Make({{"a.jpg", 32, 24}});
    const std::string command = std::string("'") + VISTARELLE_SIM + "' --program-dir '" +
                                show.path().string() +
                                "' --timings /nonexistent/dir/t.txt /dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace e2e
