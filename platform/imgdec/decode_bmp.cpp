// BMP: 1, 2, 4, 8, 16, 24 and 32 bits per pixel; bottom-up and top-down rows; RLE8 and RLE4;
// bit-field masks (BI_BITFIELDS, and BI_ALPHABITFIELDS whose alpha is ignored); headers of 12
// (core), 40, 52, 56, 108 and 124 bytes. Every header value is checked before use: the sizes
// against the size bound, the palette against the space before the pixel data, the pixel-data
// offset against the headers, masks for being contiguous and non-empty. The alpha byte of 32-bit
// pictures is ignored (many writers leave it zero). RLE pixels the encoding skips stay black.
// An embedded ICC profile (124-byte header) converts the colours when it lies within
// kMaxProfileLookahead of the header.
//
// Damaged or truncated data: the picture fails, whatever part of it was read.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/image_writer.h"

namespace plat::imgdec {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t le16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | (le16(p + 2) << 16);
}

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;  // mask >> shift

    bool set(std::uint32_t new_mask) {
        mask = new_mask;
        if (mask == 0) {
            return false;
        }
        shift = std::countr_zero(mask);
        max = mask >> shift;
        return (max & (max + 1)) == 0;  // one run of ones
    }

    std::uint8_t value_of(std::uint32_t pixel) const {
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive; see top_down
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t pixel_offset = 0;
    std::uint32_t header_bytes = 0;
    std::uint32_t colours_used = 0;
    bool core = false;
    std::array<Channel, 3> channels{};  // blue, green, red
    // An embedded ICC profile (124-byte header): where it starts, counted from the header's
    // start, and its length; 0 when there is none.
    std::uint32_t profile_offset = 0;
    std::uint32_t profile_bytes = 0;
};

constexpr std::uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
// The profile usually follows the pixels; it is looked at ahead of them within this much of
// the header (a 1600 x 1200 picture of 32 bits is 7.7 MB), else the picture shows as stored.
constexpr std::size_t kMaxProfileLookahead = std::size_t{16} << 20;

HRESULT read_header(ByteSource& source, Header& header) {
    std::array<std::uint8_t, kFileHeaderBytes + 4> start{};
    if (!source.read_exact(start.data(), start.size()) || start[0] != 'B' || start[1] != 'M') {
        return IMGDEC_E_CORRUPT;
    }
    header.pixel_offset = le32(&start[10]);
    header.header_bytes = le32(&start[14]);
    constexpr std::array<std::uint32_t, 6> kSizes{12, 40, 52, 56, 108, 124};
    if (std::find(kSizes.begin(), kSizes.end(), header.header_bytes) == kSizes.end()) {
        return IMGDEC_E_CORRUPT;
    }
    std::array<std::uint8_t, 124> info{};
    if (!source.read_exact(info.data() + 4, header.header_bytes - 4)) {
        return IMGDEC_E_CORRUPT;
    }
    std::uint32_t planes = 0;
    if (header.header_bytes == 12) {
        header.core = true;
        header.width = le16(&info[4]);
        header.height = le16(&info[6]);
        planes = le16(&info[8]);
        header.bits = static_cast<int>(le16(&info[10]));
    } else {
        header.width = static_cast<std::int32_t>(le32(&info[4]));
        header.height = static_cast<std::int32_t>(le32(&info[8]));
        planes = le16(&info[12]);
        header.bits = static_cast<int>(le16(&info[14]));
        header.compression = le32(&info[16]);
        header.colours_used = le32(&info[32]);
    }
    if (header.header_bytes == 124 && le32(&info[56]) == kProfileEmbedded) {
        header.profile_offset = le32(&info[112]);
        header.profile_bytes = le32(&info[116]);
    }
    if (header.height < 0) {
        header.top_down = true;
        header.height = -header.height;
    }
    if (planes != 1) {
        return IMGDEC_E_CORRUPT;
    }
    if (!size_is_acceptable(header.width, header.height)) {
        return header.width > 0 && header.height > 0 ? IMGDEC_E_TOO_LARGE : IMGDEC_E_CORRUPT;
    }
    // Masks: in the header from 52 bytes on, else three (four) words after a 40-byte header.
    const bool fields = header.compression == kBitFields || header.compression == kAlphaBitFields;
    if (fields && !header.core) {
        std::array<std::uint8_t, 12> masks{};
        if (header.header_bytes >= 52) {
            std::copy_n(&info[40], 12, masks.begin());
        } else {
            const std::uint32_t extra = header.compression == kAlphaBitFields ? 16 : 12;
            std::array<std::uint8_t, 16> words{};
            if (!source.read_exact(words.data(), extra)) {
                return IMGDEC_E_CORRUPT;
            }
            std::copy_n(words.begin(), 12, masks.begin());
            header.header_bytes += extra;
        }
        // Stored red, green, blue; kept blue, green, red.
        if (!header.channels[2].set(le32(&masks[0])) || !header.channels[1].set(le32(&masks[4])) ||
            !header.channels[0].set(le32(&masks[8]))) {
            return IMGDEC_E_CORRUPT;
        }
    }
    return IMGDEC_S_OK;
}

bool format_is_supported(Header& header) {
    switch (header.compression) {
        case kRgb:
            if (header.bits == 16) {
                header.channels[0].set(0x001F);
                header.channels[1].set(0x03E0);
                header.channels[2].set(0x7C00);
            }
            return header.bits == 1 || header.bits == 2 || header.bits == 4 || header.bits == 8 ||
                   header.bits == 16 || header.bits == 24 || header.bits == 32;
        case kRle8:
            return header.bits == 8 && !header.top_down && !header.core;
        case kRle4:
            return header.bits == 4 && !header.top_down && !header.core;
        case kBitFields:
        case kAlphaBitFields:
            return (header.bits == 16 || header.bits == 32) && !header.core;
        default:
            return false;
    }
}

using Palette = std::vector<std::array<std::uint8_t, 4>>;  // B, G, R, 0

// Reads the palette and skips to the pixel data; the palette must fit between the headers and
// the pixel data.
HRESULT read_palette(ByteSource& source, const Header& header, Palette& palette) {
    const std::uint64_t headers_end = kFileHeaderBytes + header.header_bytes;
    if (header.pixel_offset < headers_end) {
        return IMGDEC_E_CORRUPT;
    }
    const std::uint64_t room = header.pixel_offset - headers_end;
    const std::uint64_t entry_bytes = header.core ? 3 : 4;
    std::uint64_t entries = 0;
    if (header.bits <= 8) {
        const std::uint64_t most = std::uint64_t{1} << header.bits;
        entries = header.colours_used == 0 ? most : header.colours_used;
        if (entries > most) {
            return IMGDEC_E_CORRUPT;
        }
        // Some writers announce a full table but store fewer entries: take what fits.
        entries = std::min(entries, room / entry_bytes);
        if (entries == 0) {
            return IMGDEC_E_CORRUPT;
        }
    }
    palette.resize(static_cast<std::size_t>(entries));
    for (auto& entry : palette) {
        std::array<std::uint8_t, 4> bytes{};
        if (!source.read_exact(bytes.data(), static_cast<std::size_t>(entry_bytes))) {
            return IMGDEC_E_CORRUPT;
        }
        entry = {bytes[0], bytes[1], bytes[2], 0};
    }
    return source.skip(room - entries * entry_bytes) ? IMGDEC_S_OK : IMGDEC_E_CORRUPT;
}

class RowConverter {
public:
    RowConverter(const Header& header, const Palette& palette)
        : header_(header), palette_(palette) {}

    // Indices of palette pictures, one per pixel.
    void from_indices(const std::uint8_t* indices, std::uint8_t* bgrx, std::int64_t width) const {
        for (std::int64_t x = 0; x < width; ++x, bgrx += 4) {
            put_index(indices[x], bgrx);
        }
    }

    void from_packed(const std::uint8_t* packed, std::uint8_t* bgrx) const {
        const int bits = header_.bits;
        for (std::int64_t x = 0; x < header_.width; ++x, bgrx += 4) {
            switch (bits) {
                case 1:
                case 2:
                case 4:
                case 8: {
                    const std::int64_t bit = x * bits;
                    const int byte = packed[bit / 8];
                    const int index = (byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                    put_index(index, bgrx);
                    break;
                }
                case 24:
                    std::copy_n(packed + x * 3, 3, bgrx);
                    bgrx[3] = 0;
                    break;
                case 16:
                    put_fields(le16(packed + x * 2), bgrx);
                    break;
                default:  // 32
                    if (header_.compression == kRgb) {
                        std::copy_n(packed + x * 4, 3, bgrx);
                        bgrx[3] = 0;
                    } else {
                        put_fields(le32(packed + x * 4), bgrx);
                    }
                    break;
            }
        }
    }

private:
    void put_index(int index, std::uint8_t* bgrx) const {
        static constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 0};
        const auto& entry = static_cast<std::size_t>(index) < palette_.size()
                                ? palette_[static_cast<std::size_t>(index)]
                                : kBlack;
        std::copy(entry.begin(), entry.end(), bgrx);
    }

    void put_fields(std::uint32_t pixel, std::uint8_t* bgrx) const {
        for (int c = 0; c < 3; ++c) {
            bgrx[c] = header_.channels[static_cast<std::size_t>(c)].value_of(pixel);
        }
        bgrx[3] = 0;
    }

    const Header& header_;
    const Palette& palette_;
};

// 24- and 32-bit rows hold B, G, R (and a byte the format leaves unused): at 32 bits a pixel
// they go straight into the bitmap's rows.
bool is_plain_bgr(const Header& header) {
    return header.compression == kRgb && (header.bits == 24 || header.bits == 32);
}

// A 24-bit pixel read as a word takes the next pixel's first byte along, masked off; the row's
// last pixel is read byte by byte, since nothing may follow it.
void plain_bgr_to_bgrx(const std::uint8_t* packed, std::uint8_t* out, std::int64_t width,
                       int bits) {
    const int step = bits / 8;
    std::int64_t x = 0;
    for (; x + 1 < width; ++x, packed += step, out += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, packed, 4);
        pixel &= 0x00FFFFFFu;
        std::memcpy(out, &pixel, 4);
    }
    if (x < width) {
        out[0] = packed[0];
        out[1] = packed[1];
        out[2] = packed[2];
        out[3] = 0;
    }
}

HRESULT decode_packed(ByteSource& source, const Header& header, const RowConverter& converter,
                      ImageWriter& writer) {
    const std::uint64_t stride =
        ((static_cast<std::uint64_t>(header.width) * header.bits + 31) / 32) * 4;
    std::vector<std::uint8_t> scratch;
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(header.width) * 4);
    const bool straight =
        is_plain_bgr(header) && writer.bits_per_pixel() == 32 && writer.takes_native_rows();
    for (std::int64_t y = 0; y < header.height && !writer.stopped(); ++y) {
        const std::span<const std::uint8_t> packed =
            source.read_span(static_cast<std::size_t>(stride), scratch);
        if (packed.size() != stride) {
            return IMGDEC_E_CORRUPT;
        }
        if (straight) {
            plain_bgr_to_bgrx(packed.data(), writer.native_row(), header.width, header.bits);
            writer.commit_native_row();
        } else if (is_plain_bgr(header)) {
            plain_bgr_to_bgrx(packed.data(), bgrx.data(), header.width, header.bits);
            writer.put_bgrx_row(bgrx.data());
        } else {
            converter.from_packed(packed.data(), bgrx.data());
            writer.put_bgrx_row(bgrx.data());
        }
    }
    return IMGDEC_S_OK;
}

// Run-length data, bottom row first. Runs and absolute runs past the row's end are clipped;
// a delta moves right and down (up the picture); the rows it passes stay black.
class RleDecoder {
public:
    RleDecoder(ByteSource& source, const Header& header, const RowConverter& converter,
               ImageWriter& writer)
        : source_(source),
          header_(header),
          converter_(converter),
          writer_(writer),
          indices_(static_cast<std::size_t>(header.width)),
          bgrx_(indices_.size() * 4),
          black_(indices_.size() * 4, 0) {}

    HRESULT run() {
        const bool four = header_.compression == kRle4;
        std::int64_t x = 0;
        while (rows_done_ < header_.height) {
            std::uint8_t pair[2];
            if (!source_.read_exact(pair, 2)) {
                return IMGDEC_E_CORRUPT;
            }
            if (pair[0] > 0) {  // a run: count, then one index (two nibbles for RLE4)
                // Only the part inside the row is drawn, so the work stays bounded by the
                // picture's size however long the runs are.
                const std::int64_t inside = std::clamp<std::int64_t>(header_.width - x, 0, pair[0]);
                for (int i = 0; i < inside; ++i) {
                    set(x + i, four ? ((i % 2 == 0) ? pair[1] >> 4 : pair[1] & 0x0F) : pair[1]);
                }
                x += pair[0];
                continue;
            }
            switch (pair[1]) {
                case 0:  // end of row
                    finish_row();
                    x = 0;
                    break;
                case 1:  // end of picture
                    while (rows_done_ < header_.height) {
                        finish_row();
                    }
                    break;
                case 2: {  // delta: right, then down
                    std::uint8_t delta[2];
                    if (!source_.read_exact(delta, 2)) {
                        return IMGDEC_E_CORRUPT;
                    }
                    for (int i = 0; i < delta[1] && rows_done_ < header_.height; ++i) {
                        finish_row();
                    }
                    x += delta[0];
                    break;
                }
                default: {  // absolute: that many indices, padded to a 16-bit boundary
                    const int count = pair[1];
                    const int bytes = four ? (count + 1) / 2 : count;
                    std::uint8_t literal[256];
                    if (!source_.read_exact(literal, static_cast<std::size_t>(bytes + bytes % 2))) {
                        return IMGDEC_E_CORRUPT;
                    }
                    for (int i = 0; i < count; ++i, ++x) {
                        set(x, four ? ((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F)
                                    : literal[i]);
                    }
                    break;
                }
            }
        }
        return IMGDEC_S_OK;
    }

private:
    void set(std::int64_t x, int index) {
        if (x < header_.width) {
            indices_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
            written_ = std::max(written_, x + 1);
        }
    }

    // A row no run reached is black; the writer takes it without converting a pixel, so a
    // small file that skips or ends most of a huge picture costs little more than its bitmap.
    void finish_row() {
        if (written_ == 0) {
            writer_.put_black_row();
        } else {
            converter_.from_indices(indices_.data(), bgrx_.data(), written_);
            std::copy(black_.begin() + written_ * 4, black_.end(), bgrx_.begin() + written_ * 4);
            writer_.put_bgrx_row(bgrx_.data());
            std::fill_n(indices_.begin(), written_, 0);
        }
        ++rows_done_;
        written_ = 0;
    }

    ByteSource& source_;
    const Header& header_;
    const RowConverter& converter_;
    ImageWriter& writer_;
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint8_t> bgrx_;
    const std::vector<std::uint8_t> black_;
    std::int64_t written_ = 0;
    std::int64_t rows_done_ = 0;
};

// The embedded profile's transform, read ahead from just after the header (where `source`
// stands) without consuming anything.
SharedColourTransform colour_of(ByteSource& source, const Header& header) {
    const std::uint64_t start = header.profile_offset;
    const std::uint64_t end = start + header.profile_bytes;
    if (header.profile_bytes == 0 || header.profile_bytes > kMaxProfileBytes ||
        start < header.header_bytes || end - header.header_bytes > kMaxProfileLookahead) {
        return nullptr;
    }
    const std::span<const std::uint8_t> ahead =
        source.peek(static_cast<std::size_t>(end - header.header_bytes));
    if (ahead.size() < end - header.header_bytes) {
        return nullptr;
    }
    return colour_from_icc(ahead.subspan(static_cast<std::size_t>(start - header.header_bytes)));
}

}  // namespace

HRESULT decode_bmp(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap) {
    Header header;
    HRESULT result = read_header(source, header);
    if (result < 0) {
        return result;
    }
    if (!format_is_supported(header)) {
        return IMGDEC_E_CORRUPT;
    }
    SharedColourTransform colour = colour_of(source, header);
    Palette palette;
    result = read_palette(source, header, palette);
    if (result < 0) {
        return result;
    }
    const SizePx stored{static_cast<int>(header.width), static_cast<int>(header.height)};
    // Bottom-up rows arrive last row first: to the writer that is a top-bottom mirror.
    const int orientation = header.top_down ? 1 : 4;
    ImageWriter writer(info, stored, plan_stored_output(stored, orientation, info), orientation);
    if (!writer.allocated()) {
        return IMGDEC_E_OUTOFMEMORY;
    }
    writer.convert_colour(std::move(colour));
    const RowConverter converter(header, palette);
    if (header.compression == kRle8 || header.compression == kRle4) {
        result = RleDecoder(source, header, converter, writer).run();
    } else {
        result = decode_packed(source, header, converter, writer);
    }
    if (result < 0 || !writer.complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer.release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
