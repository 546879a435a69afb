// Fuzzes the image decoder with PNG files. The codec rejects a chunk whose checksum does not
// match, and almost every mutation breaks one: the checksums are redone before decoding, so
// the mutations reach the header fields and the chunk contents.
#include <array>
#include <vector>

#include "fuzz/imgdec/fuzz_decode.h"

namespace {

std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The input is the control byte, then the file: its chunks start after the 8-byte signature.
void repair_checksums(std::vector<std::uint8_t>& input) {
    std::size_t at = 1 + 8;
    while (at + 12 <= input.size()) {
        const std::uint64_t length = be32(&input[at]);
        if (length > input.size() - at - 12) {
            break;
        }
        const std::size_t crc_at = at + 8 + static_cast<std::size_t>(length);
        const std::uint32_t crc = crc32_of(&input[at + 4], static_cast<std::size_t>(length) + 4);
        for (int i = 0; i < 4; ++i) {
            input[crc_at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        at = crc_at + 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> input(data, data + size);
    repair_checksums(input);
    return imgdec_fuzz::decode(input.data(), input.size(), {plat::imgdec::ImageFormat::png});
}
