// Platform-internal: what tells two byte streams apart without keeping them: the length and
// two independent checksums of the content, computed piece by piece as the bytes go past.
#pragma once

#include <cstdint>
#include <span>

namespace plat::imgdec {

struct StreamFingerprint {
    std::uint64_t length = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t adler32 = 1;
    friend bool operator==(const StreamFingerprint&, const StreamFingerprint&) = default;
};

class StreamHasher {
public:
    void add(std::span<const std::uint8_t> bytes);
    const StreamFingerprint& fingerprint() const { return print_; }

private:
    StreamFingerprint print_;
};

}  // namespace plat::imgdec
