// A JPEG read through without the codec, then begun again at a row in its middle: the stream
// made for that row must give the codec's own pixels for every row after it, in every layout
// of a baseline file, at every row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/imgdec/private/jpeg_entropy_walk.h"
#include "platform/imgdec/private/jpeg_restart_index.h"
#include "platform/imgdec/private/jpeg_row_splice.h"
#include "tests/imgdec/fixtures/picture_encoders.h"

#include <jpeglib.h>

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using plat::imgdec::JpegEntropyWalk;
using plat::imgdec::splice_at_row;

struct Decoded {
    int row_bytes = 0;
    int group_rows = 0;
    std::vector<std::uint8_t> pixels;  // BGRX rows, top-down

    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes);
    }
};

// The codec's rows of `stream`, scaled by scale_num / 8, its colour coded as `colour_space`
// says when set.
Decoded codec_rows(const std::vector<std::uint8_t>& stream, unsigned scale_num,
                   J_COLOR_SPACE colour_space = JCS_UNKNOWN) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, 1);
    if (colour_space != JCS_UNKNOWN) {
        cinfo.jpeg_color_space = colour_space;
    }
    cinfo.scale_num = scale_num;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    Decoded decoded;
    decoded.row_bytes = static_cast<int>(cinfo.output_width) * 4;
    decoded.group_rows = cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
    decoded.pixels.resize(static_cast<std::size_t>(decoded.row_bytes) * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = decoded.pixels.data() +
                       static_cast<std::size_t>(decoded.row_bytes) * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return decoded;
}

// The walk of the file's scan or its restart index, where its data begins, and the colour
// space the codec took from its header.
struct Walked {
    std::unique_ptr<JpegEntropyWalk> walk;
    std::unique_ptr<plat::imgdec::JpegRestartIndex> restarts;
    std::size_t data_start = 0;
    J_COLOR_SPACE colour_space = JCS_UNKNOWN;
};

const plat::imgdec::MoreBytes no_more = [](std::size_t have) { return have; };

// Not walked yet.
Walked walk_of(const Bytes& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, 1);
    jpeg_start_decompress(&cinfo);
    Walked walked;
    walked.data_start = static_cast<std::size_t>(cinfo.src->next_input_byte - file.data());
    walked.colour_space = cinfo.jpeg_color_space;
    walked.walk = JpegEntropyWalk::for_scan(cinfo, walked.data_start);
    walked.restarts = plat::imgdec::JpegRestartIndex::for_scan(cinfo, walked.data_start);
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return walked;
}

// Walked through every row of MCUs it can be.
Walked walk_file(const Bytes& file) {
    Walked walked = walk_of(file);
    if (walked.walk) {
        // The last row's data runs into the end marker, which stops a walk.
        const int rows = walked.walk->layout().mcu_rows - 1;
        EXPECT_TRUE(walked.walk->walk(rows, file.data(), file.size(), no_more));
    }
    return walked;
}

Picture flat(int width, int height, Rgba colour) {
    return Picture(width, height, colour);
}

struct Case {
    std::string name;
    Picture picture;
    JpegOptions options;
    unsigned scale_num = 8;
};

std::vector<Case> layouts() {
    const Picture photo = photo_like(397, 301, 21);
    return {
        {"4:2:0", photo, {.quality = 90, .subsample = true}},
        {"4:2:2", photo, {.quality = 90, .subsample_across = true}},
        {"4:4:4", photo, {.quality = 90}},
        {"coded as RGB", photo, {.quality = 90, .rgb_coded = true}},
        {"grey", photo, {.quality = 90, .grayscale = true}},
        {"4:2:0, tables made for the picture",
         photo,
         {.quality = 90, .subsample = true, .optimize_coding = true}},
        {"4:4:4, tables made for the picture", photo, {.quality = 75, .optimize_coding = true}},
        {"4:2:0 at half size", photo, {.quality = 90, .subsample = true}, 4},
        {"4:2:0 at an eighth", photo, {.quality = 90, .subsample = true}, 1},
        // Large DC predictors of both signs, and rows of identical MCUs.
        {"dark, flat", flat(397, 301, {8, 12, 30, 255}), {.quality = 90, .subsample = true}},
        {"bright, flat", flat(397, 301, {250, 240, 230, 255}), {.quality = 95}},
        {"bright, flat, tables made for it",
         flat(397, 301, {250, 240, 230, 255}),
         {.quality = 95, .optimize_coding = true}},
    };
}

TEST(JpegRowSplice, BegunAtAnyRowTheRowsAfterItAreTheCodecsOwn) {
    for (const Case& c : layouts()) {
        const Bytes file = encode_jpeg(c.picture, c.options);
        const Decoded whole = codec_rows(file, c.scale_num);
        const Walked walked = walk_file(file);
        ASSERT_TRUE(walked.walk) << c.name;
        const int rows = walked.walk->rows_walked();
        int spliced = 0;
        for (int mcu_row = 2; mcu_row <= rows; ++mcu_row) {
            const auto splice =
                splice_at_row(walked.walk->layout(), walked.walk->row_start(mcu_row - 1),
                              mcu_row - 1, file.data());
            if (!splice) {
                continue;  // the tables lack what the flat row needs: the caller reads through
            }
            ++spliced;
            std::vector<std::uint8_t> stream = splice->head;
            stream.insert(stream.end(),
                          file.begin() + static_cast<std::ptrdiff_t>(splice->file_continues_at),
                          file.end());
            const Decoded part = codec_rows(stream, c.scale_num, walked.colour_space);
            // The stream's rows from its third row group on are the picture's from mcu_row on.
            const int offset = (mcu_row - 2) * whole.group_rows;
            const int height = static_cast<int>(whole.pixels.size()) / whole.row_bytes;
            ASSERT_EQ(static_cast<int>(part.pixels.size()) / part.row_bytes, height - offset)
                << c.name << ", row " << mcu_row;
            for (int y = mcu_row * whole.group_rows; y < height; ++y) {
                ASSERT_EQ(std::memcmp(part.row(y - offset), whole.row(y),
                                      static_cast<std::size_t>(whole.row_bytes)),
                          0)
                    << c.name << ": begun at row of MCUs " << mcu_row << ", pixel row " << y
                    << " differs";
            }
        }
        // Tables made for a flat picture may lack the codes the flat row needs; every other
        // layout can be begun anywhere.
        if (!c.options.optimize_coding || c.picture.pixels.front() != c.picture.pixels.back()) {
            EXPECT_EQ(spliced, rows - 1) << c.name;
        }
    }
}

// Layouts the walk does not read are left to the codec's own reading through.
TEST(JpegRowSplice, OtherLayoutsAreNotWalked) {
    const Picture photo = photo_like(200, 160, 22);
    const struct {
        const char* name;
        JpegOptions options;
    } cases[] = {
        {"progressive", {.quality = 90, .progressive = true}},
        {"restart markers", {.quality = 90, .restart_rows = 2}},
        {"arithmetic coding", {.quality = 90, .arithmetic = true}},
        {"a scan per component", {.quality = 90, .scan_per_component = true}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(walk_file(encode_jpeg(photo, c.options)).walk) << c.name;
    }
}

// The end of the data stops the walk where it is: the rows read through before stay.
TEST(JpegRowSplice, AWalkStopsAtTheEndOfTheData) {
    const Bytes file = encode_jpeg(photo_like(400, 400, 23), {.quality = 90, .subsample = true});
    const Walked walked = walk_file(file);
    ASSERT_TRUE(walked.walk);
    const int rows = walked.walk->rows_walked();
    const std::size_t middle = walked.walk->row_start(rows / 2).next_byte;
    // The same file cut in the middle: walking from its start stops there.
    const auto cut = walk_of(file).walk;
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->walk(rows, file.data(), middle, no_more));
    EXPECT_GT(cut->rows_walked(), 0);
    EXPECT_LE(cut->rows_walked(), rows / 2);
    EXPECT_EQ(cut->row_start(cut->rows_walked()).next_byte,
              walked.walk->row_start(cut->rows_walked()).next_byte);
}

// The index of the file's scan, every restart marker found, and the colour space the codec
// took from its header.
struct Indexed {
    std::unique_ptr<plat::imgdec::JpegRestartIndex> index;
    J_COLOR_SPACE colour_space = JCS_UNKNOWN;
    bool found_all = false;  // the markers were found to the scan's last row a stream can begin at
};

Indexed index_file(const Bytes& file) {
    Walked walked = walk_of(file);
    Indexed indexed{std::move(walked.restarts), walked.colour_space};
    if (indexed.index) {
        const int rows = indexed.index->layout().mcu_rows;
        while (indexed.index->first_beginning_from(indexed.index->rows_found()) < rows) {
            if (!indexed.index->find(1, file.data(), file.size(), no_more)) {
                return indexed;
            }
        }
        indexed.found_all = true;
    }
    return indexed;
}

// A file with restart markers begun at each row where an interval begins that the codec would
// number as its first: the rows from the next row of MCUs on are the codec's own.
TEST(JpegRestartIndex, BegunAtEveryRowItCanTheRowsAfterItAreTheCodecsOwn) {
    const Picture photo = photo_like(397, 301, 24);
    const Case cases[] = {
        {"4:2:0, every row", photo, {.quality = 90, .subsample = true, .restart_rows = 1}},
        {"4:4:4, every two rows", photo, {.quality = 90, .restart_rows = 2}},
        {"4:2:2, every 5 MCUs",
         photo,
         {.quality = 90, .subsample_across = true, .restart_mcus = 5}},
        {"grey, every MCU", photo, {.quality = 90, .grayscale = true, .restart_mcus = 1}},
        {"coded as RGB, every row", photo, {.quality = 90, .rgb_coded = true, .restart_rows = 1}},
        {"4:2:0 at half size, every row",
         photo,
         {.quality = 90, .subsample = true, .restart_rows = 1},
         4},
    };
    for (const Case& c : cases) {
        const Bytes file = encode_jpeg(c.picture, c.options);
        const Decoded whole = codec_rows(file, c.scale_num);
        const int height = static_cast<int>(whole.pixels.size()) / whole.row_bytes;
        const Indexed indexed = index_file(file);
        ASSERT_TRUE(indexed.index) << c.name;
        EXPECT_TRUE(indexed.found_all) << c.name;
        const plat::imgdec::JpegRestartIndex& index = *indexed.index;
        int spliced = 0;
        for (int row = 1; row < index.rows_found(); ++row) {
            if (!index.can_begin_at(row)) {
                continue;
            }
            ++spliced;
            const auto splice =
                plat::imgdec::splice_at_interval(index.layout(), row, index.start_of(row));
            std::vector<std::uint8_t> stream = splice.head;
            stream.insert(stream.end(),
                          file.begin() + static_cast<std::ptrdiff_t>(splice.file_continues_at),
                          file.end());
            const Decoded part = codec_rows(stream, c.scale_num, indexed.colour_space);
            const int offset = row * whole.group_rows;
            ASSERT_EQ(static_cast<int>(part.pixels.size()) / part.row_bytes, height - offset)
                << c.name << ", row " << row;
            for (int y = (row + splice.rows_passed_over) * whole.group_rows; y < height; ++y) {
                ASSERT_EQ(std::memcmp(part.row(y - offset), whole.row(y),
                                      static_cast<std::size_t>(whole.row_bytes)),
                          0)
                    << c.name << ": begun at row of MCUs " << row << ", pixel row " << y
                    << " differs";
            }
        }
        EXPECT_GT(spliced, 0) << c.name;
    }
}

// The codec resynchronises on markers out of sequence in its own way: such a file is not
// begun in the middle, nor one without markers.
TEST(JpegRestartIndex, MarkersOutOfSequenceAreNotIndexed) {
    const Picture photo = photo_like(397, 301, 25);
    Bytes file = encode_jpeg(photo, {.quality = 90, .subsample = true, .restart_rows = 1});
    EXPECT_TRUE(index_file(file).found_all);
    int markers = 0;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] >= 0xD0 && file[i + 1] <= 0xD7 && ++markers == 12) {
            file[i + 1] = 0xD0;  // should be RST3
            break;
        }
    }
    const Indexed damaged = index_file(file);
    ASSERT_TRUE(damaged.index);
    EXPECT_FALSE(damaged.found_all);
    EXPECT_LE(damaged.index->rows_found(), 12);
    EXPECT_FALSE(index_file(encode_jpeg(photo, {.quality = 90})).index);
    // 4:2:0 at this width has 25 MCUs a row: with 51 a restart interval, no row before the
    // 408th begins an interval the codec would number as its first.
    EXPECT_FALSE(
        index_file(encode_jpeg(photo, {.quality = 90, .subsample = true, .restart_mcus = 51}))
            .index);
}

}  // namespace
}  // namespace imgdec_test

namespace imgdec_test {
namespace {

// Runs of 0xFF before a stuffed zero, wherever the pieces handed over split them; nothing after
// the first marker counts.
TEST(PaddedStuffingCheck, FindsRunsOfFfBeforeAZeroUpToTheFirstMarker) {
    const struct {
        const char* name;
        std::vector<std::vector<std::uint8_t>> pieces;
        bool plain;
    } cases[] = {
        {"stuffed bytes", {{0x12, 0xFF, 0x00, 0x34, 0xFF, 0x00}}, true},
        {"a run before a zero", {{0x12, 0xFF, 0xFF, 0x00, 0x34}}, false},
        {"a run split between pieces", {{0x12, 0xFF}, {0xFF}, {0xFF, 0x00}}, false},
        {"a stuffed byte split between pieces", {{0x12, 0xFF}, {0x00, 0xFF}, {0x00}}, true},
        {"fill bytes before the end marker", {{0x12, 0xFF, 0xFF, 0xD9}}, true},
        {"a run after the end marker", {{0x12, 0xFF, 0xD9, 0xFF, 0xFF, 0x00}}, true},
        {"a run after a restart marker", {{0x12, 0xFF, 0xD3, 0xFF, 0xFF, 0x00}}, false},
    };
    for (const auto& c : cases) {
        plat::imgdec::PaddedStuffingCheck check;
        bool plain = true;
        for (const auto& piece : c.pieces) {
            plain = check.take(piece) && plain;
        }
        EXPECT_EQ(plain, c.plain) << c.name;
    }
}

}  // namespace
}  // namespace imgdec_test
