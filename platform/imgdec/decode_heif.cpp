// HEIF/HEIC (HEVC) and AVIF (AV1): the primary picture, with the file's rotation, mirroring
// and cropping applied by the codec; alpha is composed over the backdrop. The codec needs the
// whole file, so it is gathered from the callback first, up to kMaxGatheredBytes; the codec
// decodes the picture whole, and the writer then shrinks it row by row. The picture's colours
// (an ICC profile, else the primaries and curve of an nclx box) are converted to sRGB.
//
// Damaged or truncated data: the picture fails.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <libheif/heif.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/codec_library.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/gathered_file.h"
#include "platform/imgdec/private/heif_tiles.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// The codec's calls, opened with the library on the first HEIF or AVIF picture (the library
// brings the HEVC and AV1 decoders and their initialisers). The pointers carry the functions'
// own names, so that the calls below read as plain calls of the codec.
#define VISTARELLE_HEIF_CALLS(X)                    \
    X(heif_context_alloc)                           \
    X(heif_context_free)                            \
    X(heif_context_set_max_decoding_threads)        \
    X(heif_context_set_maximum_image_size_limit)    \
    X(heif_context_read_from_memory_without_copy)   \
    X(heif_context_get_primary_image_handle)        \
    X(heif_image_handle_release)                    \
    X(heif_image_handle_get_width)                  \
    X(heif_image_handle_get_height)                 \
    X(heif_image_handle_has_alpha_channel)          \
    X(heif_decoding_options_alloc)                  \
    X(heif_decoding_options_free)                   \
    X(heif_decode_image)                            \
    X(heif_image_release)                           \
    X(heif_image_get_width)                         \
    X(heif_image_get_height)                        \
    X(heif_image_get_plane_readonly)                \
    X(heif_image_is_premultiplied_alpha)            \
    X(heif_image_handle_get_raw_color_profile_size) \
    X(heif_image_handle_get_raw_color_profile)      \
    X(heif_image_handle_get_nclx_color_profile)     \
    X(heif_nclx_color_profile_free)

#define VISTARELLE_DECLARE_CALL(name) decltype(&::name) name = nullptr;
VISTARELLE_HEIF_CALLS(VISTARELLE_DECLARE_CALL)
#undef VISTARELLE_DECLARE_CALL

// True once every call is bound; opened once per process.
bool heif_codec_ready() {
    static const CodecLibrary library(VISTARELLE_HEIF_SONAME);
    static const bool ready = [] {
        bool all = library.loaded();
#define VISTARELLE_BIND_CALL(name) all = library.bind(#name, name) && all;
        VISTARELLE_HEIF_CALLS(VISTARELLE_BIND_CALL)
#undef VISTARELLE_BIND_CALL
        return all;
    }();
    return ready;
}

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// R, G, B, A composed over the backdrop.
void composed_to_bgrx(const std::uint8_t* in, std::uint8_t* out, int width_px, bool premultiplied,
                      Backdrop back) {
    for (int x = 0; x < width_px; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        if (a == 255) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        } else if (premultiplied) {
            const unsigned rest = 255u - a;
            out[0] =
                static_cast<std::uint8_t>(std::min(255u, in[2] + (back.blue * rest + 127) / 255));
            out[1] =
                static_cast<std::uint8_t>(std::min(255u, in[1] + (back.green * rest + 127) / 255));
            out[2] =
                static_cast<std::uint8_t>(std::min(255u, in[0] + (back.red * rest + 127) / 255));
        } else {
            out[0] = compose(in[2], a, back.blue);
            out[1] = compose(in[1], a, back.green);
            out[2] = compose(in[0], a, back.red);
        }
        out[3] = 0;
    }
}

// The codec makes the whole picture twice before the writer sees a row: its decoded planes (a
// byte and a half a pixel) and their conversion to interleaved R, G, B (three), a byte more of
// each with alpha. When both do not fit within kMaxCodecBytes, the file must hold a byte for
// every kPixelsPerByte pixels (a camera's file holds one for every 2 to 20), so that a real
// picture of a hundred megapixels and more still shows while a grid of one 16 x 16 tile,
// 351 bytes, claiming 16384 x 16384 (it took 1.5 GB) is refused.
constexpr std::uint64_t kPixelsPerByte = 64;

bool codec_pictures_fit(std::int64_t width_px, std::int64_t height_px, bool alpha,
                        std::size_t file_bytes) {
    const auto pixels = static_cast<std::uint64_t>(width_px * height_px);
    const std::uint64_t half_bytes_per_pixel = alpha ? 11 : 9;
    return pixels * half_bytes_per_pixel / 2 <= kMaxCodecBytes ||
           file_bytes >= pixels / kPixelsPerByte;
}

// A grid (or overlay) is decoded cell by cell, each with a decoder started afresh: a picture of
// many small cells costs far more than its size (a 20 KB grid of 100 x 100 cells of 64 x 64
// took 1 to 4 s, and cells can be smaller). Camera grids have cells of 512 x 512. A few cells
// are always allowed; past them, the cells must be 128 x 128 on average at least.
constexpr std::uint64_t kCellsAlways = 64;
constexpr std::uint64_t kSmallestAverageCellPixels = 128 * 128;

bool cells_fit(std::uint64_t cells, std::int64_t width_px, std::int64_t height_px) {
    return cells <= kCellsAlways ||
           cells * kSmallestAverageCellPixels <= static_cast<std::uint64_t>(width_px * height_px);
}

struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

// How the nclx box's transfer characteristics (numbered as in ITU-T H.273) turn values into
// light; none for those this screen cannot show (PQ, HLG) or that are not curves of a display.
std::optional<ToneCurve> tone_of(int transfer) {
    switch (transfer) {
        case 4:
            return ToneCurve{ToneCurve::Kind::power, 2.2};
        case 5:
            return ToneCurve{ToneCurve::Kind::power, 2.8};
        case 8:
            return ToneCurve{ToneCurve::Kind::power, 1.0};
        // sRGB, unspecified, and the video curves a display shows as sRGB (BT.709, BT.601,
        // BT.2020 at 10 and 12 bits).
        case 1:
        case 2:
        case 6:
        case 13:
        case 14:
        case 15:
            return ToneCurve{};
        default:
            return std::nullopt;
    }
}

// An ICC profile when the file has one, else the primaries and curve of its nclx box (with
// its primaries as the codec reads them out of their number).
SharedColourTransform colour_of(const heif_image_handle* handle) {
    const std::size_t profile_bytes = heif_image_handle_get_raw_color_profile_size(handle);
    if (profile_bytes > 0 && profile_bytes <= kMaxProfileBytes) {
        std::vector<std::uint8_t> profile(profile_bytes);
        if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code == heif_error_Ok) {
            return colour_from_icc(profile);
        }
    }
    heif_color_profile_nclx* raw_nclx = nullptr;
    const heif_error got = heif_image_handle_get_nclx_color_profile(handle, &raw_nclx);
    // Owned whatever the result: on numbers it does not know, the codec reports an error after
    // it has made the record.
    const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(raw_nclx);
    if (got.code != heif_error_Ok || nclx == nullptr) {
        return nullptr;
    }
    const std::optional<ToneCurve> tone = tone_of(nclx->transfer_characteristics);
    if (!tone) {
        return nullptr;
    }
    return colour_from_numbers(
        {nclx->color_primary_white_x, nclx->color_primary_white_y, nclx->color_primary_red_x,
         nclx->color_primary_red_y, nclx->color_primary_green_x, nclx->color_primary_green_y,
         nclx->color_primary_blue_x, nclx->color_primary_blue_y},
        *tone);
}

}  // namespace

HRESULT decode_heif(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    if (!heif_codec_ready()) {
        return IMGDEC_E_UNKNOWN_FORMAT;  // no codec for the format on this machine
    }
    GatheredFile gathered;
    if (const HRESULT gathering = gathered.gather(source); gathering != IMGDEC_S_OK) {
        return gathering;
    }
    const std::span<const std::uint8_t> bytes = gathered.bytes();
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (context == nullptr) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    heif_context_set_max_decoding_threads(context.get(), 1);
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                   nullptr)
            .code != heif_error_Ok) {
        return IMGDEC_E_CORRUPT;
    }
    heif_image_handle* raw_handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw_handle).code != heif_error_Ok) {
        return IMGDEC_E_CORRUPT;
    }
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);
    if (!size_is_acceptable(heif_image_handle_get_width(handle.get()),
                            heif_image_handle_get_height(handle.get()))) {
        return IMGDEC_E_TOO_LARGE;
    }
    if (!cells_fit(heif_primary_cells(bytes), heif_image_handle_get_width(handle.get()),
                   heif_image_handle_get_height(handle.get()))) {
        return IMGDEC_E_CORRUPT;
    }
    // A grid's canvas is made at the size the grid's own data declares, which the size checked
    // above need not be: the codec refuses any image of the file longer a side than the picture,
    // give or take the coding blocks it pads its pictures to.
    constexpr int kCodedPaddingPx = 256;
    heif_context_set_maximum_image_size_limit(context.get(),
                                              std::max(heif_image_handle_get_width(handle.get()),
                                                       heif_image_handle_get_height(handle.get())) +
                                                  kCodedPaddingPx);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    if (!codec_pictures_fit(heif_image_handle_get_width(handle.get()),
                            heif_image_handle_get_height(handle.get()), alpha, bytes.size())) {
        return IMGDEC_E_TOO_LARGE;
    }
    const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(
        heif_decoding_options_alloc());
    // The codec's first choice of AV1 decoder: about 1.5 x faster than the other one on
    // camera-like pictures. It loses 40 bytes on some damaged files (see NOTES.md).
    options->convert_hdr_to_8bit = 1;
    heif_image* raw_image = nullptr;
    if (heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options.get())
            .code != heif_error_Ok) {
        return IMGDEC_E_CORRUPT;
    }
    const std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
    const SizePx stored{heif_image_get_width(image.get(), heif_channel_interleaved),
                        heif_image_get_height(image.get(), heif_channel_interleaved)};
    int stride = 0;
    const std::uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (pixels == nullptr || !size_is_acceptable(stored.width_px, stored.height_px)) {
        return IMGDEC_E_CORRUPT;
    }
    ImageWriter writer(info, stored, plan_stored_output(stored, 1, info), 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    writer.convert_colour(colour_of(handle.get()));
    const bool premultiplied = heif_image_is_premultiplied_alpha(image.get()) != 0;
    const Backdrop back = backdrop_of(info);
    std::vector<std::uint8_t> bgrx(alpha ? static_cast<std::size_t>(stored.width_px) * 4 : 0);
    for (int y = 0; y < stored.height_px; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        if (alpha) {
            composed_to_bgrx(row, bgrx.data(), stored.width_px, premultiplied, back);
            writer.put_bgrx_row(bgrx.data());
        } else {
            writer.put_rgb_row(row);
        }
    }
    bitmap = writer.release();
    return bitmap != nullptr ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

}  // namespace plat::imgdec
