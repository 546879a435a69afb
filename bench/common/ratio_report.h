// Side-by-side timing for the benchmarks: a console reporter that keeps each run's times, and
// the printed ratio of one benchmark's time to another's measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_common {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Keyed by the plain name, without arguments such as "/min_time:2.000".
            const std::string name = run.benchmark_name();
            times_[name.substr(0, name.find('/'))] = {run.GetAdjustedRealTime(),
                                                      run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real and CPU time of a run; zeros when it did not run.
    std::pair<double, double> time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? std::pair{0.0, 0.0} : found->second;
    }

    // Prints, for each pair that ran, the first time over the second in real and CPU time
    // (the machine may be shared, and CPU time is the steadier), next to the target.
    void print_ratios(std::initializer_list<std::pair<const char*, const char*>> pairs,
                      double target) const {
        for (const auto& [mine, reference] : pairs) {
            const auto [a_real, a_cpu] = time(mine);
            const auto [b_real, b_cpu] = time(reference);
            if (b_real > 0 && b_cpu > 0) {
                std::printf(
                    "%s / %s: real %.1f / %.1f ms = %.3f, CPU %.1f / %.1f ms = %.3f "
                    "(target %.2f)\n",
                    mine, reference, a_real, b_real, a_real / b_real, a_cpu, b_cpu, a_cpu / b_cpu,
                    target);
            }
        }
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

}  // namespace bench_common
