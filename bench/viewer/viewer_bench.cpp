// The viewer as the user feels it, on the headless host: a slide change (Next) until the new
// picture is on the screen, for 1600 x 1200 and 4000 x 3000 photo-like JPEGs, beside the codec
// alone decoding the same file (ratio printed; target 1.10); start-up until the first picture is
// on the screen; and one pan step's repaint of the 240 x 320 view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/viewer_app.h"
#include "bench/common/ratio_report.h"
#include "platform/base/module.h"
#include "platform/host/headless_host.h"
#include "platform/store/memory_profile_store.h"
#include "res/resource.h"
#include "tools/listfile/list_writer.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace {

CViewerApp g_app;

// One folder holds every picture; the slide list names the two of the size wanted, so that
// every Next decodes a different file. (The program's folder is fixed once it is first asked.)
std::filesystem::path BenchFolder() {
    static const auto folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "vistarelle-viewer-bench";
        std::filesystem::create_directories(path);
        plat::set_program_path_override(path);
        return path;
    }();
    return folder;
}

std::string PictureName(int width_px, int height_px, std::uint32_t seed) {
    return "p" + std::to_string(width_px) + "x" + std::to_string(height_px) + "-" +
           std::to_string(seed) + ".jpg";
}

std::filesystem::path UseShow(int width_px, int height_px) {
    const auto folder = BenchFolder();
    std::vector<listfile::Entry> entries;
    for (std::uint32_t seed : {21u, 22u}) {
        const std::string name = PictureName(width_px, height_px, seed);
        if (!std::filesystem::exists(folder / name)) {
            scenegen::SceneParams params;
            params.width_px = width_px;
            params.height_px = height_px;
            params.seed = seed;
            params.kind = seed == 21u ? scenegen::SceneKind::harbour : scenegen::SceneKind::hills;
            picture_encoders::write_file(folder / name,
                                         picture_encoders::encode(scenegen::render_scene(params),
                                                                  picture_encoders::Format::jpeg));
        }
        entries.push_back(
            {name, static_cast<std::uint32_t>(std::filesystem::file_size(folder / name))});
    }
    const std::string list = listfile::format_list(std::string("Bench"), entries);
    std::ofstream(folder / "Vistarelle.INI", std::ios::binary) << list;
    return folder / PictureName(width_px, height_px, 21u);
}

// The program started on a show, windowed at zoom 100 or full screen fitted (the empty store).
class RunningViewer {
public:
    explicit RunningViewer(bool windowed = false) {
        auto store = std::make_shared<plat::store::MemoryProfileStore>();
        g_app.SetProfileStore(store);
        if (windowed) {
            g_app.WriteProfileInt(u"MirekoSettings", u"Full Screen", 0);
        }
        // No slide-show ticks while measuring.
        g_app.WriteProfileInt(u"MirekoSettings", u"Auto Loop", 0);
        g_app.InitInstance();
        host_.run_until_idle();
    }
    ~RunningViewer() {
        if (CMainFrame* frame = Frame()) {
            frame->DestroyWindow();
        }
        host_.run_until_idle();
        g_app.SetProfileStore(nullptr);
    }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(g_app.m_pMainWnd); }
    plat::host::HeadlessHost& host() { return host_; }

private:
    plat::host::HeadlessHost host_;
};

void NextSlide(benchmark::State& state, int width_px, int height_px) {
    UseShow(width_px, height_px);
    RunningViewer viewer;
    CMainFrame* frame = viewer.Frame();
    for (auto _ : state) {
        frame->SendMessage(WM_COMMAND, ID_NEXT, 0);
        frame->m_wndView.UpdateWindow();  // the new picture on the screen
    }
}

void BM_NextSlide1600(benchmark::State& state) {
    NextSlide(state, 1600, 1200);
}
void BM_NextSlide4000(benchmark::State& state) {
    NextSlide(state, 4000, 3000);
}

// The codec alone: the same file from disk into 32-bit pixels in memory, into a new buffer each
// time as a new picture needs one (or, for comparison, into one buffer reused).
void CodecDecode(benchmark::State& state, int width_px, int height_px, bool reuse_buffer) {
    const auto file = UseShow(width_px, height_px);
    const std::size_t bytes = static_cast<std::size_t>(width_px) * height_px * 4;
    auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    for (auto _ : state) {
        if (!reuse_buffer) {
            pixels = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        }
        FILE* in = std::fopen(file.c_str(), "rb");
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, in);
        jpeg_read_header(&cinfo, 1);
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.get() +
                           static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(in);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void BM_CodecJpeg1600(benchmark::State& state) {
    CodecDecode(state, 1600, 1200, false);
}
void BM_CodecJpeg4000(benchmark::State& state) {
    CodecDecode(state, 4000, 3000, false);
}
void BM_CodecJpeg4000ReusedBuffer(benchmark::State& state) {
    CodecDecode(state, 4000, 3000, true);
}

// From the application's start-up to the first picture on the screen (the sample-show size).
void BM_StartToFirstPicture(benchmark::State& state) {
    UseShow(640, 480);
    for (auto _ : state) {
        auto viewer = std::make_unique<RunningViewer>();
        benchmark::DoNotOptimize(viewer->Frame());
        // The shut-down is not part of the start.
        state.PauseTiming();
        viewer.reset();
        state.ResumeTiming();
    }
}

// One stylus move of a drag over a zoomed picture: the clamped scroll and the repaint.
void BM_PanStepRepaint(benchmark::State& state) {
    UseShow(1600, 1200);
    RunningViewer viewer(/*windowed=*/true);
    CMainFrame* frame = viewer.Frame();
    CChildView& view = frame->m_wndView;
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(120, 120));
    int step = 0;
    for (auto _ : state) {
        // Back and forth by 8 pixels, so that every step really scrolls.
        const int x = (step++ % 2 == 0) ? 112 : 120;
        view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 120));
    }
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 120));
}

BENCHMARK(BM_NextSlide1600)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CodecJpeg1600)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NextSlide4000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecJpeg4000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecJpeg4000ReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartToFirstPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PanStepRepaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every picture made before any timing.
    UseShow(1600, 1200);
    UseShow(4000, 3000);
    UseShow(640, 480);
    bench_common::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_NextSlide1600", "BM_CodecJpeg1600"},
                           {"BM_NextSlide4000", "BM_CodecJpeg4000"},
                           {"BM_NextSlide4000", "BM_CodecJpeg4000ReusedBuffer"}},
                          1.10);
    benchmark::Shutdown();
    return 0;
}
