// Fuzzes the reading through of a JPEG without the codec, and the streams that begin the codec
// at a row in the file's middle: wherever the walk reads a file, or the restart markers are
// found, the codec's rows of a stream begun at such a row must be the codec's own rows of the
// whole file.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "platform/imgdec/private/jpeg_entropy_walk.h"
#include "platform/imgdec/private/jpeg_restart_index.h"
#include "platform/imgdec/private/jpeg_row_splice.h"

#include <jpeglib.h>

namespace {

// Enough rows to begin in the middle of, small enough to decode many times an input.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 20;

struct Session {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf failure{};
};

void leave(j_common_ptr cinfo) {
    std::longjmp(*static_cast<std::jmp_buf*>(cinfo->client_data), 1);
}

void quiet(j_common_ptr, int) {}

struct Rows {
    J_COLOR_SPACE colour_space = JCS_UNKNOWN;
    int row_bytes = 0;
    int group_rows = 0;
    std::vector<std::uint8_t> pixels;
};

// How the file can be begun in its middle: its walk or its restart index, and where its data
// begins.
struct Entries {
    std::unique_ptr<plat::imgdec::JpegEntropyWalk> walk;
    std::unique_ptr<plat::imgdec::JpegRestartIndex> restarts;
    std::size_t data_start = 0;
};

// The codec's rows of `stream`; false when it fails or is too large. With `entries` set, also
// what reads through the file (the data begins where the header ends).
bool decode(std::span<const std::uint8_t> stream, Rows& rows, Entries* entries) {
    Session s;
    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = leave;
    s.errors.emit_message = quiet;
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.client_data = &s.failure;
    if (setjmp(s.failure) != 0) {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    jpeg_mem_src(&s.cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&s.cinfo, 1);
    if (std::uint64_t{s.cinfo.image_width} * s.cinfo.image_height > kMostPixels) {
        jpeg_destroy_decompress(&s.cinfo);
        return false;
    }
    if (rows.colour_space != JCS_UNKNOWN) {
        s.cinfo.jpeg_color_space = rows.colour_space;  // a stream begun at a row: as the file's
    }
    rows.colour_space = s.cinfo.jpeg_color_space;
    s.cinfo.dct_method = JDCT_ISLOW;
    s.cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&s.cinfo);
    // The memory source hands the codec an end marker of its own once the file has ended:
    // then the data does not begin within the file.
    const std::uint8_t* const data_at = s.cinfo.src->next_input_byte;
    if (entries != nullptr && data_at >= stream.data() &&
        data_at <= stream.data() + stream.size()) {
        entries->data_start = static_cast<std::size_t>(data_at - stream.data());
        entries->walk = plat::imgdec::JpegEntropyWalk::for_scan(s.cinfo, entries->data_start);
        entries->restarts = plat::imgdec::JpegRestartIndex::for_scan(s.cinfo, entries->data_start);
    }
    rows.row_bytes = static_cast<int>(s.cinfo.output_width) * 4;
    rows.group_rows = s.cinfo.max_v_samp_factor * s.cinfo.min_DCT_scaled_size;
    rows.pixels.assign(static_cast<std::size_t>(rows.row_bytes) * s.cinfo.output_height, 0);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        JSAMPROW row =
            rows.pixels.data() + static_cast<std::size_t>(rows.row_bytes) * s.cinfo.output_scanline;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_abort_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    return true;
}

// The codec's rows of the spliced stream from its row `first_row` on must be the whole file's
// from row `offset` + first_row on.
void check_splice(std::span<const std::uint8_t> file, const plat::imgdec::JpegSplice& splice,
                  const Rows& whole, int offset, int first_row) {
    std::vector<std::uint8_t> stream = splice.head;
    stream.insert(stream.end(),
                  file.begin() + static_cast<std::ptrdiff_t>(splice.file_continues_at), file.end());
    Rows part;
    part.colour_space = whole.colour_space;
    if (!decode(stream, part, nullptr)) {
        __builtin_trap();  // the whole file decoded, its rows from the splice on did not
    }
    const int height = static_cast<int>(whole.pixels.size()) / whole.row_bytes;
    if (part.row_bytes != whole.row_bytes ||
        static_cast<int>(part.pixels.size()) / part.row_bytes != height - offset) {
        __builtin_trap();  // not the picture's size
    }
    const auto at = [](const Rows& rows, int row) {
        return rows.pixels.data() +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(rows.row_bytes);
    };
    for (int y = offset + first_row; y < height; ++y) {
        if (std::memcmp(at(part, y - offset), at(whole, y),
                        static_cast<std::size_t>(whole.row_bytes)) != 0) {
            __builtin_trap();  // not the codec's own pixels
        }
    }
}

const plat::imgdec::MoreBytes no_more = [](std::size_t have) { return have; };

void check_walk(std::span<const std::uint8_t> file, plat::imgdec::JpegEntropyWalk& walk,
                const Rows& whole) {
    while (walk.rows_walked() < walk.layout().mcu_rows - 1 &&
           walk.walk(1, file.data(), file.size(), no_more)) {
    }
    const int walked = walk.rows_walked();
    for (const int mcu_row : {2, walked / 2 + 1, walked}) {
        if (mcu_row < 2 || mcu_row > walked) {
            continue;
        }
        const auto splice = plat::imgdec::splice_at_row(walk.layout(), walk.row_start(mcu_row - 1),
                                                        mcu_row - 1, file.data());
        if (splice) {  // else the tables lack a code the flat row needs
            check_splice(file, *splice, whole, (mcu_row - 2) * whole.group_rows,
                         2 * whole.group_rows);
        }
    }
}

void check_restarts(std::span<const std::uint8_t> file, plat::imgdec::JpegRestartIndex& index,
                    const Rows& whole) {
    const int rows = index.layout().mcu_rows;
    while (index.first_beginning_from(index.rows_found()) < rows &&
           index.find(1, file.data(), file.size(), no_more)) {
    }
    const int last = index.rows_found() - 1;
    for (const int row :
         {index.first_beginning_from(1), index.first_beginning_from(last / 2), last}) {
        if (row < 1 || row > last || !index.can_begin_at(row)) {
            continue;
        }
        const auto splice =
            plat::imgdec::splice_at_interval(index.layout(), row, index.start_of(row));
        check_splice(file, splice, whole, row * whole.group_rows,
                     splice.rows_passed_over * whole.group_rows);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    Rows whole;
    Entries entries;
    if (!decode(file, whole, &entries) || (!entries.walk && !entries.restarts)) {
        return 0;
    }
    // Where the codec's pixels depend on where its reading began, streams begun at a row are
    // not made (see PaddedStuffingCheck).
    plat::imgdec::PaddedStuffingCheck stuffing;
    if (!stuffing.take(file.subspan(entries.data_start))) {
        return 0;
    }
    if (entries.walk) {
        check_walk(file, *entries.walk, whole);
    } else {
        check_restarts(file, *entries.restarts, whole);
    }
    return 0;
}
