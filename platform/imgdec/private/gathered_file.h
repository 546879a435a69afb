// Platform-internal: the whole rest of a picture's stream in memory, for the codecs that need
// it at once (TIFF, HEIF, WebP). A stream already in memory is used where it lies; otherwise
// its bytes are gathered into memory of the decode's own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/imgdec/private/byte_source.h"

namespace plat::imgdec {

class GatheredFile {
public:
    // Everything the source has left, up to kMaxGatheredBytes: IMGDEC_S_OK, or the decode's
    // result when there is more or the callback misbehaved.
    HRESULT gather(ByteSource& source);
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> gathered_;
    std::span<const std::uint8_t> bytes_;
};

}  // namespace plat::imgdec
