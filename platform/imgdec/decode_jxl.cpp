// JPEG XL: the first frame (animations stop there); the orientation is applied by the writer;
// alpha is composed over the backdrop. The data streams from the callback into the codec,
// which keeps only what it has not consumed yet. A 32-bit picture kept as stored is written by
// the codec into the bitmap itself and finished there; otherwise the codec hands its rows over
// in pieces as it renders them, and they go to the writer as soon as each row is whole. Either
// way no frame of our own is kept. Colours reach the bitmap in sRGB: given so by the codec when
// it can, else converted from the picture's own profile.
//
// Damaged or truncated data: the picture fails.
// Hostile files: the codec composes every zero-duration frame into the first shown one, and
// a frame may be coded small and blown up. A picture the codec keeps whole for the callback
// waits for the data it cannot do without before that memory is taken. The codec's work runs
// through a runner of ours, one task at a time on the calling thread, which counts the tasks: a
// picture that asks for more than its size justifies, or runs past the deadline, is stopped there.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <jxl/decode.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/codec_library.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// The codec's calls, opened with the library on the first JPEG XL picture (the library's
// initialisers time the processor at load). The pointers carry the functions' own names, so
// that the calls below read as plain calls of the codec.
#define VISTARELLE_JXL_CALLS(X)        \
    X(JxlDecoderCreate)                \
    X(JxlDecoderDestroy)               \
    X(JxlDecoderGetBasicInfo)          \
    X(JxlDecoderGetFrameHeader)        \
    X(JxlDecoderProcessInput)          \
    X(JxlDecoderReleaseInput)          \
    X(JxlDecoderSetImageOutCallback)   \
    X(JxlDecoderSetCoalescing)         \
    X(JxlDecoderSetImageOutBuffer)     \
    X(JxlDecoderSetInput)              \
    X(JxlDecoderSetKeepOrientation)    \
    X(JxlDecoderSetParallelRunner)     \
    X(JxlDecoderSetUnpremultiplyAlpha) \
    X(JxlDecoderSubscribeEvents)
// The picture's colours (see colour_of).
#define VISTARELLE_JXL_COLOUR_CALLS(X)    \
    X(JxlDecoderSetPreferredColorProfile) \
    X(JxlDecoderGetColorAsEncodedProfile) \
    X(JxlDecoderGetICCProfileSize)        \
    X(JxlDecoderGetColorAsICCProfile)

#define VISTARELLE_DECLARE_CALL(name) decltype(&::name) name = nullptr;
VISTARELLE_JXL_CALLS(VISTARELLE_DECLARE_CALL)
VISTARELLE_JXL_COLOUR_CALLS(VISTARELLE_DECLARE_CALL)
#undef VISTARELLE_DECLARE_CALL

// True once every call is bound; opened once per process.
bool jxl_codec_ready() {
    static const CodecLibrary library(VISTARELLE_JXL_SONAME);
    static const bool ready = [] {
        bool all = library.loaded();
#define VISTARELLE_BIND_CALL(name) all = library.bind(#name, name) && all;
        VISTARELLE_JXL_CALLS(VISTARELLE_BIND_CALL)
        VISTARELLE_JXL_COLOUR_CALLS(VISTARELLE_BIND_CALL)
#undef VISTARELLE_BIND_CALL
        return all;
    }();
    return ready;
}

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

constexpr JxlPixelFormat kFormat{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
// The piece gathered from the callback at least; more when the codec still holds much.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
// A picture is decoded in groups of 256 x 256 pixels. Measured: a lossless camera-like picture
// takes about 210 tasks a group, a flat frame some 65 a group plus about 250 of its own, and
// every frame composed into the shown one as many again. This budget holds a picture of a
// few layers and stops a file of endless frames after a handful.
constexpr std::uint64_t kTasksPerGroup = 320;
constexpr std::uint64_t kTasksAtLeast = 4096;
// A picture handed over through the callback is kept whole by the codec besides (measured: 10
// to 13 bytes a pixel of the stored picture; written into the bitmap, about 4). When that is
// more than kMaxCodecBytes the file must first show the data such a picture cannot do without,
// a byte for every kPixelsPerByte pixels (a camera's lossy file has one for every 5 to 25): a
// few hundred bytes coded small and blown up to 16384 x 16384 took 3.5 GB and 9 s.
constexpr std::uint64_t kWholeFrameBytesPerPixel = 12;
constexpr std::uint64_t kPixelsPerByte = 64;
// Every layer composed into the first shown frame costs the codec a frame's work whatever its
// data (measured: a flat 4096 x 4096 lossless layer, a few kilobytes, takes 0.7 s, and a file
// of twelve took 9 s while using a few tasks a group). A few layers are always allowed; beyond
// them, all the layers' pixels together must stay within kLayerPixels. They are counted
// ahead, from frame headers the file shows within kMaxCountedBytes.
constexpr int kLayersAlways = 4;
constexpr std::uint64_t kLayerPixels = std::uint64_t{1} << 26;
constexpr std::size_t kMaxCountedBytes = std::size_t{16} << 20;
// Rows the codec may run ahead of the first unfinished one (its groups are at most 1024 high).
constexpr std::size_t kMaxPendingRows = 2048;

// Gives the codec the bytes it has not consumed plus the next piece; false at the end.
bool feed(JxlDecoder* decoder, ByteSource& source, std::vector<std::uint8_t>& held) {
    const std::size_t unconsumed = std::min(JxlDecoderReleaseInput(decoder), held.size());
    held.erase(held.begin(), held.end() - static_cast<std::ptrdiff_t>(unconsumed));
    const std::size_t wanted = std::max(kPieceBytes, unconsumed);
    held.resize(unconsumed + wanted);
    const std::size_t got = source.read(held.data() + unconsumed, wanted);
    held.resize(unconsumed + got);
    if (got == 0) {
        return false;
    }
    return JxlDecoderSetInput(decoder, held.data(), held.size()) == JXL_DEC_SUCCESS;
}

// Runs the codec's tasks one after another, within a budget.
struct TaskRunner {
    std::uint64_t budget = kTasksAtLeast;
    std::uint64_t used = 0;
    bool failed = false;  // set by the row collector too

    static JxlParallelRetCode run(void* opaque, void* codec, JxlParallelRunInit init,
                                  JxlParallelRunFunction task, std::uint32_t start,
                                  std::uint32_t end) {
        auto& runner = *static_cast<TaskRunner*>(opaque);
        if (init(codec, 1) != 0) {
            return -1;
        }
        for (std::uint32_t value = start; value < end; ++value) {
            if (runner.failed || ++runner.used > runner.budget || decode_must_stop()) {
                runner.failed = true;
                return -1;
            }
            task(codec, value, 0);
        }
        return runner.failed ? -1 : 0;
    }
};

// Gathers the codec's row pieces until rows are whole, then hands them to the writer in order.
class RowCollector {
public:
    RowCollector(ImageWriter& writer, SizePx stored, Backdrop back, TaskRunner& runner)
        : writer_(writer),
          stored_(stored),
          back_(back),
          runner_(runner),
          bgrx_(static_cast<std::size_t>(stored.width_px) * 4),
          direct_(writer.bits_per_pixel() == 32 && writer.native_row_in_place(0) != nullptr) {}

    static void take(void* opaque, std::size_t x, std::size_t y, std::size_t count,
                     const void* pixels) {
        auto& self = *static_cast<RowCollector*>(opaque);
        try {
            self.add(x, y, count, static_cast<const std::uint8_t*>(pixels));
        } catch (...) {
            self.runner_.failed = true;
        }
    }

    bool complete() const { return next_row_ == static_cast<std::size_t>(stored_.height_px); }

private:
    struct PendingRow {
        std::vector<std::uint8_t> rgba;
        std::size_t filled = 0;
    };

    void add(std::size_t x, std::size_t y, std::size_t count, const std::uint8_t* pixels) {
        const auto width = static_cast<std::size_t>(stored_.width_px);
        if (runner_.failed || y < next_row_ || x > width || count > width - x ||
            y - next_row_ >= kMaxPendingRows) {
            runner_.failed = true;
            return;
        }
        if (direct_) {
            add_in_place(x, y, count, pixels);
            return;
        }
        while (pending_.size() <= y - next_row_) {
            PendingRow row;
            if (!spare_.empty()) {
                row.rgba = std::move(spare_.back());
                spare_.pop_back();
            }
            row.rgba.resize(width * 4);
            pending_.push_back(std::move(row));
        }
        PendingRow& row = pending_[y - next_row_];
        std::memcpy(row.rgba.data() + x * 4, pixels, count * 4);
        row.filled += count;
        while (!pending_.empty() && pending_.front().filled >= width) {
            emit(pending_.front().rgba);
            spare_.push_back(std::move(pending_.front().rgba));
            pending_.pop_front();
            ++next_row_;
        }
    }

    // At 32 bits a pixel, rows not turned or shrunk: the pieces go straight to their place in
    // the bitmap, and only a count of each pending row's pixels is kept.
    void add_in_place(std::size_t x, std::size_t y, std::size_t count, const std::uint8_t* pixels) {
        const std::size_t ahead = y - next_row_;
        std::uint8_t* row = writer_.native_row_in_place(static_cast<int>(ahead));
        if (row == nullptr) {
            runner_.failed = true;
            return;
        }
        to_bgrx(pixels, row + x * 4, count);
        while (filled_.size() <= ahead) {
            filled_.push_back(0);
        }
        filled_[ahead] += count;
        while (!filled_.empty() && filled_.front() >= static_cast<std::size_t>(stored_.width_px)) {
            filled_.pop_front();
            writer_.commit_native_row();
            ++next_row_;
        }
        if (writer_.stopped()) {
            runner_.failed = true;
        }
    }

    void to_bgrx(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const {
        for (std::size_t x = 0; x < count; ++x, in += 4, out += 4) {
            if (in[3] == 255) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            } else {
                out[0] = compose(in[2], in[3], back_.blue);
                out[1] = compose(in[1], in[3], back_.green);
                out[2] = compose(in[0], in[3], back_.red);
            }
            out[3] = 0;
        }
    }

    void emit(const std::vector<std::uint8_t>& rgba) {
        to_bgrx(rgba.data(), bgrx_.data(), static_cast<std::size_t>(stored_.width_px));
        writer_.put_bgrx_row(bgrx_.data());
        if (writer_.stopped()) {
            runner_.failed = true;
        }
    }

    ImageWriter& writer_;
    SizePx stored_;
    Backdrop back_;
    TaskRunner& runner_;
    std::vector<std::uint8_t> bgrx_;
    bool direct_ = false;
    std::deque<std::size_t> filled_;  // pixels placed so far in each row from next_row_ on
    std::deque<PendingRow> pending_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::size_t next_row_ = 0;
};

// A 32-bit picture kept as stored, its rows one after another in the bitmap: the codec writes
// the whole picture there itself (R, G, B, A), and it is finished in place afterwards, which
// costs less than taking it over piece by piece.
std::optional<ImageWriter::RowsInPlace> whole_picture_in_place(const ImageWriter& writer,
                                                               SizePx stored) {
    const std::optional<ImageWriter::RowsInPlace> rows = writer.rows_in_place();
    if (writer.bits_per_pixel() != 32 || !rows ||
        rows->step_bytes != std::ptrdiff_t{stored.width_px} * 4) {
        return std::nullopt;
    }
    return rows;
}

// R, G, B, 255 to B, G, R, 0.
void opaque_rgba_to_bgrx(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        std::swap(pixels[0], pixels[2]);
        pixels[3] = 0;
    }
}

void rgba_to_bgrx(std::uint8_t* pixels, std::size_t count, Backdrop back) {
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const std::uint8_t red = pixels[0];
        const std::uint8_t green = pixels[1];
        const std::uint8_t blue = pixels[2];
        const std::uint8_t alpha = pixels[3];
        pixels[0] = compose(blue, alpha, back.blue);
        pixels[1] = compose(green, alpha, back.green);
        pixels[2] = compose(red, alpha, back.red);
        pixels[3] = 0;
    }
}

// Finishes a picture the codec wrote into the bitmap and hands its rows to the writer.
bool finish_in_place(ImageWriter& writer, ImageWriter::RowsInPlace rows, SizePx stored,
                     bool has_alpha, Backdrop back) {
    const auto width = static_cast<std::size_t>(stored.width_px);
    for (int y = 0; y < stored.height_px; ++y) {
        std::uint8_t* row = rows.first_row + rows.step_bytes * y;
        if (has_alpha) {
            rgba_to_bgrx(row, width, back);
        } else {
            opaque_rgba_to_bgrx(row, width);
        }
        writer.commit_native_row();
    }
    return writer.complete();
}

bool is_srgb(const JxlColorEncoding& encoding) {
    return encoding.white_point == JXL_WHITE_POINT_D65 &&
           encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
           (encoding.color_space == JXL_COLOR_SPACE_GRAY ||
            (encoding.color_space == JXL_COLOR_SPACE_RGB &&
             encoding.primaries == JXL_PRIMARIES_SRGB));
}

// The picture's colours, at the codec's colour event. A picture coded in the codec's own
// perceptual space (lossy) is asked for in sRGB and given so; any other is given in its own
// space, whose profile (the file's, or one the codec writes from its numbers) converts it.
SharedColourTransform colour_of(JxlDecoder* decoder, bool grey) {
    JxlColorEncoding srgb{};
    srgb.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    srgb.white_point = JXL_WHITE_POINT_D65;
    srgb.primaries = JXL_PRIMARIES_SRGB;
    srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    JxlDecoderSetPreferredColorProfile(decoder, &srgb);  // refused unless the codec can
    JxlColorEncoding given{};
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &given) == JXL_DEC_SUCCESS &&
        is_srgb(given)) {
        return nullptr;
    }
    std::size_t bytes = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &bytes) !=
            JXL_DEC_SUCCESS ||
        bytes == 0 || bytes > kMaxProfileBytes) {
        return nullptr;
    }
    std::vector<std::uint8_t> profile(bytes);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       profile.data(), bytes) != JXL_DEC_SUCCESS) {
        return nullptr;
    }
    return colour_from_icc(profile);
}

// Reads the frame headers of the first shown frame's layers from bytes peeked at (the decode
// takes them afterwards), with a decoder of its own that skips their data. Too large when the
// layers together are more pixels than the size bound or the calling thread's source pixel cap
// allow (each is a picture's work); corrupt when they ask for more work than kLayerPixels; S_OK
// otherwise, or when it cannot tell (the decode itself, and its task budget, then find what
// there is).
HRESULT check_layers(ByteSource& source) {
    const auto cap = static_cast<std::uint64_t>(source_pixel_cap());
    const std::unique_ptr<JxlDecoder, DecoderDeleter> counter(JxlDecoderCreate(nullptr));
    if (counter == nullptr ||
        JxlDecoderSubscribeEvents(counter.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FRAME) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetCoalescing(counter.get(), JXL_FALSE) != JXL_DEC_SUCCESS) {
        return IMGDEC_S_OK;
    }
    std::size_t wanted = kPieceBytes;
    std::span<const std::uint8_t> bytes = source.peek(wanted);
    JxlDecoderSetInput(counter.get(), bytes.data(), bytes.size());
    std::uint64_t canvas = 0;
    std::uint64_t pixels = 0;
    for (int layers = 0;;) {
        switch (JxlDecoderProcessInput(counter.get())) {
            case JXL_DEC_NEED_MORE_INPUT: {
                if (bytes.size() < wanted || wanted >= kMaxCountedBytes) {
                    return IMGDEC_S_OK;  // the data ended, or reaches further than it is counted
                }
                const std::size_t offset = bytes.size() - JxlDecoderReleaseInput(counter.get());
                wanted = std::min(wanted * 4, kMaxCountedBytes);
                bytes = source.peek(wanted);
                JxlDecoderSetInput(counter.get(), bytes.data() + offset, bytes.size() - offset);
                break;
            }
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo basic{};
                if (JxlDecoderGetBasicInfo(counter.get(), &basic) != JXL_DEC_SUCCESS ||
                    !size_is_acceptable(basic.xsize, basic.ysize)) {
                    return IMGDEC_S_OK;  // the decode refuses it from the same header
                }
                canvas = std::uint64_t{basic.xsize} * basic.ysize;
                break;
            }
            case JXL_DEC_FRAME: {
                JxlFrameHeader header{};
                if (JxlDecoderGetFrameHeader(counter.get(), &header) != JXL_DEC_SUCCESS) {
                    return IMGDEC_S_OK;
                }
                const JxlLayerInfo& layer = header.layer_info;
                pixels += layer.have_crop != 0 ? std::uint64_t{layer.xsize} * layer.ysize : canvas;
                if (pixels > cap) {
                    return IMGDEC_E_TOO_LARGE;
                }
                if (++layers > kLayersAlways && pixels > kLayerPixels) {
                    return IMGDEC_E_CORRUPT;
                }
                if (header.is_last != 0 || header.duration > 0) {
                    return IMGDEC_S_OK;
                }
                break;
            }
            default:
                return IMGDEC_S_OK;
        }
    }
}

}  // namespace

HRESULT decode_jxl(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    if (!jxl_codec_ready()) {
        return IMGDEC_E_UNKNOWN_FORMAT;  // no codec for the format on this machine
    }
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    TaskRunner runner;
    if (decoder == nullptr ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(decoder.get(), TaskRunner::run, &runner) != JXL_DEC_SUCCESS) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    if (const HRESULT layers = check_layers(source); layers < 0) {
        return layers;
    }
    // Rows come as stored; the writer turns them, so the codec needs no turned copy.
    JxlDecoderSetKeepOrientation(decoder.get(), JXL_TRUE);
    JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE);
    std::vector<std::uint8_t> held;
    std::unique_ptr<ImageWriter> writer;
    std::unique_ptr<RowCollector> collector;
    SizePx stored{};
    int orientation = 1;
    bool has_alpha = false;
    bool grey = false;
    SharedColourTransform colour;
    std::optional<ImageWriter::RowsInPlace> in_place;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
            case JXL_DEC_NEED_MORE_INPUT:
                if (!feed(decoder.get(), source, held)) {
                    return IMGDEC_E_CORRUPT;
                }
                break;
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo basic{};
                if (JxlDecoderGetBasicInfo(decoder.get(), &basic) != JXL_DEC_SUCCESS) {
                    return IMGDEC_E_CORRUPT;
                }
                if (!size_is_acceptable(basic.xsize, basic.ysize)) {
                    return IMGDEC_E_TOO_LARGE;
                }
                stored = {static_cast<int>(basic.xsize), static_cast<int>(basic.ysize)};
                orientation = static_cast<int>(basic.orientation);
                has_alpha = basic.alpha_bits > 0;
                grey = basic.num_color_channels == 1;
                const std::uint64_t groups = ((std::uint64_t{basic.xsize} + 255) / 256) *
                                             ((std::uint64_t{basic.ysize} + 255) / 256);
                runner.budget = std::max(kTasksAtLeast, groups * kTasksPerGroup);
                break;
            }
            case JXL_DEC_COLOR_ENCODING:
                colour = colour_of(decoder.get(), grey);
                break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                if (stored.width_px == 0 || writer != nullptr) {
                    return IMGDEC_E_CORRUPT;
                }
                writer = std::make_unique<ImageWriter>(
                    info, stored, plan_stored_output(stored, orientation, info), orientation);
                if (!writer->allocated()) {
                    return IMGDEC_E_OUTOFMEMORY;
                }
                writer->convert_colour(colour);
                in_place = whole_picture_in_place(*writer, stored);
                if (in_place) {
                    const std::size_t bytes = static_cast<std::size_t>(in_place->step_bytes) *
                                              static_cast<std::size_t>(stored.height_px);
                    if (JxlDecoderSetImageOutBuffer(decoder.get(), &kFormat, in_place->first_row,
                                                    bytes) != JXL_DEC_SUCCESS) {
                        return IMGDEC_E_CORRUPT;
                    }
                    break;
                }
                const std::uint64_t pixels =
                    std::uint64_t(stored.width_px) * std::uint64_t(stored.height_px);
                if (pixels * kWholeFrameBytesPerPixel > std::uint64_t{kMaxCodecBytes} &&
                    !source.holds_at_least(pixels / kPixelsPerByte)) {
                    return IMGDEC_E_CORRUPT;
                }
                collector =
                    std::make_unique<RowCollector>(*writer, stored, backdrop_of(info), runner);
                if (JxlDecoderSetImageOutCallback(decoder.get(), &kFormat, RowCollector::take,
                                                  collector.get()) != JXL_DEC_SUCCESS) {
                    return IMGDEC_E_CORRUPT;
                }
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                if (writer != nullptr && in_place && !runner.failed &&
                    finish_in_place(*writer, *in_place, stored, has_alpha, backdrop_of(info))) {
                    bitmap = writer->release();
                    return IMGDEC_S_OK;
                }
                if (writer == nullptr || in_place || runner.failed || !collector->complete() ||
                    !writer->complete()) {
                    return IMGDEC_E_CORRUPT;
                }
                bitmap = writer->release();
                return IMGDEC_S_OK;
            default:  // an error, or the end without a frame
                return IMGDEC_E_CORRUPT;
        }
    }
}

}  // namespace plat::imgdec
