// JPEG: baseline and progressive; grayscale, YCbCr/RGB, CMYK and YCCK (Adobe's inverted CMYK
// too); the EXIF orientation of APP1 is honoured. A picture larger than the output size is
// first shrunk by the codec's own DCT scaling (n/8), then by the writer's row reducer.
// Rows are decoded straight into the bitmap, several at a time, whenever no reduction or
// turning is needed.
//
// Damaged or truncated data: the picture fails when the data ends before the image does, or a
// scan ends before its last block; the codec's other warnings about damaged entropy data are
// tolerated (it fills what it cannot decode), as photos with small defects are common.
//
// Hostile files: a picture of several scans (progressive, or a scan per component) keeps the
// coefficients of the whole picture, taken before its first scan is read. They are taken only once
// the file has shown at least the bytes its first scan cannot do without (a bit a block), and
// within kMaxCodecBytes (the codec's memory manager refuses more at once). The number of scans is
// bounded by the work they bring: scans x blocks.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/imgdec/image_limits.h"
#include "platform/imgdec/private/byte_source.h"
#include "platform/imgdec/private/decode_guard.h"
#include "platform/imgdec/private/exif.h"
#include "platform/imgdec/private/format_decoders.h"
#include "platform/imgdec/private/fresh_rows.h"
#include "platform/imgdec/private/image_writer.h"
#include "platform/imgdec/private/jpeg_failure.h"
#include "platform/imgdec/private/jpeg_lower_rows.h"
#include "platform/imgdec/private/jpeg_source_skip.h"

// The codec's header defines TRUE and FALSE as macros; the platform's constants come first.
#include <jpeglib.h>
#undef TRUE
#undef FALSE

namespace plat::imgdec {
namespace {

// Real encoders write about ten scans; a file may declare any number, each a pass over the
// blocks of its components. The work of all scans together is bounded: at most this many block
// visits, and never fewer than kMinScans or more than kMaxScans scans.
constexpr int kMaxScans = 500;
constexpr int kMinScans = 16;
constexpr std::uint64_t kScanBlockBudget = std::uint64_t{1} << 28;
// The piece the decoder gathers from the data callback for the codec.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
// Rows asked of the codec in one call (it makes them in groups of up to 16 anyway).
constexpr int kRowsPerCall = 16;
// A picture the program waits for is decoded on two threads from this size (below it, starting
// the second one costs more than it brings), when its file is at most kWholeFileBytes: the
// second decompressor reads the file from its start, so the file is kept whole.
constexpr std::uint64_t kTwoThreadsFromPixels = std::uint64_t{1} << 20;
constexpr std::size_t kWholeFileBytes = std::size_t{64} << 20;
// How often the memory of the gathered file that both threads have read is given back.
constexpr JDIMENSION kReleaseEveryRows = 128;

struct JpegSession : JpegFailure {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source_manager{};
    jpeg_progress_mgr progress{};
    ByteSource* source = nullptr;
    // The bytes the codec reads from. While the file is kept whole (`growing`), every piece is
    // added after the last, and from the second decompressor's start held has room reserved for
    // kWholeFileBytes; else each piece takes the place of the one before.
    std::vector<std::uint8_t> held;
    bool growing = false;
    std::unique_ptr<GrowingFile> shared;  // held as the second decompressor sees it
    bool whole_file = false;              // every byte of the file is in held
    std::size_t codec_end = 0;            // the end of the bytes handed to the codec so far
    std::size_t released = 0;             // held's memory before this is given back
    int max_scans = kMaxScans;
    HRESULT failure_result = IMGDEC_E_CORRUPT;
};

JpegSession& session_of(j_common_ptr cinfo) {
    return *static_cast<JpegSession*>(static_cast<JpegFailure*>(cinfo->client_data));
}

void on_progress(j_common_ptr cinfo) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > session_of(cinfo).max_scans || decode_must_stop()) {
        jump_to_failure(cinfo);
    }
}

void init_source(j_decompress_ptr) {}

// Adds the next piece of the file after the bytes held; false when the file has ended, or there
// is no more room to keep it whole (the pieces then take each other's place).
bool gather_piece(JpegSession& s) {
    const std::size_t size = s.held.size();
    if (size + kPieceBytes > kWholeFileBytes) {
        s.growing = false;
        return false;
    }
    s.held.resize(size + kPieceBytes);
    const std::size_t got = s.source->read(s.held.data() + size, kPieceBytes);
    s.held.resize(size + got);
    if (s.shared) {
        s.shared->publish(s.held.size());
    }
    if (got < kPieceBytes) {
        s.whole_file = true;
    }
    return got > 0;
}

// Every piece of the file, up to kWholeFileBytes; the second decompressor reads them as they
// come.
void gather_rest(JpegSession& s) {
    while (!s.whole_file && gather_piece(s)) {
    }
    if (s.shared) {
        s.shared->end();
    }
}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
    JpegSession& s = session_of(reinterpret_cast<j_common_ptr>(cinfo));
    // Bytes held but not yet the codec's (gathered while it decoded rows), or a new piece.
    if (s.codec_end < s.held.size() || (s.growing && !s.whole_file && gather_piece(s))) {
        cinfo->src->next_input_byte = s.held.data() + s.codec_end;
        cinfo->src->bytes_in_buffer = s.held.size() - s.codec_end;
        s.codec_end = s.held.size();
        return TRUE;
    }
    if (s.growing || s.whole_file) {
        // The file ended.
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    s.held.resize(std::max(s.held.size(), kPieceBytes));
    const std::size_t count = s.source->read(s.held.data(), s.held.size());
    if (count == 0) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(cinfo));
    }
    cinfo->src->next_input_byte = s.held.data();
    cinfo->src->bytes_in_buffer = count;
    s.codec_end = s.held.size();
    return TRUE;
}

void term_source(j_decompress_ptr) {}

// Makes at least `wanted` bytes available to the codec ahead of its position; false when the
// data ends first. Called between the codec's calls only.
bool hold_ahead(JpegSession& s, std::size_t wanted) {
    jpeg_source_mgr& src = s.source_manager;
    const std::size_t have = src.bytes_in_buffer;
    if (have >= wanted) {
        return true;
    }
    const std::size_t offset =
        have == 0 ? 0 : static_cast<std::size_t>(src.next_input_byte - s.held.data());
    std::memmove(s.held.data(), s.held.data() + offset, have);
    s.held.resize(std::max(s.held.size(), wanted));
    const std::size_t got = s.source->read(s.held.data() + have, wanted - have);
    src.next_input_byte = s.held.data();
    src.bytes_in_buffer = have + got;
    s.codec_end = s.held.size();
    return have + got >= wanted;
}

int orientation_from_markers(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            const int orientation = exif_orientation({marker->data, marker->data_length});
            if (orientation != 1) {
                return orientation;
            }
        }
    }
    return 1;
}

// The smallest n/8 scaling that still covers the target size, so the reducer only shrinks.
// Only 1/8, 2/8, 4/8 and 8/8: the codec's inverse DCTs for these are vectorised, the others
// are plain loops several times slower than the larger picture's reduction costs.
unsigned dct_scale_for(SizePx natural, SizePx target) {
    for (unsigned eighths = 1; eighths < 8; eighths *= 2) {
        const auto scaled = [eighths](int side) {
            return (static_cast<std::int64_t>(side) * eighths + 7) / 8;
        };
        if (scaled(natural.width_px) >= target.width_px &&
            scaled(natural.height_px) >= target.height_px) {
            return eighths;
        }
    }
    return 8;
}

void cmyk_to_bgrx(const std::uint8_t* cmyk, std::uint8_t* bgrx, int width_px, bool inverted) {
    for (int x = 0; x < width_px; ++x, cmyk += 4, bgrx += 4) {
        // Adobe's files store 255 - ink; others store the ink itself.
        const unsigned c = inverted ? cmyk[0] : 255u - cmyk[0];
        const unsigned m = inverted ? cmyk[1] : 255u - cmyk[1];
        const unsigned y = inverted ? cmyk[2] : 255u - cmyk[2];
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        bgrx[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        bgrx[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        bgrx[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        bgrx[3] = 0;
    }
}

J_COLOR_SPACE native_space(int bits_per_pixel) {
    switch (bits_per_pixel) {
        case 32:
            return JCS_EXT_BGRX;
        case 24:
            return JCS_EXT_BGR;
        default:
            return JCS_RGB565;
    }
}

std::uint64_t total_blocks(const jpeg_decompress_struct& cinfo) {
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        blocks +=
            std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks;
    }
    return std::max<std::uint64_t>(blocks, 1);
}

// A progressive file that ended before every component got its first (DC) scan was cut short;
// the codec would show the missing parts grey.
bool every_component_began(const jpeg_decompress_struct& cinfo) {
    if (cinfo.progressive_mode == 0 || cinfo.coef_bits == nullptr) {
        return true;
    }
    for (int c = 0; c < cinfo.num_components; ++c) {
        if (cinfo.coef_bits[c][0] < 0) {
            return false;
        }
    }
    return true;
}

// Gives back the memory of the gathered file that both decompressors have read past (they only
// read forwards), so that the file does not stay whole beside the whole bitmap.
void release_read_bytes(JpegSession& s, const JpegLowerRows& lower) {
    if (!s.growing) {
        return;  // the pieces take each other's place now
    }
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The codec may still look a little behind its pointer (its bit buffer): keep a margin.
    constexpr std::size_t kMargin = std::size_t{64} << 10;
    const auto own = static_cast<std::size_t>(s.source_manager.next_input_byte - s.held.data());
    const std::size_t both = std::min(own, lower.bytes_read());
    if (both < kMargin) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(s.held.data());
    const std::uintptr_t from =
        std::max((start + s.released + page - 1) / page * page, (start + page - 1) / page * page);
    const std::uintptr_t to = (start + both - kMargin) / page * page;
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
        s.released = to - start;
    }
}

// Decodes rows straight into the bitmap, as many as the codec gives per call, up to (not
// including) `end_row`. With a second thread reading the same file, what both have read is
// given back as the rows go.
void read_native_rows(JpegSession& s, ImageWriter& writer, JDIMENSION end_row,
                      const JpegLowerRows* lower = nullptr) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    while (cinfo.output_scanline < end_row) {
        JSAMPROW rows[kRowsPerCall];
        const int most =
            static_cast<int>(std::min<JDIMENSION>(kRowsPerCall, end_row - cinfo.output_scanline));
        int count = 0;
        while (count < most && (rows[count] = writer.native_row_in_place(count))) {
            ++count;
        }
        if (count == 0) {
            rows[0] = writer.native_row();
            count = 1;
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
        if (got == 0 || decode_must_stop()) {
            jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        for (JDIMENSION i = 0; i < got; ++i) {
            writer.commit_native_row();
        }
        if (lower != nullptr && cinfo.output_scanline % kReleaseEveryRows < got) {
            release_read_bytes(s, *lower);
        }
    }
}

// The bytes of one row as the codec makes it, which lands in the bitmap as it is.
int row_bytes_of(const jpeg_decompress_struct& cinfo, const ImageWriter& writer) {
    return static_cast<int>(cinfo.output_width) * writer.bits_per_pixel() / 8;
}

// Whether a second thread may make some of the rows: a baseline picture whose file is kept
// whole, its rows landing in the bitmap as they are.
bool two_threads_fit(const JpegSession& s, const ImageWriter& writer, Cores cores) {
    const jpeg_decompress_struct& cinfo = s.cinfo;
    const bool worth_it =
        std::uint64_t{cinfo.output_width} * cinfo.output_height >= kTwoThreadsFromPixels;
    return cores == Cores::two && s.growing && cinfo.progressive_mode == 0 && worth_it &&
           writer.rows_in_place();
}

// Starts the second decompressor, which reads the file as the rest of it is gathered here, and
// writes rows to the bitmap, whose memory is `fresh` or not.
// When the file is too large to keep whole, it is stopped again (its rows count only if it
// was done), and the pieces here take each other's place from then on. None when no thread
// could be started.
std::unique_ptr<JpegLowerRows> start_lower_rows(JpegSession& s, const ImageWriter& writer,
                                                bool fresh) {
    const jpeg_decompress_struct& cinfo = s.cinfo;
    const ImageWriter::RowsInPlace rows = *writer.rows_in_place();
    const JpegRowFormat format{cinfo.scale_num, static_cast<int>(cinfo.out_color_space)};
    // Address space for the most the file may have: from here on, growing never moves what is
    // held (the second decompressor reads it where it lies), and only the pages the file fills
    // become memory. Taken only now, when the picture is known to be worth it; the codec's
    // position moves with the bytes.
    const auto position = s.source_manager.next_input_byte - s.held.data();
    s.held.reserve(kWholeFileBytes);
    s.source_manager.next_input_byte = s.held.data() + position;
    s.shared = std::make_unique<GrowingFile>(s.held.data());
    s.shared->publish(s.held.size());
    std::unique_ptr<JpegLowerRows> lower;
    try {
        lower = std::make_unique<JpegLowerRows>(
            *s.shared, format, static_cast<int>(cinfo.output_height),
            cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size,
            JpegRowsOut{rows.first_row, rows.step_bytes, row_bytes_of(cinfo, writer), fresh});
    } catch (const std::system_error&) {
        return nullptr;  // the system has no thread to spare: one thread makes every row
    }
    gather_rest(s);
    if (!s.whole_file) {
        lower->stop();
    }
    return lower;
}

// The upper rows here, the lower ones on the second thread, split where it chose; the rest
// here too when it made none. Returns false when the rows fail.
bool read_rows_on_two_threads(JpegSession& s, ImageWriter& writer, JpegLowerRows& lower,
                              FreshRows& fresh) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    const JDIMENSION height = cinfo.output_height;
    for (;;) {
        const JDIMENSION from = cinfo.output_scanline;
        const auto wanted = static_cast<int>(std::min<JDIMENSION>(height, from + kRowsPerCall));
        const auto end = static_cast<JDIMENSION>(lower.rows_for_program(wanted));
        if (end <= from) {
            break;
        }
        fresh.before_rows(static_cast<int>(from), static_cast<int>(end - from),
                          static_cast<int>(height));
        read_native_rows(s, writer, end, &lower);
    }
    if (cinfo.output_scanline < height && lower.finish()) {
        // The codec's own end-of-picture checks ran on the second thread.
        while (writer.rows_delivered() < static_cast<int>(height)) {
            writer.commit_native_row();
        }
        return writer.complete();
    }
    lower.finish();
    read_native_rows(s, writer, height, &lower);
    jpeg_finish_decompress(&cinfo);
    return writer.complete();
}

// Everything that may longjmp lives here; the caller owns every object with a destructor.
// Returns IMGDEC_S_OK once the writer has every row.
HRESULT run(JpegSession& s, const DecompressImageInfo& info, Cores cores,
            std::unique_ptr<ImageWriter>& writer, std::vector<std::uint8_t>& row,
            std::unique_ptr<JpegLowerRows>& lower) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    if (setjmp(s.failure) != 0) {
        return s.failure_result;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = static_cast<long>(kMaxCodecBytes);
    cinfo.client_data = static_cast<JpegFailure*>(&s);
    cinfo.src = &s.source_manager;
    s.source_manager.init_source = init_source;
    s.source_manager.fill_input_buffer = fill_input_buffer;
    s.source_manager.skip_input_data = skip_input_data;
    s.source_manager.resync_to_restart = jpeg_resync_to_restart;
    s.source_manager.term_source = term_source;
    s.source_manager.next_input_byte = s.held.data();
    s.source_manager.bytes_in_buffer = 0;
    s.progress.progress_monitor = on_progress;
    cinfo.progress = &s.progress;
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    const SizePx natural{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)};
    if (!size_is_acceptable(cinfo.image_width, cinfo.image_height)) {
        s.failure_result = IMGDEC_E_TOO_LARGE;
        jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    const std::uint64_t blocks = total_blocks(cinfo);
    s.max_scans = static_cast<int>(
        std::clamp<std::uint64_t>(kScanBlockBudget / blocks, kMinScans, kMaxScans));
    // A picture of several scans (progressive, or sequential with a scan per component, in
    // either coding) keeps the whole picture's coefficients. A Huffman-coded first scan codes
    // each block of the first component in a bit at least; an arithmetic-coded file that shows
    // less is taken for one that claims more than it holds.
    if (jpeg_has_multiple_scans(&cinfo) != 0) {
        s.growing = false;
        const std::uint64_t first_blocks =
            std::uint64_t{cinfo.comp_info[0].width_in_blocks} * cinfo.comp_info[0].height_in_blocks;
        if (!hold_ahead(s, static_cast<std::size_t>(first_blocks / 8))) {
            jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
        }
    }
    const int orientation = orientation_from_markers(cinfo);
    const SizePx target = plan_stored_output(natural, orientation, info);
    cinfo.scale_num = dct_scale_for(natural, target);
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.dither_mode = JDITHER_NONE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_calc_output_dimensions(&cinfo);
    const SizePx stream{static_cast<int>(cinfo.output_width),
                        static_cast<int>(cinfo.output_height)};
    // The writer is made here, between libjpeg calls, so a longjmp never skips its destructor:
    // the caller's unique_ptr owns it.
    writer = std::make_unique<ImageWriter>(info, stream, target, orientation);
    if (!writer->allocated()) {
        s.failure_result = IMGDEC_E_OUTOFMEMORY;
        jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    const bool native = !cmyk && writer->takes_native_rows();
    if (native) {
        cinfo.out_color_space = native_space(writer->bits_per_pixel());
    }
    row.resize(static_cast<std::size_t>(stream.width_px) * 4);
    jpeg_start_decompress(&cinfo);
    if (!every_component_began(cinfo)) {
        jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    if (native && two_threads_fit(s, *writer, cores)) {
        const ImageWriter::RowsInPlace rows = *writer->rows_in_place();
        const bool fresh_memory =
            rows_are_fresh(rows.first_row, rows.step_bytes, static_cast<int>(cinfo.output_height));
        FreshRows fresh(rows.first_row, rows.step_bytes, row_bytes_of(cinfo, *writer),
                        fresh_memory);
        lower = start_lower_rows(s, *writer, fresh_memory);
        if (lower) {
            return read_rows_on_two_threads(s, *writer, *lower, fresh) ? IMGDEC_S_OK
                                                                       : IMGDEC_E_CORRUPT;
        }
    }
    // One thread: the pieces need not stay.
    s.growing = false;
    if (native) {
        read_native_rows(s, *writer, cinfo.output_height);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW target_row = row.data();
        if (jpeg_read_scanlines(&cinfo, &target_row, 1) != 1 || decode_must_stop()) {
            jump_to_failure(reinterpret_cast<j_common_ptr>(&cinfo));
        }
        if (cmyk) {
            // Converted in place: each pixel is four bytes either way.
            cmyk_to_bgrx(row.data(), row.data(), stream.width_px, inverted);
        }
        writer->put_bgrx_row(row.data());
    }
    jpeg_finish_decompress(&cinfo);
    return IMGDEC_S_OK;
}

}  // namespace

HRESULT decode_jpeg(const DecompressImageInfo& info, ByteSource& source, HBITMAP& bitmap,
                    Cores cores) {
    JpegSession session;
    session.cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = jump_to_failure;
    session.errors.emit_message = fail_on_cut_scan;
    session.source = &source;
    // The file is kept whole while the header is read, in case a second thread reads it too.
    session.growing = cores == Cores::two;
    std::unique_ptr<ImageWriter> writer;
    std::vector<std::uint8_t> row;
    std::unique_ptr<JpegLowerRows> lower;
    HRESULT result = IMGDEC_E_CORRUPT;
    try {
        result = run(session, info, cores, writer, row, lower);
    } catch (...) {
        lower.reset();
        jpeg_destroy_decompress(&session.cinfo);
        throw;
    }
    lower.reset();
    jpeg_destroy_decompress(&session.cinfo);
    if (result < 0 || writer == nullptr || !writer->complete()) {
        return result < 0 ? result : IMGDEC_E_CORRUPT;
    }
    bitmap = writer->release();
    return IMGDEC_S_OK;
}

}  // namespace plat::imgdec
