// Platform-internal: the whole rest of a picture's stream in memory, for the codecs that need
// it at once (TIFF, HEIF, WebP). A stream already in memory is used where it lies. Otherwise the
// bytes go into address space reserved for the most a file may have, so gathering never moves
// what it already holds; and the memory of one gathered file is kept for the next (up to a
// bound), whose bytes then land on pages already there instead of fresh ones faulted in at
// every picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/wintypes.h"
#include "platform/imgdec/private/byte_source.h"
#include "platform/imgdec/private/stream_buffer.h"

namespace plat::imgdec {

class GatheredFile {
public:
    GatheredFile() = default;
    ~GatheredFile();
    GatheredFile(const GatheredFile&) = delete;
    GatheredFile& operator=(const GatheredFile&) = delete;

    // Everything the source has left, up to kMaxGatheredBytes: IMGDEC_S_OK, or the decode's
    // result when there is more, the callback misbehaved or no memory could be had.
    HRESULT gather(ByteSource& source);
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::unique_ptr<StreamBuffer> buffer_;
    std::span<const std::uint8_t> bytes_;
};

}  // namespace plat::imgdec
