// Platform-internal: the whole rest of a picture's stream in memory, for the codecs that need
// it at once (TIFF, HEIF, WebP). The bytes go into address space reserved for the most a file
// may have, so gathering never moves what it already holds; and the memory of one gathered file
// is kept for the next (up to a bound), whose bytes then land on pages already there instead of
// fresh ones faulted in at every picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/imgdec/private/byte_source.h"
#include "platform/imgdec/private/stream_buffer.h"

namespace plat::imgdec {

class GatheredFile {
public:
    GatheredFile();
    ~GatheredFile();
    GatheredFile(const GatheredFile&) = delete;
    GatheredFile& operator=(const GatheredFile&) = delete;

    // False when no address space could be had for it.
    bool usable() const { return buffer_ != nullptr && buffer_->capacity() > 0; }
    // Everything the source has left, up to kMaxGatheredBytes; false when there is more, or
    // the callback misbehaved.
    bool gather(ByteSource& source);
    std::span<const std::uint8_t> bytes() const { return buffer_->bytes(); }

private:
    std::unique_ptr<StreamBuffer> buffer_;
};

}  // namespace plat::imgdec
