// Platform-internal: the rows of MCUs at which a second decompressor can begin a baseline JPEG
// whose scan has restart markers, found by looking for the markers alone.
//
// At a restart marker the data begins on a byte and every DC predictor is zero, so the codec
// can begin there with nothing read above it (jpeg_row_splice.h). It counts the markers it
// expects from zero, so a stream can begin only after an interval whose marker the codec would
// number zero as well: the row must begin an interval whose number is a multiple of eight.
// Looking for the markers reads a file many times faster than any walk of its codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/imgdec/private/jpeg_entropy_walk.h"

struct jpeg_decompress_struct;

namespace plat::imgdec {

class JpegRestartIndex {
public:
    // The index of `cinfo`'s scan (its decompression started), whose data begins at
    // `data_start` of the file. None when the scan has no restart markers, is one that
    // scan_layout refuses, or has too few rows a stream can begin at.
    static std::unique_ptr<JpegRestartIndex> for_scan(const jpeg_decompress_struct& cinfo,
                                                      std::size_t data_start);

    // Whether a stream can begin at row `mcu_row` (1 or more): it begins an interval that the
    // codec would number as it numbers the first one.
    bool can_begin_at(int mcu_row) const;
    // The first row from `mcu_row` on at which a stream can begin; the number of rows when none
    // is left.
    int first_beginning_from(int mcu_row) const;

    // Looks for markers in the file that begins at `file` and has `available` bytes in place
    // (`more` waits for the rest), until a stream can begin at a row `rows` rows further on or
    // beyond. False when the scan ends first, or its markers are out of sequence (the codec
    // would make something of them other than a stream begun here would).
    bool find(int rows, const std::uint8_t* file, std::size_t available, const MoreBytes& more);

    // Rows [0, rows_found()) lie above the last row a stream can begin at that was found; 0 when
    // none was.
    int rows_found() const { return last_found_ + 1; }
    // Where the data of row `mcu_row` begins, for a row found that a stream can begin at.
    std::size_t start_of(int mcu_row) const { return starts_[static_cast<std::size_t>(mcu_row)]; }
    const JpegScanLayout& layout() const { return layout_; }

private:
    JpegRestartIndex(const JpegScanLayout& layout, std::size_t data_start);

    JpegScanLayout layout_;
    std::vector<std::size_t> starts_;  // per row of MCUs; 0 where not found
    std::size_t next_byte_;            // where to look on
    long long markers_ = 0;            // found so far
    int last_found_ = -1;
};

}  // namespace plat::imgdec
