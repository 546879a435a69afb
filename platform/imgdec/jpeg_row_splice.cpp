#include "platform/imgdec/private/jpeg_row_splice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace plat::imgdec {
namespace {

constexpr std::uint8_t kEndOfBlock = 0x00;
// Most DC differences one component's part of the flat row is split into, and most padding
// symbols: far more than a real table needs.
constexpr int kMostDifferences = 64;
constexpr int kMostPaddedBlocks = 64;

// A table's code for each symbol; length 0 where the table has none.
struct Encoding {
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> length{};

    explicit Encoding(const HuffmanDefinition& table) {
        std::uint32_t next = 0;
        std::size_t index = 0;
        for (int bits = 1; bits <= 16; ++bits) {
            for (int i = 0; i < table.counts[static_cast<std::size_t>(bits)] && index < 256;
                 ++i, ++next, ++index) {
                code[table.symbols[index]] = static_cast<std::uint16_t>(next);
                length[table.symbols[index]] = static_cast<std::uint8_t>(bits);
            }
            next <<= 1;
        }
    }
    bool has(int symbol) const { return length[static_cast<std::size_t>(symbol)] != 0; }
};

int category_of(int value) {
    return std::bit_width(static_cast<unsigned>(std::abs(value)));
}

// Splits `total` into DC differences the table has codes for; none when it cannot.
std::optional<std::vector<int>> dc_differences(int total, const Encoding& dc) {
    std::vector<int> parts;
    while (total != 0) {
        if (static_cast<int>(parts.size()) == kMostDifferences) {
            return std::nullopt;
        }
        const int sign = total < 0 ? -1 : 1;
        const int category = category_of(total);
        if (dc.has(category)) {
            parts.push_back(total);
            break;
        }
        // The largest value of a smaller category the table has, else the smallest of a
        // larger one (overshooting, to come back from the other side).
        int part = 0;
        for (int smaller = category - 1; smaller >= 1 && part == 0; --smaller) {
            part = dc.has(smaller) ? sign * ((1 << smaller) - 1) : 0;
        }
        for (int larger = category + 1; larger <= 15 && part == 0; ++larger) {
            part = dc.has(larger) ? sign * (1 << (larger - 1)) : 0;
        }
        if (part == 0) {
            return std::nullopt;
        }
        parts.push_back(part);
        total -= part;
    }
    return parts;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            pending_ = static_cast<std::uint8_t>((pending_ << 1) | ((value >> i) & 1));
            if (++pending_bits_ == 8) {
                put_byte(pending_);
                pending_ = 0;
                pending_bits_ = 0;
            }
        }
    }
    void put_byte(std::uint8_t byte) {
        out_.push_back(byte);
        if (byte == 0xFF) {
            out_.push_back(0);  // stuffed, as in any entropy-coded data
        }
    }
    int pending_bits() const { return pending_bits_; }
    std::uint8_t pending() const { return pending_; }

private:
    std::vector<std::uint8_t>& out_;
    std::uint8_t pending_ = 0;
    int pending_bits_ = 0;
};

// One block of the flat row: its DC difference, and a coefficient of magnitude category
// `padding` (0: none) that only lengthens the row.
struct FlatBlock {
    int component = 0;
    int dc_difference = 0;
    int padding = 0;
};

struct Codes {
    std::vector<Encoding> dc;
    std::vector<Encoding> ac;
};

int block_bits(const FlatBlock& block, const Codes& codes) {
    const auto c = static_cast<std::size_t>(block.component);
    const int category = category_of(block.dc_difference);
    int bits = codes.dc[c].length[static_cast<std::size_t>(category)] + category +
               codes.ac[c].length[kEndOfBlock];
    if (block.padding != 0) {
        bits += codes.ac[c].length[static_cast<std::size_t>(block.padding)] + block.padding;
    }
    return bits;
}

// Gives some of the first blocks a padding coefficient so that the row's length in bits is
// `wanted` modulo 8; false when no choice of the tables' codes does.
bool pad_to(std::vector<FlatBlock>& blocks, const Codes& codes, int wanted) {
    int length = 0;
    for (const FlatBlock& block : blocks) {
        length += block_bits(block, codes);
    }
    const int blocks_tried = std::min(static_cast<int>(blocks.size()), kMostPaddedBlocks);
    // reach[i][r]: the padding of blocks i.. that adds r bits modulo 8 (-1: none does).
    std::vector<std::array<int, 8>> reach(static_cast<std::size_t>(blocks_tried) + 1);
    reach.back().fill(-1);
    reach.back()[0] = 0;
    for (int i = blocks_tried - 1; i >= 0; --i) {
        const auto index = static_cast<std::size_t>(i);
        const Encoding& ac = codes.ac[static_cast<std::size_t>(blocks[index].component)];
        reach[index] = reach[index + 1];
        for (int size = 1; size <= 15; ++size) {
            if (!ac.has(size)) {
                continue;
            }
            const int added = ac.length[static_cast<std::size_t>(size)] + size;
            for (int r = 0; r < 8; ++r) {
                if (reach[index + 1][static_cast<std::size_t>(r)] >= 0 &&
                    reach[index][static_cast<std::size_t>((r + added) % 8)] < 0) {
                    reach[index][static_cast<std::size_t>((r + added) % 8)] = size;
                }
            }
        }
    }
    int needed = ((wanted - length) % 8 + 8) % 8;
    if (reach[0][static_cast<std::size_t>(needed)] < 0) {
        return false;
    }
    for (int i = 0; i < blocks_tried && needed != 0; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (reach[index + 1][static_cast<std::size_t>(needed)] >= 0) {
            continue;  // the blocks after this one pad enough
        }
        const int size = reach[index][static_cast<std::size_t>(needed)];
        const Encoding& ac = codes.ac[static_cast<std::size_t>(blocks[index].component)];
        blocks[index].padding = size;
        needed = ((needed - ac.length[static_cast<std::size_t>(size)] - size) % 8 + 8) % 8;
    }
    return needed == 0;
}

std::optional<std::vector<FlatBlock>> flat_row(const JpegScanLayout& layout,
                                               const JpegRowStart& start, const Codes& codes) {
    std::vector<FlatBlock> blocks;
    const auto per_row = static_cast<std::size_t>(layout.mcus_per_row) *
                         static_cast<std::size_t>(layout.blocks_in_mcu);
    blocks.reserve(per_row);
    for (std::size_t b = 0; b < per_row; ++b) {
        const auto in_mcu = b % static_cast<std::size_t>(layout.blocks_in_mcu);
        blocks.push_back({layout.block_component[in_mcu], 0, 0});
    }
    for (int c = 0; c < layout.components; ++c) {
        const auto component = static_cast<std::size_t>(c);
        const auto parts = dc_differences(start.dc[component], codes.dc[component]);
        if (!parts) {
            return std::nullopt;
        }
        std::size_t next_part = 0;
        for (FlatBlock& block : blocks) {
            if (next_part == parts->size()) {
                break;
            }
            if (block.component == c) {
                block.dc_difference = (*parts)[next_part++];
            }
        }
        if (next_part != parts->size()) {
            return std::nullopt;
        }
    }
    for (const FlatBlock& block : blocks) {
        const auto c = static_cast<std::size_t>(block.component);
        if (!codes.dc[c].has(category_of(block.dc_difference)) || !codes.ac[c].has(kEndOfBlock)) {
            return std::nullopt;
        }
    }
    return blocks;
}

void write_block(BitWriter& writer, const FlatBlock& block, const Codes& codes) {
    const auto c = static_cast<std::size_t>(block.component);
    const auto category = static_cast<std::size_t>(category_of(block.dc_difference));
    writer.put(codes.dc[c].code[category], codes.dc[c].length[category]);
    if (category != 0) {
        const int value = block.dc_difference;
        // Negative values are stored as value - 1 in the category's bits.
        const auto bits = static_cast<std::uint32_t>(value > 0 ? value : value - 1);
        writer.put(bits & ((1u << category) - 1), static_cast<int>(category));
    }
    if (block.padding != 0) {
        const auto size = static_cast<std::size_t>(block.padding);
        writer.put(codes.ac[c].code[size], codes.ac[c].length[size]);
        writer.put(1u << (block.padding - 1), block.padding);
    }
    writer.put(codes.ac[c].code[kEndOfBlock], codes.ac[c].length[kEndOfBlock]);
}

// Natural order of the coefficients in zigzag order, as tables are stored.
constexpr std::array<std::uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

void put_u16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// A marker segment: the marker, its length, then what `fill` writes.
template <typename Fill>
void put_segment(std::vector<std::uint8_t>& out, std::uint8_t marker, Fill fill) {
    out.push_back(0xFF);
    out.push_back(marker);
    const std::size_t length_at = out.size();
    put_u16(out, 0);
    fill();
    const std::size_t length = out.size() - length_at;
    out[length_at] = static_cast<std::uint8_t>(length >> 8);
    out[length_at + 1] = static_cast<std::uint8_t>(length & 0xFF);
}

// The header of a file of `height` rows with the layout's frame, tables and scan: written
// afresh from what the codec read, so that nothing else in the file's own header (whatever it
// holds) is carried over. Each component has its own quantisation table, and each scan
// component its own pair of Huffman tables, numbered by position.
std::vector<std::uint8_t> header_of(const JpegScanLayout& layout, int height) {
    std::vector<std::uint8_t> out{0xFF, 0xD8};
    const int components = layout.components;
    for (int c = 0; c < components; ++c) {
        const auto& values = layout.frame[static_cast<std::size_t>(c)].quantisation;
        const bool wide = std::any_of(values.begin(), values.end(),
                                      [](std::uint16_t value) { return value > 255; });
        put_segment(out, 0xDB, [&] {
            out.push_back(static_cast<std::uint8_t>((wide ? 0x10 : 0) | c));
            for (const std::uint8_t natural : kZigzag) {
                if (wide) {
                    put_u16(out, values[natural]);
                } else {
                    out.push_back(static_cast<std::uint8_t>(values[natural]));
                }
            }
        });
    }
    put_segment(out, 0xC1, [&] {  // extended sequential: any table numbers, wide tables
        out.push_back(8);
        put_u16(out, static_cast<unsigned>(height));
        put_u16(out, static_cast<unsigned>(layout.width_px));
        out.push_back(static_cast<std::uint8_t>(components));
        for (int c = 0; c < components; ++c) {
            const JpegFrameComponent& component = layout.frame[static_cast<std::size_t>(c)];
            out.push_back(static_cast<std::uint8_t>(component.id));
            out.push_back(
                static_cast<std::uint8_t>((component.h_sampling << 4) | component.v_sampling));
            out.push_back(static_cast<std::uint8_t>(c));
        }
    });
    for (int c = 0; c < components; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        for (const bool ac : {false, true}) {
            const HuffmanDefinition& table = ac ? layout.ac_tables[slot] : layout.dc_tables[slot];
            put_segment(out, 0xC4, [&] {
                out.push_back(static_cast<std::uint8_t>((ac ? 0x10 : 0) | c));
                int symbols = 0;
                for (int length = 1; length <= 16; ++length) {
                    out.push_back(table.counts[static_cast<std::size_t>(length)]);
                    symbols += table.counts[static_cast<std::size_t>(length)];
                }
                out.insert(out.end(), table.symbols.begin(),
                           table.symbols.begin() + std::min(symbols, 256));
            });
        }
    }
    if (layout.restart_interval > 0) {
        put_segment(out, 0xDD,
                    [&] { put_u16(out, static_cast<unsigned>(layout.restart_interval)); });
    }
    put_segment(out, 0xDA, [&] {
        out.push_back(static_cast<std::uint8_t>(components));
        for (int c = 0; c < components; ++c) {
            const auto frame_index =
                static_cast<std::size_t>(layout.scan_order[static_cast<std::size_t>(c)]);
            out.push_back(static_cast<std::uint8_t>(layout.frame[frame_index].id));
            out.push_back(static_cast<std::uint8_t>((c << 4) | c));
        }
        out.insert(out.end(), {0, 63, 0});
    });
    return out;
}

}  // namespace

bool PaddedStuffingCheck::take(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    while (!found_ && !ended_ && at < end) {
        if (run_ == 0) {
            at = static_cast<const std::uint8_t*>(std::memchr(at, 0xFF, std::size_t(end - at)));
            if (at == nullptr) {
                break;
            }
            run_ = 1;
            ++at;
            continue;
        }
        const std::uint8_t next = *at++;
        if (next == 0xFF) {
            ++run_;
        } else if (next == 0) {
            found_ = run_ >= 2;
            run_ = 0;
        } else if (next >= 0xD0 && next <= 0xD7) {
            run_ = 0;  // a restart marker: the data goes on after it
        } else {
            ended_ = true;
        }
    }
    return !found_;
}

std::optional<JpegSplice> splice_at_row(const JpegScanLayout& layout, const JpegRowStart& start,
                                        int first_row, const std::uint8_t* file) {
    const int height = layout.height_px - (first_row - 1) * layout.mcu_height_px;
    if (first_row < 1 || first_row >= layout.mcu_rows || height > 0xFFFF) {
        return std::nullopt;
    }
    Codes codes;
    for (int c = 0; c < layout.components; ++c) {
        codes.dc.emplace_back(layout.dc_tables[static_cast<std::size_t>(c)]);
        codes.ac.emplace_back(layout.ac_tables[static_cast<std::size_t>(c)]);
    }
    // The first bit not yet read: stepping back over the whole bytes it was loaded from, and
    // over the zero stuffed after each 0xFF among them.
    const int loaded_bytes = (start.buffered_bits + 7) / 8;
    std::size_t byte = start.next_byte;
    for (int i = 0; i < loaded_bytes; ++i) {
        --byte;
        if (file[byte] == 0 && byte > 0 && file[byte - 1] == 0xFF) {
            --byte;
        }
    }
    const int bits_read = loaded_bytes * 8 - start.buffered_bits;  // of that byte
    auto blocks = flat_row(layout, start, codes);
    if (!blocks || !pad_to(*blocks, codes, bits_read)) {
        return std::nullopt;
    }
    JpegSplice splice;
    splice.head = header_of(layout, height);
    BitWriter writer(splice.head);
    for (const FlatBlock& block : *blocks) {
        write_block(writer, block, codes);
    }
    splice.file_continues_at = byte;
    if (bits_read != 0) {
        // The row's last bits and the rest of the file's byte make one byte.
        const int own_bits = 8 - bits_read;
        const auto joined = static_cast<std::uint8_t>((writer.pending() << own_bits) |
                                                      (file[byte] & ((1u << own_bits) - 1)));
        writer.put_byte(joined);
        splice.file_continues_at = byte + (file[byte] == 0xFF ? 2 : 1);
    }
    return splice;
}

JpegSplice splice_at_interval(const JpegScanLayout& layout, int first_row, std::size_t start) {
    JpegSplice splice;
    splice.head = header_of(layout, layout.height_px - first_row * layout.mcu_height_px);
    splice.file_continues_at = start;
    splice.rows_passed_over = 1;
    return splice;
}

}  // namespace plat::imgdec
