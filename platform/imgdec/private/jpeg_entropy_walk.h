// Platform-internal: reads through the entropy-coded data of a baseline JPEG of one scan without
// making coefficients or pixels, and notes where every row of MCUs begins: the bit it begins at
// and the DC predictors there. A second decompressor can then begin at any such row
// (jpeg_row_splice.h) instead of reading through everything above it.
//
// The codec's own skipping decodes every coefficient into its tables; here a symbol costs one
// lookup, and short symbols go two to a lookup, which reads through a noisy photo in about 60 %
// of the codec's skipping time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct jpeg_decompress_struct;

namespace plat::imgdec {

// A Huffman table as the file defines it: the number of codes of each length 1 to 16, then
// the symbols in code order.
struct HuffmanDefinition {
    std::array<std::uint8_t, 17> counts{};  // counts[0] unused
    std::array<std::uint8_t, 256> symbols{};
};

// Where a row of MCUs begins: the file's next byte to load, the bits loaded before it and not
// yet read, and the DC predictor of each component of the scan.
struct JpegRowStart {
    std::size_t next_byte = 0;
    int buffered_bits = 0;
    std::array<int, 4> dc{};
};

// A component of the frame as the codec holds it: its identifier, its sampling factors and its
// quantisation table (in natural order).
struct JpegFrameComponent {
    int id = 0;
    int h_sampling = 1;
    int v_sampling = 1;
    std::array<std::uint16_t, 64> quantisation{};
};

// The frame and its scan: the picture's size, the components in the frame's order and in the
// scan's, the MCUs (their count per row and in rows, and for each block of an MCU, which of the
// scan's components it belongs to) and each scan component's Huffman tables.
struct JpegScanLayout {
    int width_px = 0;  // of the full-size picture
    int height_px = 0;
    std::array<JpegFrameComponent, 4> frame{};
    std::array<int, 4> scan_order{};  // the frame component of each scan component
    int mcus_per_row = 0;
    int mcu_rows = 0;
    int mcu_height_px = 0;  // of the full-size picture
    int components = 0;
    int blocks_in_mcu = 0;
    std::array<int, 10> block_component{};
    std::array<HuffmanDefinition, 4> dc_tables{};  // per component of the scan
    std::array<HuffmanDefinition, 4> ac_tables{};
    int restart_interval = 0;  // MCUs from one restart marker to the next; 0: no markers
};

// The layout of `cinfo`'s scan (its decompression started, so the tables are complete and
// checked). None for what a stream begun in the middle cannot carry: several scans, arithmetic
// coding, or a component scan whose rows of MCUs are not the codec's row groups.
std::optional<JpegScanLayout> scan_layout(const jpeg_decompress_struct& cinfo);

// Waits until more than `have` bytes of the file are in place; returns how many are (no more
// than `have` once the file has ended).
using MoreBytes = std::function<std::size_t(std::size_t have)>;

class JpegEntropyWalk {
public:
    // The walk of `cinfo`'s scan (its decompression started, so the tables are complete and
    // checked), whose data begins at `data_start` of the file. None for what it does not read:
    // a scan scan_layout refuses, restart markers (jpeg_restart_index.h finds those rows), or a
    // table that is not a prefix code.
    static std::unique_ptr<JpegEntropyWalk> for_scan(const jpeg_decompress_struct& cinfo,
                                                     std::size_t data_start);
    ~JpegEntropyWalk();
    JpegEntropyWalk(const JpegEntropyWalk&) = delete;
    JpegEntropyWalk& operator=(const JpegEntropyWalk&) = delete;

    // Reads through the next `rows` rows of MCUs of the file that begins at `file` and has
    // `available` bytes in place (`more` waits for the rest). False when the data is damaged
    // (a code no table has), meets a marker or ends: the walk then stays where it was.
    bool walk(int rows, const std::uint8_t* file, std::size_t available, const MoreBytes& more);

    int rows_walked() const { return static_cast<int>(starts_.size()) - 1; }
    // Where row `mcu_row` begins, for 0 to rows_walked().
    const JpegRowStart& row_start(int mcu_row) const {
        return starts_[static_cast<std::size_t>(mcu_row)];
    }
    const JpegScanLayout& layout() const { return layout_; }

private:
    struct Tables;
    JpegEntropyWalk(const JpegScanLayout& layout, std::unique_ptr<Tables> tables,
                    std::size_t data_start);

    JpegScanLayout layout_;
    std::unique_ptr<Tables> tables_;
    std::vector<JpegRowStart> starts_;
    // The bits loaded and not yet read, first bit highest, at the last row's start.
    std::uint64_t buffer_ = 0;
};

}  // namespace plat::imgdec
