// Platform-internal: one decoding function per picture format. Each reads the picture through
// `source` (its first bytes already recognised), and on success returns IMGDEC_S_OK with the
// finished bitmap in `bitmap`; on failure it returns a negative result and leaves nothing
// allocated.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/private/byte_source.h"

namespace plat::imgdec {

HRESULT decode_jpeg(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_png(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_gif(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_bmp(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_webp(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_tiff(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
// HEIF/HEIC and AVIF alike.
HRESULT decode_heif(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);
HRESULT decode_jxl(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap);

// The colour a transparent pixel shows: the record's override, or white when it is 0xFFFFFFFF.
struct Backdrop {
    std::uint8_t blue = 255;
    std::uint8_t green = 255;
    std::uint8_t red = 255;
};
Backdrop backdrop_of(const DecompressImageInfo& info);

// Composes one channel value of alpha `alpha` over the backdrop value, rounded.
inline std::uint8_t compose(unsigned value, unsigned alpha, unsigned backdrop) {
    return static_cast<std::uint8_t>((value * alpha + backdrop * (255 - alpha) + 127) / 255);
}

}  // namespace plat::imgdec
