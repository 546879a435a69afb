// Platform-internal: the lower rows of a large baseline JPEG, decoded on a second thread while
// the program's thread decodes the upper ones, for a picture the program waits for.
//
// Entropy-coded data has no way into its middle: the second thread reads through the upper
// rows' data first. Where the scan has restart markers, looking for them is enough, and the
// codec begins at the rows that begin some of the intervals (jpeg_restart_index.h). Else, where
// the walk of jpeg_entropy_walk.h reads the file, that costs about 40 % of making the rows, and
// the codec then begins at any row walked (jpeg_row_splice.h); else the codec reads through
// itself, at about two thirds. The thread starts as soon as the header is
// read, reading the file as the program's thread gathers it, and it chooses where its rows begin
// while both run: where the rows left to it are as many as those the program's thread still has
// to make above them. Once its own rows are made, it takes rows back from the end of the
// program's thread's share, where it can begin the codec.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace plat::imgdec {

struct LowerSession;
class RowEntries;

// A file that the program's thread gathers while the second thread reads it: bytes once
// published never change again, and no byte moves (the buffer has all its room reserved).
class GrowingFile {
public:
    explicit GrowingFile(const std::uint8_t* start) : start_(start) {}

    const std::uint8_t* start() const { return start_; }
    // The program's thread: the first `size` bytes are in place.
    void publish(std::size_t size);
    // The program's thread: no more bytes will come (the file ended, or it is too large to be
    // held whole).
    void end();
    // The second thread: waits until more than `have` bytes are in place, the gathering ended
    // or `cancel` is set; returns the bytes in place.
    std::size_t wait_beyond(std::size_t have, const std::atomic<bool>& cancel);
    // Wakes a waiting reader to look at its cancel flag.
    void wake();

private:
    const std::uint8_t* start_;
    std::mutex lock_;
    std::condition_variable more_;
    std::size_t size_ = 0;
    bool ended_ = false;
};

// What the second decompressor makes, as the first one was told.
struct JpegRowFormat {
    unsigned scale_num = 8;  // of 8
    int color_space = 0;     // the codec's output colour space
};

// Where the picture's rows go: row y at first_row_address + y * step_bytes.
struct JpegRowsOut {
    std::uint8_t* first_row_address = nullptr;
    std::ptrdiff_t step_bytes = 0;
    int row_bytes = 0;
    bool fresh = false;  // the bitmap's memory is fresh (fresh_rows.h)
};

class JpegLowerRows {
public:
    // Starts reading `file` (which outlives this object) for a picture of `height` rows made
    // in groups of `group_rows`. Throws std::system_error when no thread can be started.
    JpegLowerRows(GrowingFile& file, JpegRowFormat format, int height, int group_rows,
                  JpegRowsOut out);
    ~JpegLowerRows() { stop(); }
    JpegLowerRows(const JpegLowerRows&) = delete;
    JpegLowerRows& operator=(const JpegLowerRows&) = delete;

    // The program's thread, before it makes rows up to `wanted`: how far it may go. Less than
    // `wanted` once the second thread has taken the rows from there on; `wanted` while it has
    // not (those rows are then the program's, and never the second thread's).
    int rows_for_program(int wanted);
    // Waits for the thread. True when it made every row from rows_for_program's end on and
    // the data ended properly after them; false when it made none or failed, and the program's
    // thread makes the rest itself.
    bool finish();
    // Stops the thread at its next row group, unless it is done, and joins it; it then has
    // made its rows only if it was done.
    void stop();

    // How far into the file the second thread has read; it never reads before this again, nor
    // before the rows the program's thread has claimed.
    std::size_t bytes_read() const { return bytes_read_.load(std::memory_order_acquire); }

private:
    void run();
    bool decode(LowerSession& session);
    bool decode_after_skipping(LowerSession& session);
    bool decode_at_entries(LowerSession& session);
    void start_stream(LowerSession& session, bool spliced) const;
    bool make_rows(LowerSession& session, int offset, int end);
    bool make_rows_from(LowerSession& session, int mcu_row, int end);
    bool splice_for_row(LowerSession& session, int mcu_row) const;
    int start_at_row(LowerSession& session, int mcu_row) const;
    // Rows [first, second) of the program's thread's share, now the second thread's; an empty
    // range when none are worth taking.
    std::pair<int, int> take_rows_of_program(const RowEntries& entries);
    // At `row` of the reading through: how many rows to read through before asking again, or 0
    // when the rows from `row` on are taken now (see rows_for_program).
    // `own_row_weight_percent`: what one of this thread's rows counts for against one of the
    // program's thread's.
    int rows_to_pass(int row, int own_row_weight_percent);

    GrowingFile& file_;
    JpegRowFormat format_;
    int height_;
    int group_rows_;
    JpegRowsOut out_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::size_t> bytes_read_{0};
    std::mutex split_lock_;
    int claimed_ = 0;    // rows [0, claimed_) are the program's thread's
    int split_ = -1;     // the second thread's first row, once it has taken its rows
    bool made_ = false;  // written by the thread, read after the join
    std::thread thread_;
};

}  // namespace plat::imgdec
