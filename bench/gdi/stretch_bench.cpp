// One repaint of the 240 x 320 screen from a 4000 x 3000 picture, against a plain copy of the
// same number of bytes measured in the same run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr std::size_t kScreenBytes = 240 * 320 * 4;

// A picture in a memory context and a screen context, made once for every benchmark.
struct Scene {
    HBITMAP picture = nullptr;
    HDC memory = nullptr;
    HDC screen = nullptr;

    Scene() {
        picture = plat::gdi::create_device_bitmap(kPictureWidth, kPictureHeight, 32);
        const plat::gdi::PixelView view = plat::gdi::bitmap_pixels(picture);
        for (int y = 0; y < view.height_px; ++y) {
            for (int x = 0; x < view.width_px; ++x) {
                const std::uint32_t pixel = static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFF;
                std::memcpy(view.data + y * view.stride_bytes + x * 4, &pixel, 4);
            }
        }
        memory = CreateCompatibleDC(nullptr);
        SelectObject(memory, picture);
        screen = plat::gdi::create_whole_screen_dc();
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_StretchFitToScreen(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        StretchBlt(s.screen, 0, 0, 240, 320, s.memory, 0, 0, kPictureWidth, kPictureHeight,
                   SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchFitToScreen);

// 100 % zoom, scrolled into the middle of the picture: a same-depth copy row by row.
void BM_StretchZoom100Window(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        StretchBlt(s.screen, 0, 0, 240, 320, s.memory, 1800, 1300, 240, 320, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchZoom100Window);

// 30 % zoom: each screen pixel skips three source pixels.
void BM_StretchZoom30Window(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        StretchBlt(s.screen, 0, 0, 240, 320, s.memory, 1000, 1000, 800, 1066, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchZoom30Window);

void BM_MemcpyScreenBytes(benchmark::State& state) {
    std::vector<std::uint8_t> from(kScreenBytes, 1);
    std::vector<std::uint8_t> to(kScreenBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kScreenBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyScreenBytes);

// Keeps each benchmark's CPU time per iteration (the median over repetitions), to print the
// ratios after the usual report. CPU time, because the machine may be shared: wall time then
// includes waiting for a core.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                samples_[run.run_name.function_name].push_back(run.GetAdjustedCPUTime() *
                                                               to_nanoseconds(run.time_unit));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() {
        const double copy = median("BM_MemcpyScreenBytes");
        if (copy <= 0) {
            return;
        }
        std::printf("\nRepaint CPU time relative to memcpy of %zu bytes (%.1f us):\n", kScreenBytes,
                    copy / 1000.0);
        for (auto& [name, times] : samples_) {
            if (name != "BM_MemcpyScreenBytes") {
                const double ns = median(name);
                std::printf("  %-28s %8.1f us  %6.2f x memcpy\n", name.c_str(), ns / 1000.0,
                            ns / copy);
            }
        }
    }

private:
    double median(const std::string& name) {
        std::vector<double>& times = samples_[name];
        if (times.empty()) {
            return 0;
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    static double to_nanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }

    std::map<std::string, std::vector<double>> samples_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
