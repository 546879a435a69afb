// Timing a script: --timings writes each step's line, text and wall time, and `idle` lets real
// time pass while the virtual clock stands still. What is checked is what the files say, never
// how long a step took.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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
    std::ofstream(script) << "# timed\nidle 5\n\nkey right\nsettle\ndump\n";
    const auto timings = show.path() / "timings.txt";
    const std::string command = std::string("'") + VISTARELLE_SIM + "' --program-dir '" +
                                show.path().string() + "' --timings '" + timings.string() + "' '" +
                                script.string() + "' >'" + (show.path() / "dump.txt").string() +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::vector<TimedStep> steps = ReadTimings(timings);
    const struct {
        int line;
        const char* step;
    } expected[] = {{2, "idle 5"}, {4, "key right"}, {5, "settle"}, {6, "dump"}};
    ASSERT_EQ(steps.size(), std::size(expected));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].line, expected[i].line);
        EXPECT_EQ(steps[i].step, expected[i].step);
        EXPECT_GE(steps[i].microseconds, 0);
    }

    std::ifstream dump(show.path() / "dump.txt");
    std::string line;
    ASSERT_TRUE(std::getline(dump, line));
    EXPECT_EQ(Field(line, "current"), "1");
}

// The virtual clock does not move while the program idles: every call of the run is traced at
// the time the program started, the key's decode included.
TEST(Timings, IdlingLeavesTheVirtualClockWhereItWas) {
    ShowFolder show("idle_clock");
    show.Make({{"a.jpg", 320, 240}, {"b.png", 200, 150}});
    const SimRun run = RunSim(show, "idle 20\nkey right\nidle 20\ndump\n", std::nullopt);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(Calls(run, "DecompressImageIndirect").size(), 2u);
    const auto time_of = [](const std::string& traced) {
        return traced.substr(0, traced.find(' '));
    };
    for (const std::string& traced : run.trace) {
        EXPECT_EQ(time_of(traced), time_of(run.trace.front())) << traced;
    }
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(Field(run.dumps[0], "current"), "1");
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
