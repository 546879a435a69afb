#include "platform/imgdec/private/jpeg_lower_rows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "platform/imgdec/decode_ahead.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/fresh_rows.h"
#include "platform/imgdec/private/image_writer.h"
#include "platform/imgdec/private/jpeg_entropy_walk.h"
#include "platform/imgdec/private/jpeg_failure.h"
#include "platform/imgdec/private/jpeg_restart_index.h"
#include "platform/imgdec/private/jpeg_row_splice.h"
#include "platform/imgdec/private/jpeg_source_skip.h"

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {

// Where the second thread can begin the codec below the rows above without reading through
// them: at the rows the walk has read through, or at those that begin restart intervals.
class RowEntries {
public:
    virtual ~RowEntries() = default;
    // Reads on until own rows could begin `rows` rows further down (the file `file` has
    // `available` bytes in place, `more` waits for the rest); false when they cannot.
    virtual bool read_on(int rows, const std::uint8_t* file, std::size_t available,
                         const MoreBytes& more) = 0;
    // The row own rows would begin at if they were taken now.
    virtual int split_row() const = 0;
    // The file's byte before which the stream that begins at split_row() reads nothing.
    virtual std::size_t first_byte_read() const = 0;
    // The first row from `mcu_row` on at which own rows can begin; past the last row when none.
    virtual int own_rows_from(int mcu_row) const = 0;
    // The stream whose rows from `mcu_row` on are the file's (see jpeg_row_splice.h).
    virtual std::optional<JpegSplice> splice(int mcu_row, const std::uint8_t* file) const = 0;
    virtual const JpegScanLayout& layout() const = 0;
};

struct LowerSession : JpegFailure {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    GrowingFile* file = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::size_t seen = 0;  // bytes of the file handed to the codec so far
    // Reading through without the codec, and the streams that begin at a row (see
    // jpeg_row_splice.h); held here, outside the frames the codec may jump out of.
    std::unique_ptr<RowEntries> entries;
    MoreBytes more;
    int file_colour_space = 0;  // as the codec took it from the file's own header
    JpegSplice splice;
    const std::vector<std::uint8_t>* head = nullptr;  // to be handed to the codec before `seen`
    std::vector<std::uint8_t> passed_row;             // output rows passed over
    // Of the file's bytes handed to the codec in a stream begun at a row; none at the split
    // otherwise (the codec's reading then began where the program's thread's did).
    std::optional<PaddedStuffingCheck> stuffing;
    std::optional<FreshRows> fresh_rows;
};

namespace {

constexpr int kRowsPerCall = 16;
// A stream begun at a row makes a row of MCUs it passes over (and a flat one, which costs
// little): taking fewer rows than this from the program's thread brings too little.
constexpr int kFewestGroupsTaken = 2;
// When this thread can take rows back from the program's thread, it splits as if its own rows
// cost a quarter more: finishing first is put right by taking rows, finishing last is not (the
// program's thread has no way into the rows below the split).
constexpr int kOwnRowWeightPercent = 125;

std::atomic<std::uint64_t> g_two_thread_decodes{0};

LowerSession& session_of(j_common_ptr cinfo) {
    return *static_cast<LowerSession*>(static_cast<JpegFailure*>(cinfo->client_data));
}

bool stopping(const LowerSession& s) {
    return s.cancel->load(std::memory_order_relaxed) || decode_must_stop();
}

void on_progress(j_common_ptr cinfo) {
    if (stopping(session_of(cinfo))) {
        jump_to_failure(cinfo);
    }
}

void init_source(j_decompress_ptr) {}

// Waits for the program's thread to gather more; the file ending here ended too soon.
boolean fill_input_buffer(j_decompress_ptr cinfo) {
    LowerSession& s = session_of(reinterpret_cast<j_common_ptr>(cinfo));
    if (s.head != nullptr) {
        cinfo->src->next_input_byte = s.head->data();
        cinfo->src->bytes_in_buffer = s.head->size();
        s.head = nullptr;
        return TRUE;
    }
    const std::size_t available = s.file->wait_beyond(s.seen, *s.cancel);
    if (available <= s.seen || stopping(s)) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->src->next_input_byte = s.file->start() + s.seen;
    cinfo->src->bytes_in_buffer = available - s.seen;
    if (s.stuffing && !s.stuffing->take({cinfo->src->next_input_byte, available - s.seen})) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    s.seen = available;
    return TRUE;
}

void term_source(j_decompress_ptr) {}

std::size_t bytes_passed(const LowerSession& s) {
    return s.seen - s.source.bytes_in_buffer;
}

// Own rows begin at any row the walk has read through; the stream begins a row above them,
// with a flat row above that.
class WalkedRows final : public RowEntries {
public:
    explicit WalkedRows(std::unique_ptr<JpegEntropyWalk> walk) : walk_(std::move(walk)) {}

    bool read_on(int rows, const std::uint8_t* file, std::size_t available,
                 const MoreBytes& more) override {
        return walk_->walk(rows, file, available, more);
    }
    int split_row() const override { return walk_->rows_walked(); }
    // Up to 8 bytes (each perhaps followed by a stuffed zero) before where the row above the
    // split was loaded.
    std::size_t first_byte_read() const override {
        const std::size_t loaded =
            walk_->row_start(std::max(walk_->rows_walked() - 1, 0)).next_byte;
        return loaded - std::min<std::size_t>(loaded, 16);
    }
    int own_rows_from(int mcu_row) const override { return std::max(mcu_row, 2); }
    std::optional<JpegSplice> splice(int mcu_row, const std::uint8_t* file) const override {
        return splice_at_row(walk_->layout(), walk_->row_start(mcu_row - 1), mcu_row - 1, file);
    }
    const JpegScanLayout& layout() const override { return walk_->layout(); }

private:
    std::unique_ptr<JpegEntropyWalk> walk_;
};

// Own rows begin a row below a restart interval that a stream can begin at.
class RestartRows final : public RowEntries {
public:
    explicit RestartRows(std::unique_ptr<JpegRestartIndex> index) : index_(std::move(index)) {}

    bool read_on(int rows, const std::uint8_t* file, std::size_t available,
                 const MoreBytes& more) override {
        return index_->find(rows, file, available, more);
    }
    int split_row() const override { return index_->rows_found(); }
    std::size_t first_byte_read() const override {
        return index_->rows_found() > 0 ? index_->start_of(index_->rows_found() - 1) : 0;
    }
    int own_rows_from(int mcu_row) const override {
        return index_->first_beginning_from(mcu_row - 1) + 1;
    }
    std::optional<JpegSplice> splice(int mcu_row, const std::uint8_t*) const override {
        return splice_at_interval(index_->layout(), mcu_row - 1, index_->start_of(mcu_row - 1));
    }
    const JpegScanLayout& layout() const override { return index_->layout(); }

private:
    std::unique_ptr<JpegRestartIndex> index_;
};

}  // namespace

void GrowingFile::publish(std::size_t size) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        size_ = size;
    }
    more_.notify_all();
}

void GrowingFile::end() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
    }
    more_.notify_all();
}

std::size_t GrowingFile::wait_beyond(std::size_t have, const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> hold(lock_);
    more_.wait(hold, [&] { return size_ > have || ended_ || cancel.load(); });
    return size_;
}

void GrowingFile::wake() {
    // Taken and let go, so that a reader between its look at the flag and its wait is not
    // missed.
    { const std::lock_guard<std::mutex> hold(lock_); }
    more_.notify_all();
}

JpegLowerRows::JpegLowerRows(GrowingFile& file, JpegRowFormat format, int height, int group_rows,
                             JpegRowsOut out)
    : file_(file),
      format_(format),
      height_(height),
      group_rows_(std::max(group_rows, 1)),
      out_(out),
      thread_(&JpegLowerRows::run, this) {}

void JpegLowerRows::stop() {
    cancel_ = true;
    file_.wake();
    if (thread_.joinable()) {
        thread_.join();
    }
}

int JpegLowerRows::rows_for_program(int wanted) {
    const std::lock_guard<std::mutex> hold(split_lock_);
    const int granted = split_ >= 0 ? std::min(wanted, split_) : wanted;
    claimed_ = std::max(claimed_, granted);
    return granted;
}

// Once its own rows are made, the second thread takes the lower half of the rows the program's
// thread has not claimed yet, less the row its stream passes over, as long as they are worth
// beginning a stream for. Its stream reads the row of MCUs before them, whose data the
// program's thread may still read for its own last row's colour: the rows taken begin two rows
// of MCUs below its claim at least, so that no byte the program's thread gives back is read.
std::pair<int, int> JpegLowerRows::take_rows_of_program(const RowEntries& entries) {
    const std::lock_guard<std::mutex> hold(split_lock_);
    const int claimed_groups = (claimed_ + group_rows_ - 1) / group_rows_;
    const int split_groups = split_ / group_rows_;
    const int first_free = claimed_groups + 2;
    const int taken = (split_groups - claimed_groups - 1) / 2;
    if (taken < kFewestGroupsTaken || split_groups - taken < first_free) {
        return {0, 0};
    }
    // The row nearest the even share where own rows can begin, above or below it.
    const int even = split_groups - taken;
    int above = even;
    while (above >= first_free && entries.own_rows_from(above) != above) {
        --above;
    }
    const int below = entries.own_rows_from(even);
    const bool below_fits = split_groups - below >= kFewestGroupsTaken;
    if (above < first_free && !below_fits) {
        return {0, 0};
    }
    const int from_group =
        above < first_free || (below_fits && below - even < even - above) ? below : above;
    const int from = from_group * group_rows_;
    const std::pair<int, int> rows{from, split_};
    split_ = from;
    return rows;
}

bool JpegLowerRows::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return made_;
}

// The program's thread makes rows more slowly than this one reads through them, so the
// difference between the rows left to this one and those the program's thread still has above
// them shrinks by one to two rows per row read through: reading through half of it never passes
// the point where the two shares are even.
int JpegLowerRows::rows_to_pass(int row, int own_row_weight_percent) {
    const std::lock_guard<std::mutex> hold(split_lock_);
    const int groups_of_two = 2 * group_rows_;
    if (row < claimed_) {
        // Behind the program's thread (this one had to wait): it reads through faster, and
        // may still overtake it.
        const int behind = (claimed_ - row + group_rows_ - 1) / group_rows_ * group_rows_;
        return std::max(behind, groups_of_two);
    }
    const int difference = (height_ - row) * own_row_weight_percent / 100 - (row - claimed_);
    if (difference <= group_rows_) {
        split_ = row;
        return 0;
    }
    return std::max(difference / 2 / group_rows_ * group_rows_, groups_of_two);
}

// Reads the header of the stream the source gives and starts the decompression as the
// program's thread did. A stream begun at a row (`spliced`) has a header of its own, which does
// not say how the file's colour is coded.
void JpegLowerRows::start_stream(LowerSession& s, bool spliced) const {
    jpeg_decompress_struct& cinfo = s.cinfo;
    jpeg_read_header(&cinfo, TRUE);
    if (spliced) {
        cinfo.jpeg_color_space = static_cast<J_COLOR_SPACE>(s.file_colour_space);
    }
    cinfo.scale_num = format_.scale_num;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.dither_mode = JDITHER_NONE;
    cinfo.out_color_space = static_cast<J_COLOR_SPACE>(format_.color_space);
    jpeg_start_decompress(&cinfo);
}

// Makes the picture's rows up to `end` from the decompressor's next row, which is the
// picture's row `offset` further down.
bool JpegLowerRows::make_rows(LowerSession& s, int offset, int end) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    while (static_cast<int>(cinfo.output_scanline) + offset < end) {
        const int y = static_cast<int>(cinfo.output_scanline) + offset;
        JSAMPROW rows[kRowsPerCall];
        const int count = std::min(kRowsPerCall, end - y);
        s.fresh_rows->before_rows(y, count, height_);
        for (int i = 0; i < count; ++i) {
            rows[i] = out_.first_row_address + out_.step_bytes * (y + i);
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0 || stopping(s)) {
            return false;
        }
    }
    return true;
}

// The stream whose rows from `mcu_row` on are the file's (see jpeg_row_splice.h), in
// `s.splice`; false when none can be made.
bool JpegLowerRows::splice_for_row(LowerSession& s, int mcu_row) const {
    auto splice = s.entries->splice(mcu_row, file_.start());
    if (splice) {
        s.splice = std::move(*splice);
    }
    return splice.has_value();
}

// Begins the decompressor afresh on `s.splice`, and passes over its rows of output before the
// picture's row of MCUs `mcu_row`. Returns the picture's row offset of its rows, or -1 when
// the stream is not the picture's.
int JpegLowerRows::start_at_row(LowerSession& s, int mcu_row) const {
    jpeg_decompress_struct& cinfo = s.cinfo;
    jpeg_abort_decompress(&cinfo);
    s.source.next_input_byte = nullptr;
    s.source.bytes_in_buffer = 0;
    s.head = &s.splice.head;
    s.seen = s.splice.file_continues_at;
    s.stuffing.emplace();
    start_stream(s, true);
    const int passed_over = s.splice.rows_passed_over;
    const int offset = (mcu_row - passed_over) * group_rows_;
    if (static_cast<int>(cinfo.output_height) != height_ - offset) {
        return -1;
    }
    s.passed_row.resize(std::size_t{cinfo.output_width} * 4);
    while (static_cast<int>(cinfo.output_scanline) < passed_over * group_rows_) {
        JSAMPROW row = s.passed_row.data();
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            return -1;
        }
    }
    return offset;
}

// The picture's rows from its row of MCUs `mcu_row` up to `end`, without reading through the
// rows above.
bool JpegLowerRows::make_rows_from(LowerSession& s, int mcu_row, int end) {
    if (!splice_for_row(s, mcu_row)) {
        return false;
    }
    const int offset = start_at_row(s, mcu_row);
    return offset >= 0 && make_rows(s, offset, end);
}

// Everything that may longjmp; the caller owns the session.
bool JpegLowerRows::decode(LowerSession& s) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    if (setjmp(s.failure) != 0) {
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = static_cast<long>(kMaxCodecBytes);
    cinfo.client_data = static_cast<JpegFailure*>(&s);
    s.source.init_source = init_source;
    s.source.fill_input_buffer = fill_input_buffer;
    s.source.skip_input_data = skip_input_data;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = term_source;
    cinfo.src = &s.source;
    s.progress.progress_monitor = on_progress;
    cinfo.progress = &s.progress;
    start_stream(s, false);
    if (cinfo.progressive_mode != 0 || static_cast<int>(cinfo.output_height) != height_) {
        return false;
    }
    const std::size_t data_start = bytes_passed(s);
    if (auto walk = JpegEntropyWalk::for_scan(cinfo, data_start)) {
        s.entries = std::make_unique<WalkedRows>(std::move(walk));
    } else if (auto index = JpegRestartIndex::for_scan(cinfo, data_start)) {
        s.entries = std::make_unique<RestartRows>(std::move(index));
    }
    return s.entries ? decode_at_entries(s) : decode_after_skipping(s);
}

// The codec reads through the upper rows itself.
bool JpegLowerRows::decode_after_skipping(LowerSession& s) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    for (int pass = rows_to_pass(0, 100); pass > 0;
         pass = rows_to_pass(static_cast<int>(cinfo.output_scanline), 100)) {
        const int row = static_cast<int>(cinfo.output_scanline);
        if (row + pass >= height_) {
            return false;  // the program's thread is ahead: the rows are all its own
        }
        if (jpeg_skip_scanlines(&cinfo, static_cast<JDIMENSION>(pass)) !=
            static_cast<JDIMENSION>(pass)) {
            return false;
        }
        bytes_read_.store(bytes_passed(s), std::memory_order_release);
    }
    if (!make_rows(s, 0, height_)) {
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// Reads on through the upper rows without the codec (see RowEntries); the codec then begins at
// the split, and afterwards at rows the program's thread has not reached yet, taking them from
// the end of its share.
bool JpegLowerRows::decode_at_entries(LowerSession& s) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    RowEntries& entries = *s.entries;
    s.file_colour_space = static_cast<int>(cinfo.jpeg_color_space);
    s.more = [this](std::size_t have) { return file_.wait_beyond(have, cancel_); };
    const int mcu_rows = entries.layout().mcu_rows;
    for (int pass = rows_to_pass(0, kOwnRowWeightPercent); pass > 0;
         pass = rows_to_pass(entries.split_row() * group_rows_, kOwnRowWeightPercent)) {
        const int rows = pass / group_rows_;
        if (entries.split_row() + rows >= mcu_rows) {
            return false;  // the program's thread is ahead: the rows are all its own
        }
        if (stopping(s) || !entries.read_on(rows, file_.start(), s.seen, s.more)) {
            return false;
        }
        bytes_read_.store(entries.first_byte_read(), std::memory_order_release);
    }
    const int split_row = entries.split_row();
    if (split_row < 2 || !make_rows_from(s, split_row, height_)) {
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    for (;;) {
        const std::pair<int, int> taken = take_rows_of_program(entries);
        if (taken.first >= taken.second) {
            return true;
        }
        if (!make_rows_from(s, taken.first / group_rows_, taken.second)) {
            return false;
        }
    }
}

void JpegLowerRows::run() {
    // The thread's own bounds and quiet, as any decode has.
    const DecodeScope scope;
    LowerSession session;
    session.cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = jump_to_failure;
    session.errors.emit_message = fail_on_cut_scan;
    session.file = &file_;
    session.cancel = &cancel_;
    session.fresh_rows.emplace(out_.first_row_address, out_.step_bytes, out_.row_bytes, out_.fresh);
    made_ = decode(session);
    jpeg_destroy_decompress(&session.cinfo);
    if (made_) {
        ++g_two_thread_decodes;
    }
}

std::uint64_t pictures_decoded_on_two_threads() {
    return g_two_thread_decodes.load();
}

}  // namespace plat::imgdec
