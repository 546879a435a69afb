// Decoding a 4000 x 3000 photo-like picture through the image decompression library, against
// the codec alone decoding the same file into 32-bit pixels in one buffer it reuses (as the
// library reuses its bitmap memory), for JPEG and PNG; and a 12000 x 9000 JPEG shrunk to the
// viewer's 10000 x 7500 against the codec's own scaled decode (7/8, the nearest scale that
// covers the output). Prints the times and their ratios (the library should stay within 1.10
// of the codec, 1.5 for the shrunk picture), and the peak memory one load takes beyond its
// bitmap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <spng.h>

#include "bench/common/ratio_report.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "tests/imgdec/fixtures/test_pictures.h"
#include "tools/picture_encoders/picture_encoders.h"

#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace {

using imgdec_fixtures::Bytes;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

constexpr int kHugeWidth = 12000;
constexpr int kHugeHeight = 9000;

struct Files {
    Bytes jpeg;
    Bytes png;
    Bytes huge_jpeg;
};

const Files& files() {
    static const Files made = [] {
        const imgdec_fixtures::Picture photo = imgdec_fixtures::photo_like(kWidth, kHeight, 2024);
        Files f;
        f.jpeg = picture_encoders::encode_jpeg(photo, {.quality = 90, .subsample = true});
        Bytes rgb;
        rgb.reserve(photo.pixels.size() * 3);
        for (const auto& p : photo.pixels) {
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
        f.png = picture_encoders::encode_png_raw(kWidth, kHeight, {2, 8, false}, rgb);
        f.huge_jpeg = picture_encoders::encode_jpeg(
            imgdec_fixtures::photo_like(kHugeWidth, kHugeHeight, 2025),
            {.quality = 90, .subsample = true});
        return f;
    }();
    return made;
}

struct Feed {
    const Bytes* file;
    std::size_t offset;
};

DWORD feed_data(LPSTR buffer, DWORD max, LPARAM param) {
    auto& feed = *reinterpret_cast<Feed*>(param);
    const std::size_t count = std::min<std::size_t>(max, feed.file->size() - feed.offset);
    std::memcpy(buffer, feed.file->data() + feed.offset, count);
    feed.offset += count;
    return static_cast<DWORD>(count);
}

void no_progress(ImageRender*, BOOL, LPARAM) {}

// One load as the viewer does it: a 4096-byte transfer buffer, 32 bpp, the 10000 x 10000 cap.
HBITMAP load(const Bytes& file) {
    Feed feed{&file, 0};
    std::vector<BYTE> buffer(4096);
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info{};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer.data();
    info.dwBufferMax = 4096;
    info.phBM = &bitmap;
    info.iBitDepth = 32;
    info.lParam = reinterpret_cast<LPARAM>(&feed);
    info.iScale = 100;
    info.iMaxWidth = 10000;
    info.iMaxHeight = 10000;
    info.pfnGetData = feed_data;
    info.pfnImageProgress = no_progress;
    info.crTransparentOverride = 0xFFFFFFFF;
    if (DecompressImageIndirect(&info) < 0) {
        std::fprintf(stderr, "decode failed\n");
        std::abort();
    }
    return bitmap;
}

void BM_LibraryJpeg(benchmark::State& state) {
    for (auto _ : state) {
        HBITMAP bitmap = load(files().jpeg);
        benchmark::DoNotOptimize(bitmap);
        DeleteObject(bitmap);
    }
}

// The codec alone, into one buffer reused across iterations; `eighths` scales the output.
void decode_jpeg_alone(const Bytes& file, std::uint8_t* pixels, unsigned eighths = 8) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, 1);
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.scale_num = eighths;
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + std::size_t{cinfo.output_scanline} * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void BM_CodecJpegReusedBuffer(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        decode_jpeg_alone(files().jpeg, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_LibraryPng(benchmark::State& state) {
    for (auto _ : state) {
        HBITMAP bitmap = load(files().png);
        benchmark::DoNotOptimize(bitmap);
        DeleteObject(bitmap);
    }
}

void decode_png_alone(std::uint8_t* pixels) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, files().png.data(), files().png.size());
    spng_decode_image(context, pixels, std::size_t{kWidth} * kHeight * 4, SPNG_FMT_RGBA8, 0);
    spng_ctx_free(context);
}

void BM_LibraryJpegHuge(benchmark::State& state) {
    for (auto _ : state) {
        HBITMAP bitmap = load(files().huge_jpeg);
        benchmark::DoNotOptimize(bitmap);
        DeleteObject(bitmap);
    }
}

void BM_CodecJpegHugeScaled(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t{kHugeWidth} * kHugeHeight * 4);
    for (auto _ : state) {
        decode_jpeg_alone(files().huge_jpeg, pixels.data(), 7);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_CodecPngReusedBuffer(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        decode_png_alone(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_LibraryJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecJpegReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibraryPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CodecPngReusedBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibraryJpegHuge)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_CodecJpegHugeScaled)->Unit(benchmark::kMillisecond)->MinTime(4.0);

long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// The resident peak of one load above what was resident before it, less the bitmap itself.
void report_peak_memory(const char* name, const Bytes& file) {
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from the current size
    const long before = peak_resident_kib();
    HBITMAP bitmap = load(file);
    const long after = peak_resident_kib();
    DeleteObject(bitmap);
    const long bitmap_kib = long{kWidth} * kHeight * 4 / 1024;
    std::printf(
        "%s: peak during a load %ld KiB above the start; bitmap %ld KiB; beyond it %ld KiB\n", name,
        after - before, bitmap_kib, after - before - bitmap_kib);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    files();  // made once, before any timing
    report_peak_memory("JPEG", files().jpeg);
    report_peak_memory("PNG", files().png);
    bench_common::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_LibraryJpeg", "BM_CodecJpegReusedBuffer"},
                           {"BM_LibraryPng", "BM_CodecPngReusedBuffer"}},
                          1.10);
    reporter.print_ratios({{"BM_LibraryJpegHuge", "BM_CodecJpegHugeScaled"}}, 1.5);
    benchmark::Shutdown();
    return 0;
}
