// Platform-internal: the rows of a fresh bitmap, faulted in a band at a time before they are
// written.
//
// A bitmap's memory is the system's fresh pages unless it is the last large bitmap's again: a
// 4000 x 3000 picture is 12,000 pages, each zeroed by the system at the first write to it. Asked
// for a band at once (MADV_POPULATE_WRITE), the system zeroes them for a third less than when
// each write faults on its page; the two threads of a JPEG decode each ask for their own rows.
// Memory that is already in place is left alone: asking again would cost the asking.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::imgdec {

// Whether the memory of `height` rows, row y at first_row + y * step_bytes, is fresh: not in
// memory yet. The middle row's page is asked about: the first row's may hold what the allocator
// wrote of its own in front of the block.
bool rows_are_fresh(const std::uint8_t* first_row, std::ptrdiff_t step_bytes, int height);

class FreshRows {
public:
    // Rows of `row_bytes`, row y at first_row + y * step_bytes, whose memory is `fresh` (asked
    // once for the whole bitmap, before any thread writes to it).
    FreshRows(std::uint8_t* first_row, std::ptrdiff_t step_bytes, int row_bytes, bool fresh);

    // Before rows [from, from + count) of a picture of `height` rows are written: when the
    // memory is fresh and they are not in the band asked for last, faults in the band they
    // begin.
    void before_rows(int from, int count, int height);

private:
    std::uint8_t* first_row_;
    std::ptrdiff_t step_bytes_;
    int row_bytes_;
    bool fresh_;
    int asked_from_ = 0;  // the band asked for last
    int asked_to_ = 0;
};

}  // namespace plat::imgdec
