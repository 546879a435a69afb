#include "platform/imgdec/private/jpeg_lower_rows.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "platform/imgdec/decode_ahead.h"
#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/image_writer.h"
#include "platform/imgdec/private/jpeg_failure.h"

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {
namespace {

// Of the picture's rows, the share the program's thread makes; the second thread reads through
// the data of these before it makes the rest.
constexpr int kUpperShareNum = 7;
constexpr int kUpperShareDenom = 10;
constexpr int kRowsPerCall = 16;

std::atomic<std::uint64_t> g_two_thread_decodes{0};

struct LowerSession : JpegFailure {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    const std::atomic<bool>* cancel = nullptr;
};

LowerSession& session_of(j_common_ptr cinfo) {
    return *static_cast<LowerSession*>(static_cast<JpegFailure*>(cinfo->client_data));
}

void on_progress(j_common_ptr cinfo) {
    if (session_of(cinfo).cancel->load(std::memory_order_relaxed) || decode_must_stop()) {
        jump_to_failure(cinfo);
    }
}

void init_source(j_decompress_ptr) {}

// The whole file is in the buffer from the start: asking for more means it ended too soon.
boolean fill_input_buffer(j_decompress_ptr cinfo) {
    jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr& src = *cinfo->src;
    if (count <= 0) {
        return;
    }
    if (static_cast<std::size_t>(count) > src.bytes_in_buffer) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    src.next_input_byte += count;
    src.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void term_source(j_decompress_ptr) {}

}  // namespace

int lower_rows_start(int height, int group_rows) {
    const int group = std::max(group_rows, 1);
    const int upper = static_cast<int>(std::int64_t{height} * kUpperShareNum / kUpperShareDenom);
    return std::clamp(upper / group * group, 0, height);
}

JpegLowerRows::JpegLowerRows(std::span<const std::uint8_t> file, JpegRowFormat format,
                             int first_row, std::uint8_t* first_row_address,
                             std::ptrdiff_t step_bytes)
    : file_(file),
      format_(format),
      first_row_(first_row),
      first_row_address_(first_row_address),
      step_bytes_(step_bytes),
      thread_(&JpegLowerRows::run, this) {
    ++g_two_thread_decodes;
}

JpegLowerRows::~JpegLowerRows() {
    cancel_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool JpegLowerRows::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return made_;
}

namespace {

// Everything that may longjmp; the caller owns the session.
bool decode_lower(LowerSession& s, std::span<const std::uint8_t> file, const JpegRowFormat& format,
                  int first_row, std::uint8_t* first_row_address, std::ptrdiff_t step_bytes,
                  std::atomic<std::size_t>& bytes_read) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    if (setjmp(s.failure) != 0) {
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = static_cast<long>(kMaxCodecBytes);
    cinfo.client_data = static_cast<JpegFailure*>(&s);
    s.source.next_input_byte = file.data();
    s.source.bytes_in_buffer = file.size();
    s.source.init_source = init_source;
    s.source.fill_input_buffer = fill_input_buffer;
    s.source.skip_input_data = skip_input_data;
    s.source.resync_to_restart = jpeg_resync_to_restart;
    s.source.term_source = term_source;
    cinfo.src = &s.source;
    s.progress.progress_monitor = on_progress;
    cinfo.progress = &s.progress;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = format.scale_num;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.dither_mode = JDITHER_NONE;
    cinfo.out_color_space = static_cast<J_COLOR_SPACE>(format.color_space);
    jpeg_start_decompress(&cinfo);
    if (cinfo.progressive_mode != 0 ||
        jpeg_skip_scanlines(&cinfo, static_cast<JDIMENSION>(first_row)) !=
            static_cast<JDIMENSION>(first_row)) {
        return false;
    }
    const int height = static_cast<int>(cinfo.output_height);
    const int width = static_cast<int>(cinfo.output_width);
    while (static_cast<int>(cinfo.output_scanline) < height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[kRowsPerCall];
        const int count = std::min(kRowsPerCall, height - y);
        for (int i = 0; i < count; ++i) {
            rows[i] = first_row_address + step_bytes * (y + i);
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0) {
            return false;
        }
        bytes_read.store(static_cast<std::size_t>(s.source.next_input_byte - file.data()),
                         std::memory_order_release);
        if (format.clear_fourth_bytes) {
            for (JDIMENSION i = 0; i < got; ++i) {
                clear_fourth_bytes(rows[i], width);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

void JpegLowerRows::run() {
    // The thread's own bounds and quiet, as any decode has.
    const DecodeScope scope;
    LowerSession session;
    session.cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = jump_to_failure;
    session.errors.emit_message = fail_on_cut_scan;
    session.cancel = &cancel_;
    made_ = decode_lower(session, file_, format_, first_row_, first_row_address_, step_bytes_,
                         bytes_read_);
    jpeg_destroy_decompress(&session.cinfo);
}

std::uint64_t pictures_decoded_on_two_threads() {
    return g_two_thread_decodes.load();
}

}  // namespace plat::imgdec
