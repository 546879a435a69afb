/*
 * Reads the picture orientation from the payload of a JPEG APP1 segment that carries Exif data.
 * TiffBlock wraps the bytes after the six-byte Exif header, takes the byte order from the TIFF
 * header and reads bounded 16 and 32-bit values. exif_orientation uses it to walk the entries of
 * the first IFD looking for the orientation tag. Any missing header, failed read or unusable value
 * gives 1.
 */
#include "platform/imgdec/private/exif.h"

#include <algorithm>

namespace plat::imgdec {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Reads 16 and 32-bit values in the byte order the TIFF header names, refusing any read that
// would leave the block.
class TiffBlock {
public:
    explicit TiffBlock(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The first 8 bytes must hold the two-letter byte-order mark, the magic 42 and the 4-byte
    // offset of the first IFD, so a shorter block is refused before anything is read.
    bool set_byte_order() {
        if (bytes_.size() < 8) {
            return false;
        }
        if (bytes_[0] == 'I' && bytes_[1] == 'I') {
            little_endian_ = true;
        } else if (bytes_[0] == 'M' && bytes_[1] == 'M') {
            little_endian_ = false;
        } else {
            return false;
        }
        std::uint32_t magic = 0;
        return u16(2, magic) && magic == 42;
    }

    // The offset is 64-bit, so adding 2 to any 32-bit offset taken from the file cannot wrap. For
    // example, 0xFFFFFFFF + 2 stays large and fails the bounds test.
    bool u16(std::uint64_t offset, std::uint32_t& value) const {
        if (offset + 2 > bytes_.size()) {
            return false;
        }
        const std::uint32_t a = bytes_[offset];
        const std::uint32_t b = bytes_[offset + 1];
        value = little_endian_ ? (a | (b << 8)) : ((a << 8) | b);
        return true;
    }

    // Each half is read in the file's byte order and lands in low or high by that order.
    // Little-endian bytes 01 00 02 00 give low 1 and high 2, so the value is 0x20001.
    bool u32(std::uint64_t offset, std::uint32_t& value) const {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (!u16(offset, little_endian_ ? low : high) ||
            !u16(offset + 2, little_endian_ ? high : low)) {
            return false;
        }
        value = low | (high << 16);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool little_endian_ = true;
};

}  // namespace

int exif_orientation(std::span<const std::uint8_t> app1_payload) {
    static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1_payload.size() < sizeof kExifHeader ||
        !std::equal(std::begin(kExifHeader), std::end(kExifHeader), app1_payload.begin())) {
        return 1;
    }
    TiffBlock tiff(app1_payload.subspan(sizeof kExifHeader));
    std::uint32_t ifd = 0;
    std::uint32_t entries = 0;
    // The IFD offset at byte 4 counts from the start of the TIFF header, which is where the block
    // begins. A bad order mark, a bad magic or an offset outside the block all give 1.
    if (!tiff.set_byte_order() || !tiff.u32(4, ifd) || !tiff.u16(ifd, entries)) {
        return 1;
    }
    // Each entry: tag (2), type (2), count (4), value or offset (4).
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Computed in 64 bits so that a large IFD offset or entry count cannot overflow. With ifd
        // 8, entry 1 starts at 8 + 2 + 12 = 22.
        const std::uint64_t entry = std::uint64_t{ifd} + 2 + 12 * std::uint64_t{i};
        std::uint32_t tag = 0;
        std::uint32_t type = 0;
        std::uint32_t count = 0;
        std::uint32_t value = 0;
        if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, count) ||
            !tiff.u16(entry + 8, value)) {
            return 1;
        }
        if (tag == kOrientationTag) {
            // Only the first orientation entry counts. A wrong type, a count other than 1, or a
            // value outside 1 to 8 gives 1 and ends the search.
            return type == kTypeShort && count == 1 && value >= 1 && value <= 8
                       ? static_cast<int>(value)
                       : 1;
        }
    }
    return 1;
}

}  // namespace plat::imgdec
