// Platform-internal: a JPEG stream that the codec decodes as a file's own rows from a row of MCUs
// in its middle on, with no need to read through the rows above.
//
// The codec begins a scan at its first bit, with every DC predictor at zero. The stream given
// to it here is the file's header, its height less the rows left out, then one row of flat
// MCUs whose DC differences bring each predictor to its value where the file's row begins,
// then the file's own bits from that row on. The flat row's length is chosen so that the
// file's bits join it on a byte boundary: the file's bytes follow unchanged, where they lie.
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

struct JpegSplice {
    // The header, the flat row and the byte where the file's bits join it.
    std::vector<std::uint8_t> head;
    // The file's bytes follow `head` from this offset to the file's end.
    std::size_t file_continues_at = 0;
};

// The stream whose second row of MCUs is the file's row `first_row` (1 or more), which begins
// at `start` (jpeg_entropy_walk.h). `header` is the file's bytes before its entropy-coded data;
// `file` the file from its start, holding at least the bytes of `start`. None when the header's
// frame is not where a baseline file has it, or the tables lack what the flat row needs.
std::optional<JpegSplice> splice_at_row(std::span<const std::uint8_t> header,
                                        const JpegScanLayout& layout, int picture_height_px,
                                        const JpegRowStart& start, int first_row,
                                        const std::uint8_t* file);

}  // namespace plat::imgdec
