// WebP: lossy and lossless still pictures, with or without alpha (composed over the backdrop,
// white unless the record names a colour); the codec also does the shrinking when the picture
// is over the output size. Animated WebP is refused. The file is gathered from the callback
// first (the codec's incremental decoder copies everything it holds at every append, and a
// lossless picture cannot be decoded before its last bytes anyway); at 32 bits a pixel the
// codec then writes straight into the bitmap. An ICC profile (ICCP chunk) is applied.
//
// Damaged or truncated data: the picture fails when the codec reports an error.
// Hostile files: a lossless picture keeps all its pixels in the codec's own memory, whatever
// the file's size, so one that would need more than kMaxCodecBytes is refused from its header.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/gathered_file.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

// The features sit in the first few dozen bytes; give up if they are not found far sooner
// than this.
constexpr std::size_t kMaxFeatureBytes = std::size_t{64} << 10;
constexpr int kLosslessFormat = 2;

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

// Premultiplied B, G, R, A over a backdrop: each channel is value + backdrop * (1 - a).
void premultiplied_to_bgrx(const std::uint8_t* in, std::uint8_t* out, int width_px, Backdrop back) {
    for (int x = 0; x < width_px; ++x, in += 4, out += 4) {
        const unsigned rest = 255u - in[3];
        out[0] = static_cast<std::uint8_t>(std::min(255u, in[0] + (back.blue * rest + 127) / 255));
        out[1] = static_cast<std::uint8_t>(std::min(255u, in[1] + (back.green * rest + 127) / 255));
        out[2] = static_cast<std::uint8_t>(std::min(255u, in[2] + (back.red * rest + 127) / 255));
        out[3] = 0;
    }
}

// The codec writes into the 32-bit bitmap itself; each row is then finished in place.
HRESULT decode_into_bitmap(std::span<const std::uint8_t> file, WebPDecoderConfig& config,
                           ImageWriter& writer, SizePx target, Backdrop back) {
    std::uint8_t* const top = writer.native_row_in_place(0);
    const std::ptrdiff_t stride = writer.stride_bytes();
    const bool alpha = config.input.has_alpha != 0;
    config.output.colorspace = alpha ? MODE_bgrA : MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = top;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = static_cast<std::size_t>(stride) * (target.height_px - 1) +
                                static_cast<std::size_t>(target.width_px) * 4;
    if (WebPDecode(file.data(), file.size(), &config) != VP8_STATUS_OK) {
        return IMGDEC_E_CORRUPT;
    }
    for (int y = 0; y < target.height_px && !writer.stopped(); ++y) {
        if (alpha) {
            std::uint8_t* row = top + stride * y;
            premultiplied_to_bgrx(row, row, target.width_px, back);
        }
        writer.commit_native_row();
    }
    return IMGDEC_S_OK;
}

// Other depths: the codec decodes into memory of its own, converted row by row.
HRESULT decode_through_rows(std::span<const std::uint8_t> file, WebPDecoderConfig& config,
                            ImageWriter& writer, SizePx target, Backdrop back) {
    config.output.colorspace = MODE_bgrA;
    if (WebPDecode(file.data(), file.size(), &config) != VP8_STATUS_OK ||
        config.output.width != target.width_px || config.output.height != target.height_px) {
        return IMGDEC_E_CORRUPT;
    }
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(target.width_px) * 4);
    const WebPRGBABuffer& rows = config.output.u.RGBA;
    for (int y = 0; y < target.height_px && !writer.stopped(); ++y) {
        premultiplied_to_bgrx(rows.rgba + static_cast<std::ptrdiff_t>(rows.stride) * y, bgrx.data(),
                              target.width_px, back);
        writer.put_bgrx_row(bgrx.data());
    }
    return IMGDEC_S_OK;
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The transform for the file's ICCP chunk, when it has one (an extended file's flags say so).
SharedColourTransform colour_of(std::span<const std::uint8_t> file) {
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
    if (demuxer == nullptr ||
        (WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) == 0) {
        return nullptr;
    }
    WebPChunkIterator chunk{};
    if (WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk) == 0) {
        return nullptr;
    }
    SharedColourTransform colour = colour_from_icc({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
    return colour;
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
    if (config.input.format == kLosslessFormat &&
        std::int64_t{config.input.width} * config.input.height * 4 > kMaxCodecBytes) {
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
    GatheredFile gathered;
    if (const HRESULT gathering = gathered.gather(source); gathering != IMGDEC_S_OK) {
        return gathering;
    }
    ImageWriter writer(info, target, target, 1);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    const std::span<const std::uint8_t> file = gathered.bytes();
    writer.convert_colour(colour_of(file));
    const HRESULT result =
        writer.bits_per_pixel() == 32 && writer.native_row_in_place(0) != nullptr
            ? decode_into_bitmap(file, config, writer, target, backdrop_of(info))
            : decode_through_rows(file, config, writer, target, backdrop_of(info));
    if (result < 0 || !writer.complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
