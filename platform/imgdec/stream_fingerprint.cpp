#include "platform/imgdec/private/stream_fingerprint.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstddef>

namespace plat::imgdec {

void StreamHasher::add(std::span<const std::uint8_t> bytes) {
    // The checksums take a size_t count; pieces are fed in slices that any size_t holds.
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kSlice);
        print_.crc32 = libdeflate_crc32(print_.crc32, bytes.data(), n);
        print_.adler32 = libdeflate_adler32(print_.adler32, bytes.data(), n);
        print_.length += n;
        bytes = bytes.subspan(n);
    }
}

}  // namespace plat::imgdec
