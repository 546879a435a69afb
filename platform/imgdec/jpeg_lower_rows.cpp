#include "platform/imgdec/private/jpeg_lower_rows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "platform/imgdec/decode_ahead.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/image_writer.h"
#include "platform/imgdec/private/jpeg_failure.h"
#include "platform/imgdec/private/jpeg_source_skip.h"

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {

struct LowerSession : JpegFailure {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    GrowingFile* file = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::size_t seen = 0;  // bytes of the file handed to the codec so far
};

namespace {

constexpr int kRowsPerCall = 16;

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
    const std::size_t available = s.file->wait_beyond(s.seen, *s.cancel);
    if (available <= s.seen || stopping(s)) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->src->next_input_byte = s.file->start() + s.seen;
    cinfo->src->bytes_in_buffer = available - s.seen;
    s.seen = available;
    return TRUE;
}

void term_source(j_decompress_ptr) {}

std::size_t bytes_passed(const LowerSession& s) {
    return s.seen - s.source.bytes_in_buffer;
}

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
    if (split_ >= 0) {
        return std::min(wanted, split_);
    }
    claimed_ = std::max(claimed_, wanted);
    return wanted;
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
int JpegLowerRows::rows_to_pass(int row) {
    const std::lock_guard<std::mutex> hold(split_lock_);
    const int groups_of_two = 2 * group_rows_;
    if (row < claimed_) {
        // Behind the program's thread (this one had to wait): it reads through faster, and
        // may still overtake it.
        const int behind = (claimed_ - row + group_rows_ - 1) / group_rows_ * group_rows_;
        return std::max(behind, groups_of_two);
    }
    const int difference = (height_ - row) - (row - claimed_);
    if (difference <= group_rows_) {
        split_ = row;
        return 0;
    }
    return std::max(difference / 2 / group_rows_ * group_rows_, groups_of_two);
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
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = format_.scale_num;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.dither_mode = JDITHER_NONE;
    cinfo.out_color_space = static_cast<J_COLOR_SPACE>(format_.color_space);
    jpeg_start_decompress(&cinfo);
    if (cinfo.progressive_mode != 0 || static_cast<int>(cinfo.output_height) != height_) {
        return false;
    }
    for (int pass = rows_to_pass(0); pass > 0;
         pass = rows_to_pass(static_cast<int>(cinfo.output_scanline))) {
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
    const int width = static_cast<int>(cinfo.output_width);
    while (static_cast<int>(cinfo.output_scanline) < height_) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[kRowsPerCall];
        const int count = std::min(kRowsPerCall, height_ - y);
        for (int i = 0; i < count; ++i) {
            rows[i] = out_.first_row_address + out_.step_bytes * (y + i);
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0) {
            return false;
        }
        bytes_read_.store(bytes_passed(s), std::memory_order_release);
        if (format_.clear_fourth_bytes) {
            for (JDIMENSION i = 0; i < got; ++i) {
                clear_fourth_bytes(rows[i], width);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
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
