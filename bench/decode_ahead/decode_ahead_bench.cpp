// A slide change that finds its picture decoded ahead, as a script measures it: vistarelle-sim
// runs a show of camera-like pictures with `idle` steps long enough for the decode ahead before
// each Next, and --timings gives each Next's wall time. The reference is the codec alone
// decoding the same files from memory into a 32-bit buffer it reuses, measured in the same run,
// interleaved with the program's runs. Prints the ratio of the medians (target 0.10) and the
// program's peak memory against the size of one bitmap.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/listfile/list_writer.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

#include <jpeglib.h>
#include <spng.h>

#include "tools/common/cli.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr double kTarget = 0.10;
constexpr int kRounds = 3;         // program runs per case, each followed by codec decodes
constexpr int kChangesPerRun = 4;  // Next steps per run
constexpr int kPicturesPerShow = 3;

struct Case {
    const char* name;
    int width_px;
    int height_px;
    picture_encoders::Format format;
};

const Case kCases[] = {
    {"JPEG 1600x1200", 1600, 1200, picture_encoders::Format::jpeg},
    {"JPEG 4000x3000", 4000, 3000, picture_encoders::Format::jpeg},
    {"PNG 4000x3000", 4000, 3000, picture_encoders::Format::png},
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fine texture and sensor-like grain everywhere, JPEG at quality 90.
Bytes camera_like(const Case& c, std::uint32_t seed) {
    scenegen::SceneParams params;
    params.width_px = c.width_px;
    params.height_px = c.height_px;
    params.seed = seed;
    params.kind = seed % 2 == 0 ? scenegen::SceneKind::harbour : scenegen::SceneKind::hills;
    params.grain = 14;
    const scenegen::Image image = scenegen::render_scene(params);
    if (c.format == picture_encoders::Format::jpeg) {
        return picture_encoders::encode_jpeg(image, {.quality = 90, .subsample = true});
    }
    return picture_encoders::encode(image, c.format);
}

// The show's folder with its pictures (made once and kept) and slide list.
std::vector<fs::path> make_show(const fs::path& folder, const Case& c) {
    fs::create_directories(folder);
    const std::string extension = c.format == picture_encoders::Format::jpeg ? ".jpg" : ".png";
    std::vector<fs::path> files;
    std::vector<listfile::Entry> entries;
    for (int i = 0; i < kPicturesPerShow; ++i) {
        const std::string name = "camera" + std::to_string(i) + extension;
        const fs::path file = folder / name;
        if (!fs::exists(file)) {
            picture_encoders::write_file(file,
                                         camera_like(c, 100u + static_cast<std::uint32_t>(i)));
        }
        entries.push_back({name, static_cast<std::uint32_t>(fs::file_size(file))});
        files.push_back(file);
    }
    std::ofstream(folder / "Vistarelle.INI", std::ios::binary)
        << listfile::format_list(std::string("Bench"), entries);
    // No slide-show ticks: only the script's steps change slides.
    std::ofstream(folder / "store.conf") << "[MirekoSettings]\nAuto Loop=0\n";
    return files;
}

constexpr const char* kMeasurePeak = "--measure-peak";

const std::string& self_path() {
    static const std::string path = fs::read_symlink("/proc/self/exe").string();
    return path;
}

// Runs a program and waits for it: its exit status, or -1 when it did not end normally; its
// peak memory in KiB through `peak_kib`.
int spawn_and_wait(char* const* argv, long* peak_kib = nullptr) {
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
        return -1;
    }
    if (peak_kib != nullptr) {
        *peak_kib = usage.ru_maxrss;
    }
    return WEXITSTATUS(status);
}

// The launcher: runs the program given after the output file and writes its peak memory there.
int measure_peak(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    long peak_kib = 0;
    const int status = spawn_and_wait(argv + 3, &peak_kib);
    std::ofstream(argv[2]) << peak_kib << '\n';
    return status;
}

struct SimResult {
    std::vector<double> change_ms;
    long peak_kib = 0;
    bool ok = false;
};

SimResult run_sim(const fs::path& folder, const std::string& script_text) {
    const fs::path script = folder / "script.txt";
    const fs::path timings = folder / "timings.txt";
    std::ofstream(script) << script_text;
    const std::string program = VISTARELLE_SIM;
    const std::string dir = folder.string();
    const std::string profile = (folder / "store.conf").string();
    const std::string timings_path = timings.string();
    const std::string script_path = script.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--program-dir"),
                               const_cast<char*>(dir.c_str()),
                               const_cast<char*>("--profile"),
                               const_cast<char*>(profile.c_str()),
                               const_cast<char*>("--timings"),
                               const_cast<char*>(timings_path.c_str()),
                               const_cast<char*>(script_path.c_str()),
                               nullptr};
    SimResult result;
    // Through a small launcher: a process started from this one counts this one's memory in
    // its own peak until it runs another program, so the program must be a grandchild.
    const fs::path peak_file = folder / "peak.txt";
    const std::string peak_path = peak_file.string();
    std::vector<char*> launch = {const_cast<char*>(self_path().c_str()),
                                 const_cast<char*>(kMeasurePeak),
                                 const_cast<char*>(peak_path.c_str())};
    launch.insert(launch.end(), argv.begin(), argv.end());
    if (spawn_and_wait(launch.data()) != 0) {
        return result;
    }
    std::ifstream(peak_file) >> result.peak_kib;
    std::ifstream in(timings);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string number, step, micros;
        std::getline(fields, number, '\t');
        std::getline(fields, step, '\t');
        std::getline(fields, micros);
        if (step == "key right") {
            result.change_ms.push_back(std::stod(micros) / 1000.0);
        }
    }
    result.ok = result.change_ms.size() == static_cast<std::size_t>(kChangesPerRun);
    return result;
}

double codec_jpeg_ms(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    const auto start = Clock::now();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, 1);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    pixels.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        for (int i = 0; i < 8; ++i) {
            rows[i] = pixels.data() + static_cast<std::size_t>(std::min<JDIMENSION>(
                                          cinfo.output_scanline + i, cinfo.output_height - 1)) *
                                          cinfo.output_width * 4;
        }
        jpeg_read_scanlines(&cinfo, rows, 8);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double codec_png_ms(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    const auto start = Clock::now();
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    std::size_t size = 0;
    spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    pixels.resize(size);
    spng_decode_image(context, pixels.data(), size, SPNG_FMT_RGBA8, 0);
    spng_ctx_free(context);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void measure(const Case& c, const fs::path& root, long baseline_kib) {
    const fs::path folder = root / c.name;
    const std::vector<fs::path> files = make_show(folder, c);
    std::vector<Bytes> contents;
    for (const fs::path& file : files) {
        contents.push_back(read_file(file));
    }
    std::vector<std::uint8_t> pixels;
    std::vector<double> codec;
    // Warm the codec and measure how long the idle steps must be for the decode ahead.
    for (const Bytes& file : contents) {
        codec.push_back(c.format == picture_encoders::Format::jpeg ? codec_jpeg_ms(file, pixels)
                                                                   : codec_png_ms(file, pixels));
    }
    const int idle_ms = std::max(400, static_cast<int>(median(codec) * 8));
    codec.clear();
    std::string script;
    for (int i = 0; i < kChangesPerRun; ++i) {
        script += "idle " + std::to_string(idle_ms) + "\nkey right\n";
    }

    std::vector<double> changes;
    long peak_kib = 0;
    for (int round = 0; round < kRounds; ++round) {
        const SimResult run = run_sim(folder, script);
        if (!run.ok) {
            std::printf("%s: vistarelle-sim failed\n", c.name);
            return;
        }
        changes.insert(changes.end(), run.change_ms.begin(), run.change_ms.end());
        peak_kib = std::max(peak_kib, run.peak_kib);
        for (int i = 0; i < kChangesPerRun; ++i) {
            const Bytes& file = contents[static_cast<std::size_t>(i + 1) % contents.size()];
            codec.push_back(c.format == picture_encoders::Format::jpeg
                                ? codec_jpeg_ms(file, pixels)
                                : codec_png_ms(file, pixels));
        }
    }
    const double change = median(changes);
    const double alone = median(codec);
    const double bitmap_mib = static_cast<double>(c.width_px) * c.height_px * 4 / (1 << 20);
    const double peak_mib = static_cast<double>(peak_kib) / 1024;
    const double above_mib = static_cast<double>(peak_kib - baseline_kib) / 1024;
    std::printf(
        "%-15s change %7.2f ms / codec alone %7.2f ms = %.3f (target %.2f); file %.1f MB, "
        "idle %d ms\n"
        "%-15s peak memory %.0f MB, %.0f MB above the program on tiny pictures = %.2f bitmaps "
        "of %.1f MB\n",
        c.name, change, alone, change / alone, kTarget,
        static_cast<double>(contents[0].size()) / (1 << 20), idle_ms, "", peak_mib, above_mib,
        above_mib / bitmap_mib, bitmap_mib);
    std::fflush(stdout);
}

// The program's own memory: the same script on a show of small pictures.
long baseline_peak_kib(const fs::path& root) {
    const Case tiny{"tiny", 64, 48, picture_encoders::Format::jpeg};
    make_show(root / "tiny", tiny);
    std::string script;
    for (int i = 0; i < kChangesPerRun; ++i) {
        script += "idle 50\nkey right\n";
    }
    return run_sim(root / "tiny", script).peak_kib;
}

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "decode_ahead_bench", "usage: decode_ahead_bench\n",
        "Measures a slide change that finds its picture decoded ahead against the codec alone,\n"
        "and the program's peak memory against one bitmap.\n"};
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == kMeasurePeak) {
        return measure_peak(argc, argv);
    }
    const fs::path root = fs::temp_directory_path() / "vistarelle-decode-ahead-bench";
    const long baseline_kib = baseline_peak_kib(root);
    std::printf("program on tiny pictures: peak memory %.0f MB\n",
                static_cast<double>(baseline_kib) / 1024);
    for (const Case& c : kCases) {
        measure(c, root, baseline_kib);
    }
    return 0;
}
