// WebP: lossy and lossless still pictures, with or without alpha (composed over the backdrop,
// white unless the record names a colour), fed chunk by chunk to the codec's incremental
// decoder, which also does the shrinking when the picture is over the output size. Animated
// WebP is refused.
//
// Damaged or truncated data: the picture fails when the codec reports an error or the data
// ends before the last row.
#include <algorithm>
#include <memory>
#include <vector>

#include <webp/decode.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// The features sit in the first few dozen bytes; give up if they are not found far sooner
// than this.
constexpr std::size_t kMaxFeatureBytes = std::size_t{64} << 10;

struct IncrementalDeleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

struct OutputBuffer {
    WebPDecBuffer* buffer;
    ~OutputBuffer() { WebPFreeDecBuffer(buffer); }
};

bool read_features(ByteSource& source, WebPBitstreamFeatures& features) {
    for (std::size_t wanted = 64; wanted <= kMaxFeatureBytes; wanted *= 4) {
        const std::span<const std::uint8_t> head = source.peek(wanted);
        const VP8StatusCode status = WebPGetFeatures(head.data(), head.size(), &features);
        if (status != VP8_STATUS_NOT_ENOUGH_DATA) {
            return status == VP8_STATUS_OK;
        }
        if (head.size() < wanted) {
            return false;  // the data ended
        }
    }
    return false;
}

// Rows in premultiplied B, G, R, A: over a backdrop, each channel is value + backdrop * (1 - a).
void premultiplied_to_bgrx(const std::uint8_t* in, std::uint8_t* out, int width_px, Backdrop back) {
    for (int x = 0; x < width_px; ++x, in += 4, out += 4) {
        const unsigned rest = 255u - in[3];
        out[0] = static_cast<std::uint8_t>(std::min(255u, in[0] + (back.blue * rest + 127) / 255));
        out[1] = static_cast<std::uint8_t>(std::min(255u, in[1] + (back.green * rest + 127) / 255));
        out[2] = static_cast<std::uint8_t>(std::min(255u, in[2] + (back.red * rest + 127) / 255));
        out[3] = 0;
    }
}

}  // namespace

HRESULT decode_webp(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    const OutputBuffer output{&config.output};
    if (!read_features(source, config.input)) {
        return IMGDEC_E_CORRUPT;
    }
    if (!size_is_acceptable(config.input.width, config.input.height)) {
        return IMGDEC_E_TOO_LARGE;
    }
    if (config.input.has_animation != 0) {
        return IMGDEC_E_CORRUPT;
    }
    const SizePx natural{config.input.width, config.input.height};
    const SizePx target = plan_stored_output(natural, 1, info);
    if (target != natural) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width_px;
        config.options.scaled_height = target.height_px;
    }
    config.output.colorspace = MODE_bgrA;
    ImageWriter writer(info, target, target, 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    const std::unique_ptr<WebPIDecoder, IncrementalDeleter> decoder(
        WebPIDecode(nullptr, 0, &config));
    if (decoder == nullptr) {
        return IMGDEC_E_CORRUPT;
    }
    const Backdrop back = backdrop_of(info);
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(target.width_px) * 4);
    int rows_pushed = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    while (status == VP8_STATUS_SUSPENDED) {
        const std::span<const std::uint8_t> chunk = source.next_chunk();
        if (chunk.empty()) {
            break;
        }
        status = WebPIAppend(decoder.get(), chunk.data(), chunk.size());
        int last_row = 0;
        int stride = 0;
        int width = 0;
        const std::uint8_t* rows =
            WebPIDecGetRGB(decoder.get(), &last_row, &width, nullptr, &stride);
        if (rows != nullptr && width != target.width_px) {
            return IMGDEC_E_CORRUPT;
        }
        for (; rows != nullptr && rows_pushed < std::min(last_row, target.height_px);
             ++rows_pushed) {
            premultiplied_to_bgrx(rows + static_cast<std::ptrdiff_t>(stride) * rows_pushed,
                                  bgrx.data(), target.width_px, back);
            writer.put_bgrx_row(bgrx.data());
        }
    }
    if (status != VP8_STATUS_OK || !writer.complete()) {
        return IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
