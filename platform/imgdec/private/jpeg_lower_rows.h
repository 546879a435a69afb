// Platform-internal: the lower rows of a large baseline JPEG, decoded on a second thread while
// the program's thread decodes the upper ones, for a picture the program waits for.
//
// Entropy-coded data has no way into its middle: the second decompressor reads through the
// upper rows' data without making their pixels, which costs about half of what making them
// would on a photo. The split therefore puts more rows above than below (lower_rows_start).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>

namespace plat::imgdec {

// What the second decompressor makes, as the first one was told.
struct JpegRowFormat {
    unsigned scale_num = 8;  // of 8
    int color_space = 0;     // the codec's output colour space
    bool clear_fourth_bytes = false;
};

// The first row for the second thread of a picture of `height` rows decoded in row groups of
// `group_rows`.
int lower_rows_start(int height, int group_rows);

class JpegLowerRows {
public:
    // Starts decoding rows [first_row, the picture's last row] of `file` (held whole by the
    // caller, unchanged until this object ends) into first_row_address + y * step_bytes.
    JpegLowerRows(std::span<const std::uint8_t> file, JpegRowFormat format, int first_row,
                  std::uint8_t* first_row_address, std::ptrdiff_t step_bytes);
    // Stops the thread at its next row group and joins it.
    ~JpegLowerRows();
    JpegLowerRows(const JpegLowerRows&) = delete;
    JpegLowerRows& operator=(const JpegLowerRows&) = delete;

    // Waits for the thread; true when every row it was given is made and the data ended
    // properly after them.
    bool finish();

    // How far into the file the second decompressor has read; it never reads before this again.
    std::size_t bytes_read() const { return bytes_read_.load(std::memory_order_acquire); }

private:
    void run();

    std::span<const std::uint8_t> file_;
    JpegRowFormat format_;
    int first_row_;
    std::uint8_t* first_row_address_;
    std::ptrdiff_t step_bytes_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::size_t> bytes_read_{0};
    bool made_ = false;  // written by the thread, read after the join
    std::thread thread_;
};

}  // namespace plat::imgdec
