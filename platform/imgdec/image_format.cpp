/*
 * Identifies a picture format from a file's leading bytes by trying fixed signatures in a set
 * order and returning the first that matches. detect_format compares exact byte sequences at known
 * offsets for JPEG, PNG, GIF, WebP, TIFF and JPEG XL, and additionally demands a recognised header
 * size for BMP. When none of those match, it scans an ISO base media "ftyp" box for HEIF or AVIF
 * brands. Every read is bounded by the span's size, so a head that is too short yields unknown.
 * format_name maps each result to a display string.
 */
#include "platform/imgdec/image_format.h"

#include <algorithm>
#include <array>

namespace plat::imgdec {
namespace {

// The size check runs first so that std::equal never reads past the end of the span.
bool starts_with(std::span<const std::uint8_t> head, std::size_t offset,
                 std::initializer_list<std::uint8_t> magic) {
    return head.size() >= offset + magic.size() &&
           std::equal(magic.begin(), magic.end(),
                      head.begin() + static_cast<std::ptrdiff_t>(offset));
}

// There is no bounds check here: the caller must already know that offset + 4 <= head.size(). For
// example, bytes 28 00 00 00 give 40.
std::uint32_t read_le32(std::span<const std::uint8_t> head, std::size_t offset) {
    return std::uint32_t{head[offset]} | (std::uint32_t{head[offset + 1]} << 8) |
           (std::uint32_t{head[offset + 2]} << 16) | (std::uint32_t{head[offset + 3]} << 24);
}

std::uint32_t read_be32(std::span<const std::uint8_t> head, std::size_t offset) {
    return (std::uint32_t{head[offset]} << 24) | (std::uint32_t{head[offset + 1]} << 16) |
           (std::uint32_t{head[offset + 2]} << 8) | std::uint32_t{head[offset + 3]};
}

// "BM" alone is too weak (a text file may start with it): the header that follows must have
// one of the known sizes.
bool is_bmp(std::span<const std::uint8_t> head) {
    // Eighteen bytes cover the 14-byte file header and the 4-byte size field of the info header,
    // which read_le32 takes at offset 14.
    if (!starts_with(head, 0, {'B', 'M'}) || head.size() < 18) {
        return false;
    }
    const std::uint32_t header_size = read_le32(head, 14);
    constexpr std::array<std::uint32_t, 6> kHeaderSizes{12, 40, 52, 56, 108, 124};
    return std::find(kHeaderSizes.begin(), kHeaderSizes.end(), header_size) != kHeaderSizes.end();
}

bool brand_is(std::span<const std::uint8_t> head, std::size_t offset, const char* brand) {
    return head.size() >= offset + 4 &&
           std::equal(brand, brand + 4, head.begin() + static_cast<std::ptrdiff_t>(offset));
}

// An ISO base media file: a first box "ftyp" whose major or compatible brands name a still
// picture coded with HEVC or AV1.
ImageFormat detect_isobmff(std::span<const std::uint8_t> head) {
    if (!starts_with(head, 4, {'f', 't', 'y', 'p'})) {
        return ImageFormat::unknown;
    }
    // The box size is the big-endian first word, clamped to the bytes present so that the brand
    // loop stays inside head. Sixteen bytes are the least that hold the size, "ftyp", the major
    // brand and the minor version.
    const std::size_t box_size = std::min<std::size_t>(read_be32(head, 0), head.size());
    if (box_size < 16) {
        return ImageFormat::unknown;
    }
    bool heif = false;
    // Major brand at 8, minor version at 12, compatible brands from 16 to the end of the box.
    for (std::size_t offset = 8; offset + 4 <= box_size; offset += offset == 8 ? 8 : 4) {
        // An AVIF brand returns at once, even after an HEIF brand was seen, while HEIF brands only
        // set a flag. A major "mif1" with a compatible "avif" therefore gives avif.
        if (brand_is(head, offset, "avif") || brand_is(head, offset, "avis")) {
            return ImageFormat::avif;
        }
        for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"}) {
            heif = heif || brand_is(head, offset, brand);
        }
    }
    return heif ? ImageFormat::heif : ImageFormat::unknown;
}

}  // namespace

// The first match wins. The ISO box test comes last and also supplies the unknown result.
ImageFormat detect_format(std::span<const std::uint8_t> head) {
    if (starts_with(head, 0, {0xFF, 0xD8, 0xFF})) {
        return ImageFormat::jpeg;
    }
    if (starts_with(head, 0, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        return ImageFormat::png;
    }
    if (starts_with(head, 0, {'G', 'I', 'F', '8', '7', 'a'}) ||
        starts_with(head, 0, {'G', 'I', 'F', '8', '9', 'a'})) {
        return ImageFormat::gif;
    }
    if (is_bmp(head)) {
        return ImageFormat::bmp;
    }
    // Bytes 4 to 7, the RIFF size, are not checked.
    if (starts_with(head, 0, {'R', 'I', 'F', 'F'}) && starts_with(head, 8, {'W', 'E', 'B', 'P'})) {
        return ImageFormat::webp;
    }
    // II means little-endian and MM big-endian, followed by 42 (classic TIFF) or 43 (BigTIFF) in
    // that byte order.
    if (starts_with(head, 0, {'I', 'I', 42, 0}) || starts_with(head, 0, {'M', 'M', 0, 42}) ||
        starts_with(head, 0, {'I', 'I', 43, 0}) || starts_with(head, 0, {'M', 'M', 0, 43})) {
        return ImageFormat::tiff;
    }
    // A bare codestream begins FF 0A, and the container begins with a 12-byte signature box.
    if (starts_with(head, 0, {0xFF, 0x0A}) ||
        starts_with(head, 0, {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A})) {
        return ImageFormat::jpeg_xl;
    }
    return detect_isobmff(head);
}

// Unknown, and any value outside the enum, falls through to the final return.
std::string_view format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::jpeg:
            return "JPEG";
        case ImageFormat::png:
            return "PNG";
        case ImageFormat::gif:
            return "GIF";
        case ImageFormat::bmp:
            return "BMP";
        case ImageFormat::webp:
            return "WebP";
        case ImageFormat::tiff:
            return "TIFF";
        case ImageFormat::heif:
            return "HEIF";
        case ImageFormat::avif:
            return "AVIF";
        case ImageFormat::jpeg_xl:
            return "JPEG XL";
        case ImageFormat::unknown:
            break;
    }
    return "unknown";
}

}  // namespace plat::imgdec
