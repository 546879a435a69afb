#include "platform/imgdec/private/jpeg_entropy_walk.h"

#include <bit>
#include <cstring>

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {
namespace {

// Bits looked up at once: a DC code, or one or two whole AC symbols (code and value bits).
constexpr int kDcLookupBits = 11;
constexpr int kAcLookupBits = 12;
constexpr int kMaxCodeBits = 16;
// Past this, a DC predictor is taken for damage: real ones stay within 2^11.
constexpr int kMaxDcMagnitude = 1 << 20;

// What a code longer than the lookup needs: the canonical decoding of the codec's tables.
struct CanonicalCode {
    std::array<std::int32_t, kMaxCodeBits + 1> max_code{};  // -1: no code of that length
    std::array<std::int32_t, kMaxCodeBits + 1> value_offset{};
    std::array<std::uint8_t, 256> symbols{};

    // The symbol of the code at the top of `bits` and the code's length; length 0 when no
    // code matches.
    std::pair<int, int> decode(std::uint64_t bits) const {
        for (int length = 1; length <= kMaxCodeBits; ++length) {
            const auto code = static_cast<std::int32_t>(bits >> (64 - length));
            if (code <= max_code[static_cast<std::size_t>(length)]) {
                return {symbols[static_cast<std::size_t>(code + value_offset[length])], length};
            }
        }
        return {0, 0};
    }
};

struct DcEntry {
    std::uint8_t code_bits = 0;  // 0: longer than the lookup
    std::uint8_t value_bits = 0;
};

// Up to two AC symbols that lie whole within the lookup: the first alone, and both together
// (the same as the first when the second does not fit or the first ends the block). The
// advance is how far the coefficient index moves: run + 1, 16 for a run of sixteen zeros, 64
// for the end of the block.
struct AcEntry {
    std::uint8_t first_bits = 0;  // 0: the first symbol is longer than the lookup
    std::uint8_t first_advance = 0;
    std::uint8_t both_bits = 0;
    std::uint8_t both_advance = 0;
};

struct DcTable {
    std::array<DcEntry, 1u << kDcLookupBits> lookup{};
    CanonicalCode canonical;
};

struct AcTable {
    std::array<AcEntry, 1u << kAcLookupBits> lookup{};
    CanonicalCode canonical;
};

int ac_advance(std::uint8_t symbol) {
    const int run = symbol >> 4;
    if ((symbol & 15) != 0) {
        return run + 1;
    }
    return run == 15 ? 16 : 64;
}

// Calls `each(code, length, symbol)` for every code of the table, in code order; false when the
// table is not a prefix code.
template <typename Each>
bool for_each_code(const HuffmanDefinition& table, Each each) {
    std::uint32_t code = 0;
    std::size_t index = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        for (int i = 0; i < table.counts[static_cast<std::size_t>(length)]; ++i, ++code) {
            if (index >= table.symbols.size() || code >= (1u << length)) {
                return false;
            }
            each(code, length, table.symbols[index++]);
        }
        code <<= 1;
    }
    return true;
}

bool build_canonical(const HuffmanDefinition& table, CanonicalCode& canonical) {
    canonical.max_code.fill(-1);
    std::int32_t first_index = 0;
    std::int32_t code = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        const int count = table.counts[static_cast<std::size_t>(length)];
        canonical.value_offset[static_cast<std::size_t>(length)] = first_index - code;
        code += count;
        first_index += count;
        if (count > 0) {
            canonical.max_code[static_cast<std::size_t>(length)] = code - 1;
        }
        code <<= 1;
    }
    canonical.symbols = table.symbols;
    return first_index <= 256;
}

bool build_dc(const HuffmanDefinition& definition, DcTable& table) {
    bool symbols_valid = true;
    const bool prefix = for_each_code(definition, [&](std::uint32_t code, int length,
                                                      std::uint8_t symbol) {
        symbols_valid = symbols_valid && symbol <= 15;
        if (length <= kDcLookupBits) {
            const int spare = kDcLookupBits - length;
            for (std::uint32_t low = 0; low < (1u << spare); ++low) {
                table.lookup[(code << spare) | low] = {static_cast<std::uint8_t>(length), symbol};
            }
        }
    });
    return prefix && symbols_valid && build_canonical(definition, table.canonical);
}

bool build_ac(const HuffmanDefinition& definition, AcTable& table) {
    // One symbol per lookup first: its whole length (code and value bits) and advance.
    std::array<AcEntry, 1u << kAcLookupBits> single{};
    const bool prefix =
        for_each_code(definition, [&](std::uint32_t code, int length, std::uint8_t symbol) {
            const int whole = length + (symbol & 15);
            if (whole <= kAcLookupBits) {
                const int spare = kAcLookupBits - length;
                for (std::uint32_t low = 0; low < (1u << spare); ++low) {
                    single[(code << spare) | low] = {static_cast<std::uint8_t>(whole),
                                                     static_cast<std::uint8_t>(ac_advance(symbol)),
                                                     0, 0};
                }
            }
        });
    for (std::uint32_t bits = 0; bits < single.size(); ++bits) {
        AcEntry entry = single[bits];
        entry.both_bits = entry.first_bits;
        entry.both_advance = entry.first_advance;
        if (entry.first_bits != 0 && entry.first_advance < 64) {
            const std::uint32_t rest = (bits << entry.first_bits) & ((1u << kAcLookupBits) - 1);
            const AcEntry& second = single[rest];
            if (second.first_bits != 0 && second.first_bits <= kAcLookupBits - entry.first_bits) {
                entry.both_bits = static_cast<std::uint8_t>(entry.first_bits + second.first_bits);
                entry.both_advance =
                    static_cast<std::uint8_t>(entry.first_advance + second.first_advance);
            }
        }
        table.lookup[bits] = entry;
    }
    return prefix && build_canonical(definition, table.canonical);
}

HuffmanDefinition definition_of(const JHUFF_TBL& table) {
    HuffmanDefinition definition;
    std::memcpy(definition.counts.data(), table.bits, definition.counts.size());
    std::memcpy(definition.symbols.data(), table.huffval, definition.symbols.size());
    return definition;
}

bool has_byte_ff(std::uint64_t word) {
    const std::uint64_t inverted = ~word;
    return ((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) != 0;
}

// The entropy-coded bits, read most significant first, with the stuffed zero after each 0xFF
// taken out. `buffer` holds `bits` bits at its top; below them it may hold the bits of the
// next bytes already (the same ones a refill puts there). Passed by value, so that the reading
// keeps it in registers.
struct Bits {
    std::uint64_t buffer = 0;
    int bits = 0;
    const std::uint8_t* next = nullptr;

    std::uint32_t peek(int count) const {
        return static_cast<std::uint32_t>(buffer >> (64 - count));
    }
    void consume(int count) {
        buffer <<= count;
        bits -= count;
    }
};

// Where the bytes come from.
struct Input {
    const std::uint8_t* file;
    const std::uint8_t* end;
    const MoreBytes& more;
    bool stopped = false;  // met a marker or the end of the data; zeros were read instead
    bool damaged = false;  // a code no table has, or a DC predictor no picture has

    bool has(const std::uint8_t* next, std::ptrdiff_t count) {
        if (end - next < count) {
            end = file + more(static_cast<std::size_t>(end - file));
        }
        return end - next >= count;
    }
};

[[gnu::noinline]] Bits refill_byte_by_byte(Bits b, Input& input) {
    b.buffer &= b.bits == 0 ? 0 : ~std::uint64_t{0} << (64 - b.bits);
    while (b.bits <= 55) {
        std::uint64_t byte = 0;
        if (!input.has(b.next, 1) ||
            (*b.next == 0xFF && (!input.has(b.next, 2) || b.next[1] != 0))) {
            input.stopped = true;
        } else {
            byte = *b.next;
            b.next += byte == 0xFF ? 2 : 1;
        }
        b.buffer |= byte << (56 - b.bits);
        b.bits += 8;
    }
    return b;
}

// At least 56 bits in the buffer afterwards.
[[gnu::always_inline]] inline void refill(Bits& b, Input& input) {
    if (input.end - b.next >= 8) [[likely]] {
        std::uint64_t word = 0;
        std::memcpy(&word, b.next, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        if (!has_byte_ff(word)) [[likely]] {
            b.buffer |= word >> b.bits;
            const int whole_bytes = (63 - b.bits) >> 3;
            b.next += whole_bytes;
            b.bits += whole_bytes * 8;
            return;
        }
    }
    b = refill_byte_by_byte(b, input);
}

[[gnu::noinline]] std::pair<int, int> decode_slowly(const CanonicalCode& code,
                                                    std::uint64_t buffer) {
    return code.decode(buffer);
}

[[gnu::always_inline]] inline int dc_difference(const DcTable& table, Bits& b, Input& input) {
    refill(b, input);
    const DcEntry entry = table.lookup[b.peek(kDcLookupBits)];
    int code_bits = entry.code_bits;
    int value_bits = entry.value_bits;
    if (code_bits == 0) [[unlikely]] {
        const auto [symbol, length] = decode_slowly(table.canonical, b.buffer);
        if (length == 0) {
            input.damaged = true;
            return 0;
        }
        code_bits = length;
        value_bits = symbol;
    }
    b.consume(code_bits);
    if (value_bits == 0) {
        return 0;
    }
    const auto raw = static_cast<int>(b.peek(value_bits));
    b.consume(value_bits);
    // The codec's extension: values below half the range are negative.
    return raw < (1 << (value_bits - 1)) ? raw - (1 << value_bits) + 1 : raw;
}

// After a symbol longer than the lookup: the bits, the coefficient index, and whether the block
// ended.
struct LongSymbol {
    Bits b;
    int index = 0;
    bool ended = false;
};

[[gnu::noinline]] LongSymbol long_ac_symbol(const AcTable& table, int index, Bits b, Input& input) {
    refill(b, input);
    const auto [symbol, length] = table.canonical.decode(b.buffer);
    if (length == 0) {
        input.damaged = true;
        return {b, index, true};
    }
    b.consume(length);
    const int value_bits = symbol & 15;
    if (value_bits != 0) {
        refill(b, input);
        b.consume(value_bits);
    }
    index += ac_advance(static_cast<std::uint8_t>(symbol));
    return {b, index, index >= 64};
}

// One lookup: one or two symbols, or one long one the slow way. True once the block ends.
[[gnu::always_inline]] inline bool ac_step(const AcTable& table, int& index, Bits& b,
                                           Input& input) {
    const AcEntry entry = table.lookup[b.peek(kAcLookupBits)];
    if (entry.first_bits == 0) [[unlikely]] {
        const LongSymbol after = long_ac_symbol(table, index, b, input);
        b = after.b;
        index = after.index;
        return after.ended;
    }
    const bool both = index + entry.first_advance < 64;
    b.consume(both ? entry.both_bits : entry.first_bits);
    index += both ? entry.both_advance : entry.first_advance;
    return index >= 64;
}

[[gnu::always_inline]] inline void ac_coefficients(const AcTable& table, Bits& b, Input& input) {
    int index = 1;
    // A lookup takes at most kAcLookupBits, and a long symbol refills first: four lookups per
    // refill of 56 bits.
    for (;;) {
        refill(b, input);
        if (ac_step(table, index, b, input) || ac_step(table, index, b, input) ||
            ac_step(table, index, b, input) || ac_step(table, index, b, input)) {
            return;
        }
    }
}

}  // namespace

struct JpegEntropyWalk::Tables {
    std::array<DcTable, 4> dc;
    std::array<AcTable, 4> ac;
    std::array<const DcTable*, 10> dc_of_block{};
    std::array<const AcTable*, 10> ac_of_block{};
};

JpegEntropyWalk::JpegEntropyWalk(const JpegScanLayout& layout, std::unique_ptr<Tables> tables,
                                 std::size_t data_start)
    : layout_(layout), tables_(std::move(tables)) {
    starts_.push_back({data_start, 0, {}});
}

JpegEntropyWalk::~JpegEntropyWalk() = default;

std::optional<JpegScanLayout> scan_layout(const jpeg_decompress_struct& cinfo) {
    // A file of several scans has had them all read when the decompression started.
    auto& codec = const_cast<jpeg_decompress_struct&>(cinfo);
    if (jpeg_has_multiple_scans(&codec) != 0 || cinfo.progressive_mode != 0 ||
        cinfo.arith_code != 0 || cinfo.comps_in_scan != cinfo.num_components ||
        cinfo.comps_in_scan < 1 || cinfo.comps_in_scan > 4 || cinfo.data_precision != 8 ||
        // Every coefficient in one sequential scan (a lossless frame has its predictor here).
        cinfo.Ss != 0 || cinfo.Se != 63 || cinfo.Ah != 0 || cinfo.Al != 0) {
        return std::nullopt;
    }
    JpegScanLayout layout;
    layout.components = cinfo.comps_in_scan;
    if (layout.components == 1) {
        // One component's rows of blocks are the codec's row groups only when it is not
        // sampled below the picture's size.
        const jpeg_component_info& only = *cinfo.cur_comp_info[0];
        if (only.h_samp_factor != cinfo.max_h_samp_factor ||
            only.v_samp_factor != cinfo.max_v_samp_factor || cinfo.max_v_samp_factor != 1 ||
            cinfo.max_h_samp_factor != 1) {
            return std::nullopt;
        }
    }
    layout.width_px = static_cast<int>(cinfo.image_width);
    layout.height_px = static_cast<int>(cinfo.image_height);
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        if (component.quant_table == nullptr) {
            return std::nullopt;
        }
        JpegFrameComponent& kept = layout.frame[static_cast<std::size_t>(c)];
        kept.id = component.component_id;
        kept.h_sampling = component.h_samp_factor;
        kept.v_sampling = component.v_samp_factor;
        std::memcpy(kept.quantisation.data(), component.quant_table->quantval,
                    sizeof kept.quantisation);
    }
    const int mcu_width = 8 * cinfo.max_h_samp_factor;
    layout.mcu_height_px = 8 * cinfo.max_v_samp_factor;
    layout.mcus_per_row = static_cast<int>((cinfo.image_width + mcu_width - 1) / mcu_width);
    layout.mcu_rows =
        static_cast<int>((cinfo.image_height + layout.mcu_height_px - 1) / layout.mcu_height_px);
    layout.restart_interval = static_cast<int>(cinfo.restart_interval);
    for (int c = 0; c < layout.components; ++c) {
        const jpeg_component_info& component = *cinfo.cur_comp_info[c];
        const JHUFF_TBL* dc = cinfo.dc_huff_tbl_ptrs[component.dc_tbl_no];
        const JHUFF_TBL* ac = cinfo.ac_huff_tbl_ptrs[component.ac_tbl_no];
        const int blocks = component.h_samp_factor * component.v_samp_factor;
        if (dc == nullptr || ac == nullptr ||
            layout.blocks_in_mcu + blocks > static_cast<int>(layout.block_component.size())) {
            return std::nullopt;
        }
        const auto slot = static_cast<std::size_t>(c);
        layout.scan_order[slot] = component.component_index;
        layout.dc_tables[slot] = definition_of(*dc);
        layout.ac_tables[slot] = definition_of(*ac);
        for (int b = 0; b < blocks; ++b) {
            layout.block_component[static_cast<std::size_t>(layout.blocks_in_mcu++)] = c;
        }
    }
    return layout;
}

std::unique_ptr<JpegEntropyWalk> JpegEntropyWalk::for_scan(const jpeg_decompress_struct& cinfo,
                                                           std::size_t data_start) {
    const std::optional<JpegScanLayout> layout = scan_layout(cinfo);
    if (!layout || layout->restart_interval != 0) {
        return nullptr;
    }
    auto tables = std::make_unique<Tables>();
    for (int c = 0; c < layout->components; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        if (!build_dc(layout->dc_tables[slot], tables->dc[slot]) ||
            !build_ac(layout->ac_tables[slot], tables->ac[slot])) {
            return nullptr;
        }
    }
    for (int b = 0; b < layout->blocks_in_mcu; ++b) {
        const auto block = static_cast<std::size_t>(b);
        const auto slot = static_cast<std::size_t>(layout->block_component[block]);
        tables->dc_of_block[block] = &tables->dc[slot];
        tables->ac_of_block[block] = &tables->ac[slot];
    }
    return std::unique_ptr<JpegEntropyWalk>(
        new JpegEntropyWalk(*layout, std::move(tables), data_start));
}

bool JpegEntropyWalk::walk(int rows, const std::uint8_t* file, std::size_t available,
                           const MoreBytes& more) {
    const JpegRowStart& start = starts_.back();
    Input input{file, file + available, more};
    Bits b{buffer_, start.buffered_bits, file + start.next_byte};
    std::array<int, 4> dc = start.dc;
    const Tables& tables = *tables_;
    for (int row = 0; row < rows; ++row) {
        if (rows_walked() >= layout_.mcu_rows) {
            return false;
        }
        for (int mcu = 0; mcu < layout_.mcus_per_row; ++mcu) {
            for (int block = 0; block < layout_.blocks_in_mcu; ++block) {
                const auto at = static_cast<std::size_t>(block);
                int& predictor = dc[static_cast<std::size_t>(layout_.block_component[at])];
                predictor += dc_difference(*tables.dc_of_block[at], b, input);
                ac_coefficients(*tables.ac_of_block[at], b, input);
                if (predictor > kMaxDcMagnitude || predictor < -kMaxDcMagnitude) {
                    input.damaged = true;
                }
            }
        }
        if (input.damaged || input.stopped) {
            return false;
        }
        starts_.push_back({static_cast<std::size_t>(b.next - file), b.bits, dc});
        buffer_ = b.buffer;
    }
    return true;
}

}  // namespace plat::imgdec
