// The whole program against each codec alone. For every format and size, four distinct
// camera-like pictures (fine texture and sensor-like noise everywhere) are written as a show;
// the simulator steps through them K times, and the CPU time per slide change is
// (time with K Nexts - time with an empty script) / K. The reference is the codec alone
// decoding the same files from memory into one 32-bit buffer it reuses, as the program reuses
// its bitmap memory: K decodes after one that is not counted, as the program's first picture
// is not. K is chosen per format so that a run measures about a second of changes (8 to 64),
// which keeps the noise of the program's own start out of the figure. Runs are interleaved, and
// the ratio is the median of five rounds' ratios (the program and the codec measured one after
// the other, so that a slower spell of the machine weighs on both). Also printed: the
// program's peak resident memory above a show of one tiny picture, and the codec alone's peak
// above its start (its reused buffer included), both in bitmaps. Pictures carrying a colour
// profile are measured beside the same pictures without one: their change against the
// untagged one's, same run.
//
//     program_bench [--large] [--sim PATH] [--only NAME-PART]
// 1600 x 1200, and with --large 4000 x 3000 as well; --sim measures another build's simulator.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jxl/decode.h>
#include <libheif/heif.h>
#include <spng.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "tests/imgdec/fixtures/colour_tagging.h"
#include "tests/imgdec/fixtures/test_pictures.h"
#include "tools/picture_encoders/picture_encoders.h"

#include <jpeglib.h>

#include "tools/common/cli.h"

namespace {

using imgdec_fixtures::Bytes;
using imgdec_fixtures::Picture;
namespace fs = std::filesystem;

// The CPU time one run should spend on slide changes; dividing it by one decode's time gives the
// number of changes, which kMinNexts and kMaxNexts then bound.
constexpr double kMeasuredSeconds = 1.0;
constexpr int kMinNexts = 8;
constexpr int kMaxNexts = 64;
// Five rounds, so the median picked at the end is the third of five sorted ratios.
constexpr int kRounds = 5;

// Smooth shapes from the fixtures, with per-pixel sensor noise over everything.
Picture camera_like(int width, int height, unsigned seed) {
    // The shapes come from the fixture, and the noise generator is seeded with the same seed, so a
    // given seed always gives the same picture.
    Picture picture = imgdec_fixtures::photo_like(width, height, seed);
    std::mt19937 noise(seed);
    // Each channel moves by a uniform amount from -12 to +12, drawn in the order r, g, b for each
    // pixel; the clamp keeps the sum in a byte, so 250 + 9 stays 255.
    std::uniform_int_distribution<int> grain(-12, 12);
    for (auto& p : picture.pixels) {
        p.r = static_cast<std::uint8_t>(std::clamp(p.r + grain(noise), 0, 255));
        p.g = static_cast<std::uint8_t>(std::clamp(p.g + grain(noise), 0, 255));
        p.b = static_cast<std::uint8_t>(std::clamp(p.b + grain(noise), 0, 255));
    }
    return picture;
}

// 256 colours: 8 levels of red and green, 4 of blue.
Bytes encode_gif_picture(const Picture& picture) {
    // Index i packs 3 bits of red (bits 5-7), 3 of green (bits 2-4) and 2 of blue (bits 0-1); red
    // and green step by 36 (0 to 252), blue by 85 (0 to 255).
    std::vector<imgdec_fixtures::Rgba> palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back({static_cast<std::uint8_t>((i >> 5) * 36),
                           static_cast<std::uint8_t>(((i >> 2) & 7) * 36),
                           static_cast<std::uint8_t>((i & 3) * 85)});
    }
    std::vector<std::uint8_t> indices;
    indices.reserve(picture.pixels.size());
    for (const auto& p : picture.pixels) {
        // Keeps the top bits of each channel in the same packing as the palette. For example (200,
        // 100, 250) gives 6<<5 | 3<<2 | 3 = 207, and palette entry 207 is (216, 108, 255).
        indices.push_back(static_cast<std::uint8_t>((p.r >> 5) << 5 | (p.g >> 5) << 2 | p.b >> 6));
    }
    return picture_encoders::encode_gif(picture.width, picture.height, palette, indices);
}

// Drops alpha and packs three bytes per pixel, so the file holds RGB samples rather than RGBA.
Bytes encode_png_rgb(const Picture& picture) {
    Bytes rgb;
    for (const auto& p : picture.pixels) {
        rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
    return picture_encoders::encode_png_raw(picture.width, picture.height, {2, 8, false}, rgb);
}

// ---- the codecs alone, into one reused buffer -------------------------------------------

void jpeg_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, 1);
    // Set after the header is read and before decompression starts, so the decoder writes four
    // bytes per pixel straight into the caller's buffer, with no separate conversion pass.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    // The resize keeps the buffer's memory when the size does not change, which is how the reused
    // buffer stands in for the program's reused bitmap.
    pixels.resize(std::size_t{cinfo.output_width} * cinfo.output_height * 4);
    // Each scanline is written at its row offset; output_scanline advances by one with each read,
    // which ends the loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void png_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    std::size_t size = 0;
    // Asks the decoder for the byte count of an RGBA8 result (width x height x 4), so the buffer
    // is sized before decoding into it.
    spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    pixels.resize(size);
    spng_decode_image(context, pixels.data(), size, SPNG_FMT_RGBA8, 0);
    spng_ctx_free(context);
}

void webp_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    int width = 0;
    int height = 0;
    WebPGetInfo(file.data(), file.size(), &width, &height);
    pixels.resize(std::size_t(width) * height * 4);
    // Decodes into the caller's buffer with a row stride of width x 4, so no separate output
    // buffer is allocated.
    WebPDecodeBGRAInto(file.data(), file.size(), pixels.data(), pixels.size(), width * 4);
}

// A plain conversion loop over the same pixels (BMP rows bottom-up, B, G, R, padded).
void bmp_loop(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    // Reads a little-endian 32-bit field of the BMP header at the given byte offset. The offsets
    // read below are 10 (pixel data start), 18 (width) and 22 (height).
    const auto le32 = [&](std::size_t at) {
        return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 |
               std::uint32_t{file[at + 2]} << 16 | std::uint32_t{file[at + 3]} << 24;
    };
    const std::uint32_t offset = le32(10);
    const std::uint32_t width = le32(18);
    const std::uint32_t height = le32(22);
    // BMP rows are padded to a multiple of four bytes. A width of 1600 gives 4800 bytes with no
    // padding; a width of 5 gives 15 bytes, rounded up to 16.
    const std::size_t stride = (std::size_t{width} * 3 + 3) / 4 * 4;
    pixels.resize(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row height-1-y.
        const std::uint8_t* in = file.data() + offset + stride * (height - 1 - y);
        std::uint8_t* out = pixels.data() + std::size_t{width} * 4 * y;
        for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;
        }
    }
}

// Read state for libtiff's client callbacks: the file bytes and the current offset into them.
struct MemoryTiff {
    const Bytes* bytes;
    std::uint64_t position = 0;
};

void tiff_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    MemoryTiff memory{&file};
    // Mode "rm" opens the file read-only with memory mapping off, so every access goes through the
    // read and seek callbacks below. Write returns 0, the map callback returns 0 and unmap does
    // nothing.
    TIFF* tiff = TIFFClientOpen(
        "bench", "rm", &memory,
        [](thandle_t h, void* out, tmsize_t n) -> tmsize_t {
            auto& m = *static_cast<MemoryTiff*>(h);
            // Reads no further than the end of the bytes; a read at the end returns 0.
            const auto count = static_cast<tmsize_t>(std::min<std::uint64_t>(
                static_cast<std::uint64_t>(n), m.bytes->size() - m.position));
            std::memcpy(out, m.bytes->data() + m.position, static_cast<std::size_t>(count));
            m.position += static_cast<std::uint64_t>(count);
            return count;
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t off, int whence) -> toff_t {
            auto& m = *static_cast<MemoryTiff*>(h);
            // The new position is relative to the current position for SEEK_CUR, to the size for
            // SEEK_END, and to the start otherwise.
            m.position = (whence == SEEK_CUR   ? m.position
                          : whence == SEEK_END ? m.bytes->size()
                                               : 0) +
                         off;
            return m.position;
        },
        [](thandle_t) { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<MemoryTiff*>(h)->bytes->size(); },
        [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {});
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rows_per_strip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
    // The clamp bounds the strip buffer by the picture's height when the tag gives more rows per
    // strip than the picture has.
    rows_per_strip = std::min(rows_per_strip, height);
    pixels.resize(std::size_t{width} * height * 4);
    // One strip buffer of three bytes per pixel, reused for every strip; the last strip may fill
    // only part of it.
    std::vector<std::uint8_t> strip(std::size_t{width} * 3 * rows_per_strip);
    for (std::uint32_t top = 0; top < height; top += rows_per_strip) {
        // At 1200 rows, 16 rows per strip make 75 full strips, and 3 rows per strip make 400
        // strips.
        const std::uint32_t rows = std::min(rows_per_strip, height - top);
        // Each strip is decoded by its index, computed from its top row; the bytes are then
        // swapped from R, G, B into B, G, R, 0 order.
        TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, 0), strip.data(),
                             static_cast<tmsize_t>(std::size_t{width} * 3 * rows));
        for (std::uint32_t y = 0; y < rows; ++y) {
            const std::uint8_t* in = strip.data() + std::size_t{width} * 3 * y;
            std::uint8_t* out = pixels.data() + std::size_t{width} * 4 * (top + y);
            for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 0;
            }
        }
    }
    TIFFClose(tiff);
}

void gif_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    struct Reader {
        const Bytes* bytes;
        std::size_t at = 0;
    } reader{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &reader,
        [](GifFileType* g, GifByteType* out, int n) {
            // Serves the library's reads from memory and returns fewer bytes than asked for only
            // at the end of the file.
            auto& r = *static_cast<Reader*>(g->UserData);
            const auto count =
                std::min<std::size_t>(static_cast<std::size_t>(n), r.bytes->size() - r.at);
            std::memcpy(out, r.bytes->data() + r.at, count);
            r.at += count;
            return static_cast<int>(count);
        },
        &error);
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // Steps over extension records, reading each one's blocks until the library returns no more,
    // until the first image descriptor is reached or a call fails.
    while (DGifGetRecordType(gif, &record) == GIF_OK && record != IMAGE_DESC_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        DGifGetExtension(gif, &code, &block);
        while (block != nullptr) {
            DGifGetExtensionNext(gif, &block);
        }
    }
    DGifGetImageDesc(gif);
    const int width = gif->Image.Width;
    const int height = gif->Image.Height;
    // Uses the image's local colour table if it has one, and the file's global table otherwise.
    const ColorMapObject* colours =
        gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
    pixels.resize(std::size_t(width) * height * 4);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        // Reads one row of palette indices at a time; each index is then looked up in the colour
        // table and written as B, G, R, 0.
        DGifGetLine(gif, line.data(), width);
        std::uint8_t* out = pixels.data() + std::size_t(width) * 4 * y;
        for (int x = 0; x < width; ++x, out += 4) {
            const GifColorType& c = colours->Colors[line[static_cast<std::size_t>(x)]];
            out[0] = c.Blue;
            out[1] = c.Green;
            out[2] = c.Red;
            out[3] = 0;
        }
    }
    DGifCloseFile(gif, &error);
}

// The library's default decoder, one thread as the program uses.
void heif_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    heif_context* context = heif_context_alloc();
    heif_context_set_max_decoding_threads(context, 1);
    heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(context, &handle);
    heif_image* image = nullptr;
    // Asks for interleaved 8-bit RGB, so the plane below holds three bytes per pixel.
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    int stride = 0;
    const std::uint8_t* rgb =
        heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    pixels.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are advanced by the stride the library reports, which can be larger than width x 3.
        const std::uint8_t* in = rgb + std::ptrdiff_t(stride) * y;
        std::uint8_t* out = pixels.data() + std::size_t(width) * 4 * y;
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0;
        }
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

void jxl_alone(const Bytes& file, std::vector<std::uint8_t>& pixels) {
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    // Only basic info and the full image are asked for, so the loop below sees just those events
    // and the request for an output buffer.
    JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetInput(decoder, file.data(), file.size());
    JxlDecoderCloseInput(decoder);
    // Four 8-bit channels in R, G, B, A order.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // Basic info sizes the buffer before the decoder asks for an output buffer, which then points
    // at that memory. Any other status, whether the full image, success or an error, ends the
    // loop.
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info{};
            JxlDecoderGetBasicInfo(decoder, &info);
            pixels.resize(std::size_t{info.xsize} * info.ysize * 4);
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            JxlDecoderSetImageOutBuffer(decoder, &format, pixels.data(), pixels.size());
        } else {
            break;
        }
    }
    JxlDecoderDestroy(decoder);
}

// ---- the program ---------------------------------------------------------------------------

struct ChildCost {
    // User plus system CPU seconds of one finished simulator run.
    double cpu_seconds = 0;
    // The child's ru_maxrss, which Linux reports in KiB.
    long peak_kib = 0;
};

// The simulator's path. It may be replaced by --sim before the launcher is forked, so the
// launcher's copy sees the chosen path.
const char* g_simulator = VISTARELLE_SIM;

// A child's resident peak counts the pages it shared with its parent when it was forked, so a
// benchmark holding its pictures and files would pass them on to every program it ran. The
// programs are started instead by a launcher forked while this process is still small, which
// takes one request at a time over a pipe: the same small share for every run, the tiny show's
// included, which the subtraction then cancels.
class Launcher {
public:
    Launcher() {
        int requests[2];
        int answers[2];
        if (pipe(requests) != 0 || pipe(answers) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        // The child only serves requests and then leaves with _exit, so none of the parent's exit
        // handlers or buffered output run twice.
        pid_ = fork();
        if (pid_ == 0) {
            close(requests[1]);
            close(answers[0]);
            serve(requests[0], answers[1]);
            _exit(0);
        }
        close(requests[0]);
        close(answers[1]);
        to_ = requests[1];
        from_ = answers[0];
    }
    // Closing the request pipe makes the launcher's fgets return end of file, so it leaves its
    // loop and exits. Only then can waitpid return, so the close must come first.
    ~Launcher() {
        close(to_);
        close(from_);
        waitpid(pid_, nullptr, 0);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Sends the show folder and the script as two lines and waits for the raw ChildCost bytes.
    // Both sides come from the same program image, so the struct layout matches. A short write or
    // read ends the whole benchmark.
    ChildCost run(const fs::path& show, const fs::path& script) const {
        const std::string request = show.string() + '\n' + script.string() + '\n';
        ChildCost cost;
        if (write(to_, request.data(), request.size()) != static_cast<ssize_t>(request.size()) ||
            read(from_, &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) {
            std::fprintf(stderr, "the launcher stopped\n");
            std::exit(1);
        }
        return cost;
    }

private:
    static void serve(int requests, int answers) {
        FILE* in = fdopen(requests, "r");
        // fgets stops at 4095 characters, so each path must fit in one line of that length.
        char show[4096];
        char script[4096];
        while (std::fgets(show, sizeof show, in) != nullptr &&
               std::fgets(script, sizeof script, in) != nullptr) {
            // Strips the newline that fgets keeps, so the paths can be handed to the simulator as
            // they are.
            show[std::strcspn(show, "\n")] = 0;
            script[std::strcspn(script, "\n")] = 0;
            const ChildCost cost = run_program(show, script);
            if (write(answers, &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) {
                return;
            }
        }
    }

    // Runs one simulator to its end and returns that child's own CPU time and resident peak, taken
    // from wait4.
    static ChildCost run_program(const char* show, const char* script) {
        const pid_t child = fork();
        if (child == 0) {
            // The simulator's stdout and stderr are sent to /dev/null so its output does not mix
            // with the table.
            const int null = ::open("/dev/null", 1);
            dup2(null, 1);
            dup2(null, 2);
            execl(g_simulator, g_simulator, "--program-dir", show, script,
                  static_cast<char*>(nullptr));
            // Reached only if exec fails. The cost then belongs to a child that ran almost
            // nothing.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const auto seconds = [](timeval t) {
            // Converts a timeval into seconds; 2 s and 500000 us give 2.5.
            return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
        };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// The resident peak of this process, after restarting it from the current size when `restart`.
long resident_peak_kib(bool restart) {
    if (restart) {
        // On Linux, writing 5 to clear_refs resets this process's VmHWM peak to its current
        // resident size, so a later read shows growth since this point.
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // The VmHWM line holds the peak in kB after the label; atol skips the spaces and stops
            // at " kB". If the line is missing, the function returns 0.
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// User plus system CPU time of this process so far, in seconds.
double cpu_now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void make_show(const fs::path& folder, const std::vector<Bytes>& files, const char* extension) {
    fs::create_directories(folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Slides are named slide0, slide1, ... with the format's extension, in the order the files
        // are given.
        write_file(folder / ("slide" + std::to_string(i) + extension), files[i]);
    }
    // The paths are wrapped in single quotes for the shell. The slide list is written next to the
    // slides as Vistarelle.INI, and --force lets the command replace an earlier list.
    const std::string command = std::string(VISTARELLE_LIST) + " make '" + folder.string() +
                                "' -o '" + (folder / "Vistarelle.INI").string() +
                                "' --force > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not make the slide list in %s\n", folder.c_str());
        std::exit(1);
    }
}

struct Format {
    const char* name;
    const char* extension;
    // Encodes one picture into the file bytes of this format.
    std::function<Bytes(const Picture&)> encode;
    // Decodes a file into the 32-bit buffer it is handed, resizing that buffer.
    std::function<void(const Bytes&, std::vector<std::uint8_t>&)> alone;
    // For a picture carrying a colour profile: the same picture's format without one, whose
    // change this one's is set beside (the target: at most 1.15 times).
    const char* untagged = nullptr;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes a copy and sorts it, then returns the upper middle element: index 2 of 5. The vector
    // must not be empty.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const vistarelle::cli::ProgramText about{
        "program_bench", "usage: program_bench [--large] [--sim PATH] [--only NAME-PART]\n",
        "Measures the whole program against each codec alone, per slide change: 1600 x 1200\n"
        "pictures, with --large 4000 x 3000 as well; --sim measures another build's simulator,\n"
        "--only the formats whose name holds NAME-PART.\n"};
    if (vistarelle::cli::help_asked(argc, argv, about)) {
        return 0;
    }
    bool large = false;
    std::string only;
    const std::vector<vistarelle::cli::Word> words =
        vistarelle::cli::words(argc, argv, {"--only", "--sim"});
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].is("--large")) {
            large = true;
        } else if (words[i].is("--only") && i + 1 < words.size()) {
            only = words[++i].text;
        } else if (words[i].is("--sim") && i + 1 < words.size()) {
            g_simulator = words[++i].text.c_str();  // the words last as long as main
        } else {
            return vistarelle::cli::usage_error(std::cerr, about,
                                                "unknown argument " + words[i].text);
        }
    }
    // Forked here, after --sim is read and before any picture is made, so the launcher shares only
    // this small process with the runs it starts.
    const Launcher launcher;
    // The process id keeps two runs at once from sharing a folder.
    const fs::path root = fs::temp_directory_path() / ("program_bench." + std::to_string(getpid()));
    // Each tagged entry comes after its untagged one, so the untagged change is already recorded
    // in change_of when the tagged one is measured.
    const std::vector<Format> formats = {
        {"JPEG baseline", ".jpg",
         [](const Picture& p) {
             return picture_encoders::encode_jpeg(p, {.quality = 90, .subsample = true});
         },
         jpeg_alone},
        {"JPEG progressive", ".jpg",
         [](const Picture& p) {
             return picture_encoders::encode_jpeg(
                 p, {.quality = 90, .progressive = true, .subsample = true});
         },
         jpeg_alone},
        {"JPEG baseline, profile", ".jpg",
         [](const Picture& p) {
             return imgdec_fixtures::jpeg_with_profile(
                 picture_encoders::encode_jpeg(p, {.quality = 90, .subsample = true}),
                 imgdec_fixtures::camera_profile());
         },
         jpeg_alone, "JPEG baseline"},
        {"PNG RGB", ".png", encode_png_rgb, png_alone},
        {"PNG RGB, profile", ".png",
         [](const Picture& p) {
             return imgdec_fixtures::png_with_profile(encode_png_rgb(p),
                                                      imgdec_fixtures::camera_profile());
         },
         png_alone, "PNG RGB"},
        {"BMP 24-bit (loop)", ".bmp",
         [](const Picture& p) { return picture_encoders::encode_bmp(p); }, bmp_loop},
        {"WebP lossy", ".webp",
         [](const Picture& p) { return picture_encoders::encode_webp(p, {.quality = 90}); },
         webp_alone},
        {"WebP lossless", ".webp",
         [](const Picture& p) { return picture_encoders::encode_webp(p, {.lossless = true}); },
         webp_alone},
        {"TIFF LZW", ".tif",
         [](const Picture& p) {
             return picture_encoders::encode_tiff(p, {.compression = 5, .rows_per_strip = 3});
         },
         tiff_alone},
        {"TIFF uncompressed", ".tif",
         [](const Picture& p) {
             return picture_encoders::encode_tiff(p, {.compression = 1, .rows_per_strip = 16});
         },
         tiff_alone},
        {"TIFF deflate", ".tif",
         [](const Picture& p) {
             return picture_encoders::encode_tiff(p, {.compression = 8, .rows_per_strip = 16});
         },
         tiff_alone},
        {"PNG RGBA", ".png", [](const Picture& p) { return picture_encoders::encode_png(p); },
         png_alone},
        {"GIF", ".gif", encode_gif_picture, gif_alone},
        {"JPEG XL", ".jxl", picture_encoders::encode_jxl_lossy, jxl_alone},
        {"HEIC", ".heic", [](const Picture& p) { return picture_encoders::encode_heif(p, false); },
         heif_alone},
        {"HEIC, profile", ".heic",
         [](const Picture& p) {
             return picture_encoders::encode_heif(
                 p, false, {.icc_profile = imgdec_fixtures::phone_profile()});
         },
         heif_alone, "HEIC"},
        {"AVIF", ".avif", [](const Picture& p) { return picture_encoders::encode_heif(p, true); },
         heif_alone},
    };
    std::vector<std::pair<int, int>> sizes = {{1600, 1200}};
    if (large) {
        sizes.emplace_back(4000, 3000);
    }
    const fs::path scripts = root / "scripts";
    fs::create_directories(scripts);
    // A script with no steps: the run opens the show, shows its first picture and ends, so this
    // run's cost is what the subtraction removes.
    std::ofstream(scripts / "empty.txt") << "# nothing\n";
    // One script file per count, holding that many "key right" lines; it is written once and
    // reused when a later format picks the same count.
    const auto nexts_script = [&](int nexts) {
        const fs::path path = scripts / ("nexts" + std::to_string(nexts) + ".txt");
        if (!fs::exists(path)) {
            std::ofstream script(path);
            for (int i = 0; i < nexts; ++i) {
                script << "key right\n";
            }
        }
        return path;
    };
    const fs::path tiny = root / "tiny";
    // A show of one 1x1 PNG. The peak of its run with the empty script is the base that every
    // format's peak is measured above.
    make_show(tiny, {picture_encoders::encode_png(Picture(1, 1))}, ".png");
    const long tiny_peak = launcher.run(tiny, scripts / "empty.txt").peak_kib;
    std::printf("%-26s %-11s %10s %10s %7s %12s %12s\n", "format", "size", "program", "codec",
                "ratio", "peak/bitmap", "codec alone");
    for (const auto& [width, height] : sizes) {
        std::map<std::string, double> change_of;  // the program's median change, by format
        std::vector<Picture> pictures;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            // The seeds are 7919, 15838, 23757 and 31676, giving four distinct pictures that are
            // the same for every format at this size.
            pictures.push_back(camera_like(width, height, seed * 7919));
        }
        for (const Format& format : formats) {
            // An empty --only keeps every format; otherwise the name must contain the given text.
            if (!only.empty() && std::string(format.name).find(only) == std::string::npos) {
                continue;
            }
            std::vector<Bytes> files;
            for (const Picture& picture : pictures) {
                files.push_back(format.encode(picture));
            }
            // The format's index in the list keeps formats that share an extension apart. For
            // example, JPEG baseline at 1600 goes to jpg_1600_0.
            const fs::path show =
                root / (std::string(format.extension).substr(1) + "_" + std::to_string(width) +
                        "_" + std::to_string(&format - formats.data()));
            make_show(show, files, format.extension);
            std::vector<std::uint8_t> estimate_buffer;
            const double estimate_start = cpu_now();
            format.alone(files[0], estimate_buffer);
            // One decode sets the count. The 1e-4 floor avoids dividing by zero on a very fast
            // decode.
            const double estimate = std::max(cpu_now() - estimate_start, 1e-4);
            // A decode of 0.02 s gives 50 changes; 0.005 s would give 200 and is cut to 64; 0.2 s
            // would give 5 and is raised to 8.
            const int nexts =
                std::clamp(static_cast<int>(kMeasuredSeconds / estimate), kMinNexts, kMaxNexts);
            const fs::path nexts_path = nexts_script(nexts);
            std::vector<double> program;
            std::vector<double> codec;
            std::vector<double> ratios;
            long peak = 0;
            long codec_peak = 0;
            for (int round = 0; round < kRounds; ++round) {
                const ChildCost with = launcher.run(show, nexts_path);
                // The run with changes comes first, then the empty run of the same show, so both
                // see about the same state of the machine.
                const ChildCost without = launcher.run(show, scripts / "empty.txt");
                // Dividing the difference by the count gives the CPU time of one change. The start
                // of the program and its first picture cancel out in the difference.
                program.push_back((with.cpu_seconds - without.cpu_seconds) / nexts);
                peak = std::max(peak, with.peak_kib);
                // A fresh buffer each round, so its allocation falls inside the codec's memory
                // figure measured from resident_before.
                std::vector<std::uint8_t> reused;
                const long resident_before = resident_peak_kib(true);
                // The first decode is not counted, like the program's first picture, and it
                // allocates the buffer that the counted decodes reuse.
                format.alone(files[0], reused);
                const double start = cpu_now();
                for (int i = 1; i <= nexts; ++i) {
                    // The counted decodes take files 1, 2, 3, 0, 1, ... in turn, the order in
                    // which the program's "key right" steps move through the slides.
                    format.alone(files[static_cast<std::size_t>(i) % files.size()], reused);
                }
                codec.push_back((cpu_now() - start) / nexts);
                ratios.push_back(program.back() / codec.back());
                // Growth of this process's peak since the reset, which includes the reused buffer,
                // the decoder's own memory and any leftovers.
                codec_peak = std::max(codec_peak, resident_peak_kib(false) - resident_before);
            }
            // The size of one 32-bit bitmap in KiB, 7500 at 1600 x 1200, which the two peaks are
            // divided by.
            const double bitmap_kib = static_cast<double>(width) * height * 4 / 1024;
            std::printf("%-26s %5dx%-5d %8.1fms %8.1fms %7.2f %12.2f %12.2f\n", format.name, width,
                        height, median(program) * 1e3, median(codec) * 1e3, median(ratios),
                        static_cast<double>(peak - tiny_peak) / bitmap_kib,
                        static_cast<double>(codec_peak) / bitmap_kib);
            change_of[format.name] = median(program);
            // When --only has left the untagged format out, there is no recorded change to compare
            // with, and the extra line is not printed.
            if (format.untagged != nullptr && change_of.contains(format.untagged)) {
                std::printf("%-26s %-11s %26s %7.2f (target 1.15)\n", "  against untagged", "", "",
                            median(program) / change_of[format.untagged]);
            }
            std::fflush(stdout);
        }
    }
    // Removes every show and script made under this run's folder.
    fs::remove_all(root);
    return 0;
}
