// Runs a piece of a test in a child process under a time limit, so that code which would block
// or loop forever fails the test instead of hanging it. The child's verdict is its exit status.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace testing_support {

struct BoundedOutcome {
    bool finished = false;  // ended by itself within the limit
    bool passed = false;    // and `check` returned true
    std::string describe() const {
        return !finished ? "did not finish in time" : passed ? "passed" : "failed its check";
    }
};

// Runs `check` in a forked child that is killed after `limit_s` seconds.
inline BoundedOutcome run_bounded(unsigned limit_s, const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(limit_s);
        bool passed = false;
        try {
            passed = check();
        } catch (...) {
            passed = false;
        }
        std::_Exit(passed ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return {};
    }
    if (WIFSIGNALED(status)) {
        return {};
    }
    return {true, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace testing_support
