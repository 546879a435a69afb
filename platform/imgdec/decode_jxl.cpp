// JPEG XL: the first frame (animations stop there), with its orientation applied by the codec;
// alpha is composed over the backdrop. The data streams from the callback into the codec,
// which keeps only what it has not consumed yet; the codec decodes the frame into one buffer
// and the writer then shrinks it row by row.
//
// Damaged or truncated data: the picture fails.
#include <algorithm>
#include <memory>
#include <vector>

#include <jxl/decode.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/codec_library.h"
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
    X(JxlDecoderImageOutBufferSize)    \
    X(JxlDecoderProcessInput)          \
    X(JxlDecoderReleaseInput)          \
    X(JxlDecoderSetImageOutBuffer)     \
    X(JxlDecoderSetInput)              \
    X(JxlDecoderSetKeepOrientation)    \
    X(JxlDecoderSetUnpremultiplyAlpha) \
    X(JxlDecoderSubscribeEvents)

#define VISTARELLE_DECLARE_CALL(name) decltype(&::name) name = nullptr;
VISTARELLE_JXL_CALLS(VISTARELLE_DECLARE_CALL)
#undef VISTARELLE_DECLARE_CALL

// True once every call is bound; opened once per process.
bool jxl_codec_ready() {
    static const CodecLibrary library(VISTARELLE_JXL_SONAME);
    static const bool ready = [] {
        bool all = library.loaded();
#define VISTARELLE_BIND_CALL(name) all = library.bind(#name, name) && all;
        VISTARELLE_JXL_CALLS(VISTARELLE_BIND_CALL)
#undef VISTARELLE_BIND_CALL
        return all;
    }();
    return ready;
}

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

constexpr JxlPixelFormat kFormat{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

// Gives the codec the bytes it has not consumed plus the next chunk; false at the end.
bool feed(JxlDecoder* decoder, ByteSource& source, std::vector<std::uint8_t>& held) {
    const std::size_t unconsumed = JxlDecoderReleaseInput(decoder);
    held.erase(held.begin(),
               held.end() - static_cast<std::ptrdiff_t>(std::min(unconsumed, held.size())));
    const std::span<const std::uint8_t> chunk = source.next_chunk();
    if (chunk.empty()) {
        return false;
    }
    held.insert(held.end(), chunk.begin(), chunk.end());
    return JxlDecoderSetInput(decoder, held.data(), held.size()) == JXL_DEC_SUCCESS;
}

HRESULT push_rows(const std::vector<std::uint8_t>& pixels, SizePx size,
                  const DecompressImageInfo& info, HBITMAP& bitmap) {
    ImageWriter writer(info, size, plan_stored_output(size, 1, info), 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    const Backdrop back = backdrop_of(info);
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(size.width_px) * 4);
    for (int y = 0; y < size.height_px; ++y) {
        const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(y) * bgrx.size();
        std::uint8_t* out = bgrx.data();
        for (int x = 0; x < size.width_px; ++x, in += 4, out += 4) {
            out[0] = compose(in[2], in[3], back.blue);
            out[1] = compose(in[1], in[3], back.green);
            out[2] = compose(in[0], in[3], back.red);
            out[3] = 0;
        }
        writer.put_bgrx_row(bgrx.data());
    }
    bitmap = writer.release();
    return bitmap != nullptr ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

}  // namespace

HRESULT decode_jxl(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    if (!jxl_codec_ready()) {
        return IMGDEC_E_UNKNOWN_FORMAT;  // no codec for the format on this machine
    }
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (decoder == nullptr ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    JxlDecoderSetKeepOrientation(decoder.get(), JXL_FALSE);
    JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE);
    std::vector<std::uint8_t> held;
    std::vector<std::uint8_t> pixels;
    SizePx shown{};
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
                const bool swap = basic.orientation >= JXL_ORIENT_TRANSPOSE;
                shown = {static_cast<int>(swap ? basic.ysize : basic.xsize),
                         static_cast<int>(swap ? basic.xsize : basic.ysize)};
                break;
            }
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                std::size_t size = 0;
                if (shown.width_px == 0 ||
                    JxlDecoderImageOutBufferSize(decoder.get(), &kFormat, &size) !=
                        JXL_DEC_SUCCESS ||
                    size != static_cast<std::size_t>(shown.width_px) *
                                static_cast<std::size_t>(shown.height_px) * 4) {
                    return IMGDEC_E_CORRUPT;
                }
                pixels.resize(size);
                if (JxlDecoderSetImageOutBuffer(decoder.get(), &kFormat, pixels.data(), size) !=
                    JXL_DEC_SUCCESS) {
                    return IMGDEC_E_CORRUPT;
                }
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                return pixels.empty() ? IMGDEC_E_CORRUPT : push_rows(pixels, shown, info, bitmap);
            default:  // an error, or the end without a frame
                return IMGDEC_E_CORRUPT;
        }
    }
}

}  // namespace plat::imgdec
