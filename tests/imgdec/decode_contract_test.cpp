// How the library deals with its caller and with hostile files: the record and callback
// contract, failures that leave nothing behind, the size cap, the sane bound and truncation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/imgdec/image_limits.h"
#include "tests/imgdec/bmp_builder.h"
#include "tests/imgdec/counting_allocator.h"
#include "tests/imgdec/decode_harness.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace imgdec_test {
namespace {

using namespace imgdec_fixtures;
using namespace picture_encoders;

// Pairs an encoded file with the label that every failure message in these loops prints, so a
// failing format is named in the output.
struct NamedFile {
    const char* name;
    Bytes bytes;
};

// One small picture in every format.
std::vector<NamedFile> every_format(const Picture& picture) {
    // The GIF encoder takes a palette and one index a pixel: each colour joins the palette the
    // first time it is seen, and its position there becomes the index of every later pixel of that
    // colour.
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices;
    for (const Rgba& p : picture.pixels) {
        auto found = std::find(palette.begin(), palette.end(), p);
        if (found == palette.end()) {
            palette.push_back(p);
            found = palette.end() - 1;
        }
        indices.push_back(static_cast<std::uint8_t>(found - palette.begin()));
    }
    // BMP rows are written bottom row first and each pixel as blue, green, red bytes, so the file
    // reads back upright.
    BmpLayout bmp{.width = picture.width, .height = picture.height};
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            bmp.pixels.insert(bmp.pixels.end(),
                              {picture.at(x, y).b, picture.at(x, y).g, picture.at(x, y).r});
        }
        // Rounds the row up to a multiple of four bytes. Earlier rows are already whole multiples,
        // so only this row gains padding: a 3-pixel row of 9 bytes becomes 12, and a 24-pixel row
        // of 72 bytes needs none.
        bmp.pixels.resize((bmp.pixels.size() + 3) / 4 * 4);
    }
    // Each format appears once, with the JPEG and PNG variants that change how the data is laid
    // out; encode_heif's flag chooses AVIF over HEIF.
    return {
        {"jpeg", encode_jpeg(picture)},
        {"jpeg progressive", encode_jpeg(picture, {.progressive = true})},
        {"png", encode_png(picture)},
        {"png interlaced", encode_png(picture, true)},
        {"gif", encode_gif(picture.width, picture.height, palette, indices)},
        {"bmp", bmp_file(bmp)},
        {"webp", encode_webp(picture, {.lossless = true})},
        {"tiff", encode_tiff(picture, {.compression = 5, .rows_per_strip = 3})},
        {"heif", encode_heif(picture, false)},
        {"avif", encode_heif(picture, true)},
        {"jxl", encode_jxl(picture)},
    };
}

// Feeds each file in reads of 1, 7 or 4096 bytes through buffers of 16 or 4096 bytes, and checks
// every combination against one whole read of the same file.
TEST(DecodeContract, ShortReadsOfAnySizeGiveTheSamePictureAndNoCallAfterTheEnd) {
    const Picture picture = block_picture(3, 2, 8);
    for (const NamedFile& file : every_format(picture)) {
        // The reference decode hands over the whole file in a single read, so any difference below
        // comes from splitting the data.
        const Outcome whole = decode(file.bytes, {.chunk_bytes = file.bytes.size()});
        ASSERT_EQ(whole.result, IMGDEC_S_OK) << file.name;
        for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            for (DWORD buffer : {DWORD{16}, DWORD{4096}}) {
                const Outcome pieces =
                    decode(file.bytes, {.chunk_bytes = chunk, .buffer_bytes = buffer});
                EXPECT_EQ(pieces.result, IMGDEC_S_OK) << file.name << " chunk " << chunk;
                EXPECT_EQ(pieces.pixels, whole.pixels)
                    << file.name << " chunk " << chunk << " buffer " << buffer;
                // No data request may follow the end of the file, whatever the read or buffer
                // size.
                EXPECT_EQ(pieces.calls_after_end, 0) << file.name;
                EXPECT_EQ(pieces.largest_max, buffer)
                    << file.name;  // always offered the whole buffer
                // The completion callback runs exactly once, and nothing follows it.
                EXPECT_EQ(pieces.complete_calls, 1) << file.name;
                EXPECT_TRUE(pieces.complete_was_last) << file.name;
            }
        }
    }
}

// Cuts each file to 0, 10, 50 and 90 percent of its bytes and expects a failure with no bitmap and
// no completion call.
TEST(DecodeContract, TruncatedFilesFailAndLeaveNoBitmap) {
    const Picture picture = block_picture(8, 6, 8);
    for (const NamedFile& file : every_format(picture)) {
        for (double kept : {0.0, 0.1, 0.5, 0.9}) {
            // The kept length is size times fraction, truncated: a 1000-byte file keeps 0, 100,
            // 500 and 900 bytes, and the 0.0 case is an empty stream.
            const Bytes cut(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(
                                                                         file.bytes.size() * kept));
            const Outcome outcome = decode(cut, {.chunk_bytes = 100});
            // Any negative HRESULT passes; the exact code is not checked, since it can differ by
            // format and cut point.
            EXPECT_LT(outcome.result, 0) << file.name << " keeping " << kept;
            EXPECT_FALSE(outcome.bitmap_written) << file.name << " keeping " << kept;
            EXPECT_EQ(outcome.complete_calls, 0) << file.name;
            EXPECT_EQ(outcome.calls_after_end, 0) << file.name;
        }
    }
}

// What a file that cannot be read raises from the caller's data callback.
struct ReadFailure {
    // The offset at which the callback threw, compared afterwards with the planned failure point.
    std::size_t at;
};

// The exception leaves through the decoder whole, after the codec has been cleaned up: no
// bitmap, no memory kept, and the next picture decodes.
TEST(DecodeContract, AnExceptionFromTheDataCallbackReachesTheCallerAfterTheCodecIsCleanedUp) {
    const Picture picture = block_picture(8, 6, 8);
    // The first bitmap ever sets up the object table for good: not memory of one decode.
    ASSERT_EQ(decode(encode_png(picture)).result, IMGDEC_S_OK);
    for (const NamedFile& file : every_format(picture)) {
        // Some codec libraries are opened by their format's first picture and stay open; that
        // memory is not the failed decode's to give back.
        ASSERT_EQ(decode(file.bytes).result, IMGDEC_S_OK) << file.name;
        for (const double kept : {0.0, 0.3, 0.9}) {
            // The callback's state: the file, how far it has been read, and the offset at which
            // reading throws instead of returning data.
            struct Source {
                const Bytes* bytes;
                std::size_t offset;
                std::size_t fail_at;
            };
            // fail_at is the kept fraction of the file, truncated; with 0.0 the very first request
            // throws.
            Source source{&file.bytes, 0,
                          static_cast<std::size_t>(static_cast<double>(file.bytes.size()) * kept)};
            const auto get = [](LPSTR out, DWORD max, LPARAM param) -> DWORD {
                auto& s = *reinterpret_cast<Source*>(param);
                // Checked before copying, so the throw comes on the first request that starts at
                // or past fail_at, never partway through one.
                if (s.offset >= s.fail_at) {
                    throw ReadFailure{s.offset};
                }
                // Each read gives at most 100 bytes and never crosses fail_at, so the reads end
                // exactly on it: with fail_at 250 they give 100, 100 and 50, and the next request
                // throws at 250.
                const std::size_t n = std::min<std::size_t>({max, 100, s.fail_at - s.offset});
                std::memcpy(out, s.bytes->data() + s.offset, n);
                s.offset += n;
                return static_cast<DWORD>(n);
            };
            std::vector<BYTE> buffer(4096);
            HBITMAP bitmap = nullptr;
            DecompressImageInfo info{};
            info.dwSize = sizeof info;
            info.pbBuffer = buffer.data();
            info.dwBufferMax = static_cast<DWORD>(buffer.size());
            info.phBM = &bitmap;
            info.iBitDepth = 32;
            info.lParam = reinterpret_cast<LPARAM>(&source);
            info.iScale = 100;
            info.pfnGetData = get;
            // As the GIF cases show, 0xFFFFFFFF sets no override colour, so transparent pixels
            // compose over white.
            info.crTransparentOverride = 0xFFFFFFFF;
            // Started just before the call, so only memory taken by this decode counts; after the
            // exception the amount in use must be back at or below where it started.
            const AllocationWatch watch;
            bool caught = false;
            try {
                // The return value is not looked at: the call is expected to end by the exception.
                DecompressImageIndirect(&info);
            } catch (const ReadFailure& failure) {
                caught = true;
                // The exception carries fail_at, so the decoder kept asking for data until the
                // callback refused.
                EXPECT_EQ(failure.at, source.fail_at) << file.name;
            }
            EXPECT_TRUE(caught) << file.name << " keeping " << kept;
            // The bitmap pointer stays null: nothing was handed to the caller before the failure.
            EXPECT_EQ(bitmap, nullptr) << file.name;
            EXPECT_LE(watch.in_use_above_start(), 0) << file.name << " keeping " << kept;
        }
        // Decoding the same file cleanly afterwards shows the failed decode left no state behind
        // that breaks its codec.
        EXPECT_EQ(decode(file.bytes).result, IMGDEC_S_OK) << file.name;
    }
}

// Breaks one part of an otherwise valid call at a time and checks the error code, that the bitmap
// pointer keeps its planted value, and whether the data callback ran.
TEST(DecodeContract, RecordAndContentProblemsFailWithoutTouchingTheBitmapPointer) {
    const Bytes png = encode_png(block_picture(1, 1, 2));
    std::vector<BYTE> buffer(64);
    // A non-null value planted so that any write to *phBM by a failing call would show.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(0x77));
    int calls = 0;
    struct Source {
        const Bytes* bytes;
        std::size_t offset;
        int* calls;
        DWORD extra;  // bytes claimed beyond what was asked for
    };
    Source source{&png, 0, &calls, 0};
    const auto get = [](LPSTR out, DWORD max, LPARAM param) -> DWORD {
        auto& s = *reinterpret_cast<Source*>(param);
        ++*s.calls;
        // Copies what is left of the file up to max; once the offset reaches the end, n is 0.
        const std::size_t n = std::min<std::size_t>(max, s.bytes->size() - s.offset);
        std::memcpy(out, s.bytes->data() + s.offset, n);
        s.offset += n;
        // Reports 0 at the end, otherwise the bytes copied plus extra, so a nonzero extra claims
        // more than was written and, at 1000, more than the 64-byte buffer holds.
        return n == 0 ? 0 : static_cast<DWORD>(n) + s.extra;
    };
    // Rebuilds a valid record and rewinds the callback's state, so each case starts from a call
    // that would succeed and spoils exactly one thing.
    const auto fresh = [&] {
        DecompressImageInfo info{};
        info.dwSize = sizeof info;
        info.pbBuffer = buffer.data();
        info.dwBufferMax = static_cast<DWORD>(buffer.size());
        info.phBM = &bitmap;
        info.iBitDepth = 32;
        info.lParam = reinterpret_cast<LPARAM>(&source);
        info.iScale = 100;
        info.pfnGetData = get;
        info.crTransparentOverride = 0xFFFFFFFF;
        source.offset = 0;
        source.extra = 0;
        calls = 0;
        return info;
    };
    // reads says whether the callback must have run: record errors are expected before any read,
    // content errors only after one.
    struct Case {
        const char* name;
        std::function<void(DecompressImageInfo&)> spoil;
        HRESULT expected;
        bool reads;
    };
    // "not a picture" starts reading 16 bytes into the PNG, past its signature; "empty file"
    // starts at its end, so the first read returns 0.
    const std::vector<Case> cases = {
        {"dwSize one short", [](DecompressImageInfo& i) { i.dwSize -= 1; }, IMGDEC_E_INVALIDARG,
         false},
        {"dwSize zero", [](DecompressImageInfo& i) { i.dwSize = 0; }, IMGDEC_E_INVALIDARG, false},
        {"dwSize too big", [](DecompressImageInfo& i) { i.dwSize += 4; }, IMGDEC_E_INVALIDARG,
         false},
        {"no buffer", [](DecompressImageInfo& i) { i.pbBuffer = nullptr; }, IMGDEC_E_INVALIDARG,
         false},
        {"empty buffer", [](DecompressImageInfo& i) { i.dwBufferMax = 0; }, IMGDEC_E_INVALIDARG,
         false},
        {"no data callback", [](DecompressImageInfo& i) { i.pfnGetData = nullptr; },
         IMGDEC_E_INVALIDARG, false},
        {"8 bits a pixel", [](DecompressImageInfo& i) { i.iBitDepth = 8; }, IMGDEC_E_INVALIDARG,
         false},
        {"callback claims more than the buffer", [&](DecompressImageInfo&) { source.extra = 1000; },
         IMGDEC_E_BAD_CALLBACK, true},
        {"not a picture", [&](DecompressImageInfo&) { source.offset = 16; },
         IMGDEC_E_UNKNOWN_FORMAT, true},
        {"empty file", [&](DecompressImageInfo&) { source.offset = png.size(); },
         IMGDEC_E_UNKNOWN_FORMAT, true},
    };
    for (const Case& c : cases) {
        DecompressImageInfo info = fresh();
        c.spoil(info);
        EXPECT_EQ(DecompressImageIndirect(&info), c.expected) << c.name;
        EXPECT_EQ(bitmap, reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(0x77))) << c.name;
        // A bad record must fail without asking for any data, and a content problem only after
        // reading.
        EXPECT_EQ(calls > 0, c.reads) << c.name;
    }
    // A missing bitmap pointer and a missing record are refused too; they sit outside the table,
    // since fresh() always sets phBM and each case spoils a record that exists.
    DecompressImageInfo info = fresh();
    info.phBM = nullptr;
    EXPECT_EQ(DecompressImageIndirect(&info), IMGDEC_E_INVALIDARG);
    EXPECT_EQ(DecompressImageIndirect(nullptr), IMGDEC_E_INVALIDARG);
}

// Each picture is red on its left half and blue on its right, shrunk by size limits or by scale
// percent; the expected sizes keep the aspect ratio, rounded down.
TEST(DecodeLimits, OverTheCapShrinksKeepingProportionsAndColours) {
    // Left half red, right half blue; after shrinking, the corners keep their colours.
    const auto halves = [](int w, int h) {
        // Fills the whole picture red, then paints the columns from w / 2 onward blue.
        Picture p(w, h, {255, 0, 0});
        for (int y = 0; y < h; ++y) {
            for (int x = w / 2; x < w; ++x) {
                p.at(x, y) = {0, 0, 255};
            }
        }
        return p;
    };
    struct Case {
        const char* name;
        std::function<Bytes(const Picture&)> encode;
        int width;
        int height;
        Request request;
        int expected_width;
        int expected_height;
    };
    // Worked sizes: 700 x 300 into 100 x 100 is bound by the width, and 300 x 100 / 700 is 42.9,
    // given as 42; 300 x 100 into 50 x 50 gives 16.7, so 16; the turned JPEG shows as 200 x 400
    // and fits 100 x 300 as 100 x 200; a scale of 10 takes 300 x 100 to 30 x 10.
    const std::vector<Case> cases = {
        {"jpeg by DCT scaling alone",
         [](const Picture& p) { return encode_jpeg(p); },
         800,
         400,
         {.max_width = 100, .max_height = 100},
         100,
         50},
        {"jpeg by DCT scaling and rows",
         [](const Picture& p) { return encode_jpeg(p); },
         700,
         300,
         {.max_width = 100, .max_height = 100},
         100,
         42},
        {"jpeg turned on its side",
         [](const Picture& p) { return encode_jpeg(p, {.exif_orientation = 6}); },
         400,
         200,
         {.max_width = 100, .max_height = 300},
         100,
         200},
        {"png",
         [](const Picture& p) { return encode_png(p); },
         300,
         100,
         {.max_width = 50, .max_height = 50},
         50,
         16},
        {"png at 16 bpp",
         [](const Picture& p) { return encode_png(p); },
         300,
         100,
         {.bits_per_pixel = 16, .max_width = 50, .max_height = 50},
         50,
         16},
        {"png by scale percent",
         [](const Picture& p) { return encode_png(p); },
         300,
         100,
         {.scale = 10},
         30,
         10},
        {"webp",
         [](const Picture& p) { return encode_webp(p, {.lossless = true}); },
         300,
         200,
         {.max_width = 60, .max_height = 60},
         60,
         40},
        {"tiff",
         [](const Picture& p) { return encode_tiff(p, {.compression = 5, .rows_per_strip = 3}); },
         90,
         300,
         {.max_width = 100, .max_height = 100},
         30,
         100},
        {"jxl",
         [](const Picture& p) { return encode_jxl(p); },
         300,
         90,
         {.max_width = 100, .max_height = 100},
         100,
         30},
        {"heif",
         [](const Picture& p) { return encode_heif(p, false); },
         256,
         128,
         {.max_width = 64, .max_height = 64},
         64,
         32},
    };
    for (const Case& c : cases) {
        const Outcome outcome = decode(c.encode(halves(c.width, c.height)), c.request);
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
        EXPECT_EQ(outcome.width, c.expected_width) << c.name;
        EXPECT_EQ(outcome.height, c.expected_height) << c.name;
        // Turned clockwise, the red left half becomes the top half: the corners stay.
        const Rgba first_corner = quantised({255, 0, 0}, outcome.bits_per_pixel);
        const Rgba last_corner = quantised({0, 0, 255}, outcome.bits_per_pixel);
        // Allows 40 a channel for the lossy codecs; the corners are as far as they can be from the
        // edge between red and blue.
        EXPECT_TRUE(colour_near(outcome.at(0, 0), first_corner, 40)) << c.name;
        EXPECT_TRUE(colour_near(outcome.at(outcome.width - 1, outcome.height - 1), last_corner, 40))
            << c.name;
    }
}

// Output pixel (i, j) is the rounded mean of the stream pixels in columns [i * w / ow,
// (i + 1) * w / ow) and rows [j * h / oh, (j + 1) * h / oh): every pixel counts once.
Picture box_filtered(const Picture& in, int out_width, int out_height) {
    Picture out(out_width, out_height);
    for (int j = 0; j < out_height; ++j) {
        for (int i = 0; i < out_width; ++i) {
            // Integer division splits the input columns among the outputs with no gap or overlap:
            // 97 columns into 80 give output 0 column 0, output 1 column 1, and some outputs two
            // columns, 97 in all.
            const int x0 = i * in.width / out_width;
            const int x1 = (i + 1) * in.width / out_width;
            const int y0 = j * in.height / out_height;
            const int y1 = (j + 1) * in.height / out_height;
            int sums[3] = {};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    sums[0] += in.at(x, y).r;
                    sums[1] += in.at(x, y).g;
                    sums[2] += in.at(x, y).b;
                }
            }
            // Nonzero while the output is no larger than the input on each side, since every span
            // is then at least one pixel.
            const int count = (x1 - x0) * (y1 - y0);
            const auto mean = [&](int sum) {
                // Adding count / 2 before dividing rounds to nearest with halves up: a sum of 5
                // over 2 pixels gives 3.
                return static_cast<std::uint8_t>((sum + count / 2) / count);
            };
            out.at(i, j) = {mean(sums[0]), mean(sums[1]), mean(sums[2])};
        }
    }
    return out;
}

// Shrinks photo-like PNGs by slight and by whole factors and requires the decoded pixels to equal
// box_filtered's exactly, at tolerance 0.
TEST(DecodeLimits, ShrinkingAveragesEveryPixelOnce) {
    struct Case {
        const char* name;
        int width;
        int height;
        Request request;
    };
    const std::vector<Case> cases = {
        {"slight, one or two columns a pixel", 97, 61, {.max_width = 80, .max_height = 80}},
        {"slight, nearly half", 119, 40, {.max_width = 61, .max_height = 61}},
        {"slight at 16 bpp", 97, 61, {.bits_per_pixel = 16, .max_width = 80, .max_height = 80}},
        {"by three", 90, 60, {.max_width = 30, .max_height = 30}},
        {"by four", 120, 80, {.max_width = 30, .max_height = 30}},
        {"uneven", 101, 77, {.max_width = 23, .max_height = 23}},
    };
    for (const Case& c : cases) {
        const Picture picture = photo_like(c.width, c.height, 31);
        const Outcome outcome = decode(encode_png(picture), c.request);
        ASSERT_EQ(outcome.result, IMGDEC_S_OK) << c.name;
        // The picture must really have shrunk, so a full-size decode cannot pass by matching an
        // unchanged box filter.
        ASSERT_LT(outcome.width, c.width) << c.name;
        EXPECT_TRUE(pixels_match(outcome, box_filtered(picture, outcome.width, outcome.height), 0))
            << c.name;
    }
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry; it lets
// the test rewrite IHDR and keep the chunk well formed.
std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is folded in only on a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// Writes v as four bytes, most significant first, the byte order PNG uses for its numbers.
void put_be32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    bytes[at] = static_cast<std::uint8_t>(v >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(v >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(v);
}

// Files whose headers declare a size over the bound, with only a little data after them: the
// library refuses them from the header (a distinct result), before taking pixel memory. (WebP's
// own headers cannot declare more than the bound: 16384 a side.)
TEST(DecodeLimits, DeclaredSizesOverTheBoundAreRefusedFromTheHeader) {
    const Picture small = block_picture(1, 1, 8);
    std::vector<NamedFile> files;
    {
        // JPEG: the SOF0 segment holds height and width as big-endian 16-bit values.
        Bytes jpeg = encode_jpeg(small);
        // Scans for the FF C0 marker; i + 9 < size keeps the four written bytes inside the file.
        // After the marker come a two-byte length and a one-byte precision, so the height sits at
        // i + 5 and the width at i + 7.
        for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                jpeg[i + 5] = 0xEA;  // height 60000
                jpeg[i + 6] = 0x60;
                jpeg[i + 7] = 0xEA;  // width 60000
                jpeg[i + 8] = 0x60;
                break;
            }
        }
        files.push_back({"jpeg 60000 x 60000", jpeg});
    }
    {
        // PNG: IHDR's width and height follow the signature and chunk header; its CRC is redone.
        Bytes png = encode_png(small);
        // An 8-byte signature, 4-byte length and 4-byte type put IHDR's width at 16 and height at
        // 20; the CRC covers the type and the 13 data bytes, 17 bytes from offset 12, and lies at
        // 29.
        put_be32(png, 16, 20000);
        put_be32(png, 20, 20000);
        put_be32(png, 29, crc32_of(png.data() + 12, 17));
        files.push_back({"png 20000 x 20000", png});
    }
    {
        // GIF: the logical screen's width and height, little-endian, after the signature.
        Bytes gif = encode_gif(2, 1, {{0, 0, 0}, {255, 255, 255}}, {0, 1});
        // Bytes 6 to 9 hold the screen's two 16-bit sides; all 0xFF gives 65535 each.
        gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
        files.push_back({"gif screen 65535 x 65535", gif});
    }
    // 30001 pixels at 3 bytes is 90003 bytes, padded to 90004 by the four-byte row rule, so the
    // pixel data is complete and only the size is out of range.
    files.push_back(
        {"bmp 30001 x 1", bmp_file({.width = 30001, .height = 1, .pixels = Bytes(90004)})});
    {
        // TIFF by hand: little-endian header, one IFD of six entries (tag, type, count, value).
        Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 6, 0};
        const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
            // Twelve bytes: tag and type little-endian, a count of 1, and the value held in the
            // entry itself.
            const std::uint8_t e[12] = {static_cast<std::uint8_t>(tag),
                                        static_cast<std::uint8_t>(tag >> 8),
                                        static_cast<std::uint8_t>(type),
                                        0,
                                        1,
                                        0,
                                        0,
                                        0,
                                        static_cast<std::uint8_t>(value),
                                        static_cast<std::uint8_t>(value >> 8),
                                        static_cast<std::uint8_t>(value >> 16),
                                        static_cast<std::uint8_t>(value >> 24)};
            tiff.insert(tiff.end(), e, e + 12);
        };
        entry(256, 4, 50000);  // width
        entry(257, 4, 50000);  // length
        entry(258, 3, 8);      // bits per sample
        entry(262, 3, 1);      // photometric: black is zero
        entry(273, 4, 100);    // strip offset
        entry(279, 4, 100);    // strip byte count
        // A zero next-directory offset ends the chain after this one directory.
        tiff.insert(tiff.end(), {0, 0, 0, 0});
        // The headers take 86 bytes (10 + 6 x 12 + 4); padding to 200 puts the 100-byte strip at
        // offset 100 wholly inside the file, so only the declared size is out of range.
        tiff.resize(200);
        files.push_back({"tiff 50000 x 50000", tiff});
    }
    // Made by the encoder rather than by patching a header.
    files.push_back({"jxl 30001 x 1", encode_jxl(Picture(30001, 1))});
    for (const NamedFile& file : files) {
        const Outcome outcome = decode(file.bytes);
        // Each file gets the too-large code specifically, not just any failure.
        EXPECT_EQ(outcome.result, IMGDEC_E_TOO_LARGE) << file.name;
        EXPECT_FALSE(outcome.bitmap_written) << file.name;
    }
}

// A thread's source pixel cap holds for every format, from the decoder's own header reading:
// one pixel over it is refused as too large, with nothing written; at it, the picture shows.
TEST(DecodeLimits, EveryFormatRefusesFromItsHeaderAPictureOverTheThreadsCap) {
    // With 8-pixel blocks the picture is 40 x 32, 1280 pixels: a cap of 1279 must refuse it and a
    // cap of 1280 admit it.
    const Picture picture = block_picture(5, 4, 8);
    const std::int64_t pixels = std::int64_t{picture.width} * picture.height;
    std::vector<NamedFile> files = every_format(picture);
    files.push_back({"jpeg progressive", encode_jpeg(picture, {.progressive = true})});
    // Lossy WebP and JPEG XL are added beside every_format's lossless encodings.
    files.push_back({"webp lossy", encode_webp(picture, {.quality = 90})});
    files.push_back({"jxl lossy", encode_jxl_lossy(picture)});
    for (const NamedFile& file : files) {
        {
            // The braces end this cap before the next one is made, so the two never overlap.
            const plat::imgdec::SourcePixelCap cap(pixels - 1);
            const Outcome outcome = decode(file.bytes);
            EXPECT_EQ(outcome.result, IMGDEC_E_TOO_LARGE) << file.name;
            EXPECT_FALSE(outcome.bitmap_written) << file.name;
        }
        const plat::imgdec::SourcePixelCap cap(pixels);
        // Exactly at the cap, the picture decodes.
        EXPECT_EQ(decode(file.bytes).result, IMGDEC_S_OK) << file.name;
    }
}

// Under a cap, the layers composed into a JPEG XL picture count together against it, the first
// few as the others: each is a picture's work, however few its bytes. Over it, the picture is
// refused as too large, as one whose header claims as much.
TEST(DecodeLimits, LayersOfAJpegXlPictureCountTogetherAgainstTheThreadsCap) {
    // A 64 x 64 layer is 4096 pixels; each cap below is a whole number of layers.
    constexpr std::int64_t kLayer = 64 * 64;
    // Eight layers pass at a cap of eight and fail at four; three pass at three and fail at two,
    // so the layers' sum, not any single layer, is held against the cap.
    const struct {
        int layers;
        std::int64_t cap;
        HRESULT result;
    } cases[] = {
        {8, kLayer * 8, IMGDEC_S_OK},
        {8, kLayer * 4, IMGDEC_E_TOO_LARGE},
        {3, kLayer * 3, IMGDEC_S_OK},
        {3, kLayer * 2, IMGDEC_E_TOO_LARGE},
    };
    for (const auto& c : cases) {
        const Bytes layered = encode_jxl_still_frames(64, 64, c.layers);
        const plat::imgdec::SourcePixelCap cap(c.cap);
        const Outcome outcome = decode(layered);
        EXPECT_EQ(outcome.result, c.result) << c.layers << " layers, cap " << c.cap;
        // A bitmap appears exactly when the result is a success, that is non-negative.
        EXPECT_EQ(outcome.bitmap_written, c.result >= 0) << c.layers << " layers, cap " << c.cap;
    }
}

}  // namespace
}  // namespace imgdec_test
