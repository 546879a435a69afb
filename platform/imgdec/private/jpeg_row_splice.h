// Platform-internal: a JPEG stream that the codec decodes as a file's own rows from a row of MCUs
// in its middle on, with no need to read through the rows above.
//
// The codec begins a scan at its first bit, with every DC predictor at zero. The stream given
// to it here is a header of the file's frame, tables and scan, its height less the rows left
// out, then one row of flat MCUs whose DC differences bring each predictor to its value where the
// file's row begins, then the file's own bits from that row on. The flat row's length is chosen so
// that the file's bits join it on a byte boundary: the file's bytes follow unchanged, where they
// lie.
//
// The flat row's pixels are not the file's, and neither are the next row's where the codec
// smooths colour across rows: the caller passes over both rows of output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/imgdec/private/jpeg_entropy_walk.h"

namespace plat::imgdec {

// The codec takes a run of 0xFF bytes followed by a zero for one 0xFF byte where it reads byte
// by byte, but where it reads ahead it takes the run for a marker and decodes the MCU again,
// keeping some coefficients of the first attempt. What it makes of such a file depends on where
// its reading began: a stream begun in the middle would make other pixels there than the whole
// file does. This looks through the bytes handed to the codec for such runs, up to the first
// marker other than a restart marker.
class PaddedStuffingCheck {
public:
    // False once the bytes so far have held a run of two 0xFF bytes or more followed by a zero.
    bool take(std::span<const std::uint8_t> bytes);

private:
    int run_ = 0;         // 0xFF bytes just before the next byte
    bool ended_ = false;  // a marker came: what follows is not entropy-coded data
    bool found_ = false;
};

struct JpegSplice {
    // The header, the flat row and the byte where the file's bits join it.
    std::vector<std::uint8_t> head;
    // The file's bytes follow `head` from this offset to the file's end.
    std::size_t file_continues_at = 0;
    // The rows of MCUs of output that are not the file's: the flat row and the next one, or
    // the first row of a stream begun at a restart marker (its colour is smoothed with
    // nothing above it).
    int rows_passed_over = 2;
};

// The stream whose second row of MCUs is the file's row `first_row` (1 or more), which begins
// at `start` (jpeg_entropy_walk.h); `file` is the file from its start, holding at least the
// bytes of `start`. Its header is written afresh from the layout, which does not say how the
// file's colour is coded: the caller sets the codec's colour space as the file's. None when
// the tables lack what the flat row needs.
std::optional<JpegSplice> splice_at_row(const JpegScanLayout& layout, const JpegRowStart& start,
                                        int first_row, const std::uint8_t* file);

// The stream whose first row of MCUs is the file's row `first_row`, which begins a restart
// interval at the file's byte `start` (jpeg_restart_index.h): a header with the file's restart
// interval, and the file's bytes from there on. The caller sets the colour space as above.
JpegSplice splice_at_interval(const JpegScanLayout& layout, int first_row, std::size_t start);

}  // namespace plat::imgdec
