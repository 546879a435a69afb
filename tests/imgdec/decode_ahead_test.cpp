// Decoding ahead and the hand-over: a picture decoded ahead is handed over only for exactly
// its bytes and settings, and every decode gives what a decode without it gives, whatever the
// worker is doing at the time. Meant to run under ThreadSanitizer as well.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/base/device_path.h"
#include "platform/imgdec/decode_ahead.h"
#include "platform/imgdec/image_decode_ahead.h"
#include "tests/imgdec/bmp_builder.h"
#include "tests/imgdec/decode_harness.h"
#include "tools/picture_encoders/picture_encoders.h"

namespace imgdec_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kPatience = 60s;  // slow sanitizer builds

class DecodeAhead : public ::testing::Test {
protected:
    void SetUp() override {
        plat::imgdec::stop_decoding_ahead();
        folder_ = fs::temp_directory_path() /
                  ("vistarelle-ahead-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override {
        plat::imgdec::stop_decoding_ahead();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Write(const std::string& name, const Bytes& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static void Name(const fs::path& path) {
        DecompressImageAhead(static_cast<LPCTSTR>(plat::device_path_from_host(path)));
    }

    // A decode that sets the settings later decodes ahead with.
    static void Prime(const Request& request = {}) {
        const Bytes tiny = picture_encoders::encode_png(Picture(2, 2, Rgba{1, 2, 3, 255}));
        ASSERT_EQ(decode(tiny, request).result, IMGDEC_S_OK);
    }

    static void ExpectSame(const Outcome& got, const Outcome& want) {
        ASSERT_EQ(got.result, want.result);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(got.bits_per_pixel, want.bits_per_pixel);
        EXPECT_TRUE(got.pixels == want.pixels);
        EXPECT_EQ(got.complete_calls, want.complete_calls);
    }

    fs::path folder_;
};

// The worker reads its file where it lies; the codecs that need the whole file at once (TIFF,
// WebP, HEIF) take it without a copy, the others in pieces.
TEST_F(DecodeAhead, TheNamedFileIsHandedOverWithTheSamePixels) {
    const Picture photo = imgdec_fixtures::photo_like(640, 480, 3);
    const Picture small = imgdec_fixtures::photo_like(300, 200, 4);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"a.jpg", picture_encoders::encode_jpeg(photo)},
        {"b.png", picture_encoders::encode_png(small)},
        {"c.tif", picture_encoders::encode_tiff(photo, {.compression = 5, .rows_per_strip = 3})},
        {"d.webp", picture_encoders::encode_webp(photo, {.quality = 90})},
        {"e.heic", picture_encoders::encode_heif(small, false)},
        {"f.jxl", picture_encoders::encode_jxl_lossy(small)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome alone = decode(c.bytes);
        ASSERT_EQ(alone.result, IMGDEC_S_OK);
        Prime();
        Name(Write(c.name, c.bytes));
        ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
        const std::uint64_t before = plat::imgdec::pictures_handed_over();
        ExpectSame(decode(c.bytes), alone);
        EXPECT_EQ(plat::imgdec::pictures_handed_over(), before + 1);
        // Handed over once: the same bytes again are decoded as usual.
        ExpectSame(decode(c.bytes), alone);
        EXPECT_EQ(plat::imgdec::pictures_handed_over(), before + 1);
    }
}

// BMP's plain pixels cost less to convert than to check against the program's stream: the
// program's thread decodes them itself. TIFF, which its codec reads from the whole file, is
// decoded ahead however it is stored.
TEST_F(DecodeAhead, BmpPicturesAreLeftToTheProgram) {
    const Picture picture = imgdec_fixtures::photo_like(160, 120, 11);
    BmpLayout bmp{.width = 160, .height = 120, .bits = 32};
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba p = picture.at(x, y);
            bmp.pixels.insert(bmp.pixels.end(), {p.b, p.g, p.r, 0});
        }
    }
    const struct {
        const char* name;
        Bytes bytes;
        std::uint64_t handed;
    } cases[] = {
        {"plain.bmp", bmp_file(bmp), 0},
        {"plain.tif", picture_encoders::encode_tiff(picture, {.compression = 1}), 1},
        {"lzw.tif", picture_encoders::encode_tiff(picture, {.compression = 5}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome alone = decode(c.bytes);
        ASSERT_EQ(alone.result, IMGDEC_S_OK);
        Prime();
        Name(Write(c.name, c.bytes));
        ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
        const std::uint64_t before = plat::imgdec::pictures_handed_over();
        ExpectSame(decode(c.bytes), alone);
        EXPECT_EQ(plat::imgdec::pictures_handed_over(), before + c.handed);
    }
}

TEST_F(DecodeAhead, AnythingButTheSameBytesAndSettingsIsDecodedFromWhatWasGiven) {
    const Bytes original = picture_encoders::encode_png(imgdec_fixtures::photo_like(200, 150, 5));
    Bytes same_length = original;
    same_length[same_length.size() / 2] ^= 0x01;  // damaged inside the picture's data
    const Bytes other = picture_encoders::encode_jpeg(imgdec_fixtures::photo_like(200, 150, 6));
    Bytes longer = original;
    longer.push_back(0);  // a byte past the picture's end
    Request depth16;
    depth16.bits_per_pixel = 16;
    Request capped;
    capped.max_width = 100;

    const struct {
        const char* what;
        const Bytes& streamed;
        Request request;
    } cases[] = {
        {"changed, same length", same_length, {}},
        {"another file (the slide before)", other, {}},
        {"one byte longer", longer, {}},
        {"one byte shorter", Bytes(original.begin(), original.end() - 1), {}},
        {"another depth", original, depth16},
        {"another cap", original, capped},
    };
    const fs::path file = Write("c.png", original);
    for (const auto& c : cases) {
        Prime(c.request);  // the decode ahead takes the settings of the last decode...
        Prime();           // ...which is the default one here
        Name(file);
        ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
        const std::uint64_t before = plat::imgdec::pictures_handed_over();
        const Outcome got = decode(c.streamed, c.request);
        EXPECT_EQ(plat::imgdec::pictures_handed_over(), before) << c.what;
        SCOPED_TRACE(c.what);
        ExpectSame(got, decode(c.streamed, c.request));
    }
}

TEST_F(DecodeAhead, AChangeWhileTheWorkerRunsGetsTheRightPicture) {
    const Bytes big = picture_encoders::encode_png(imgdec_fixtures::photo_like(1200, 900, 7));
    const Bytes small = picture_encoders::encode_jpeg(imgdec_fixtures::photo_like(320, 240, 8));
    const Outcome big_alone = decode(big);
    const Outcome small_alone = decode(small);
    const fs::path big_file = Write("big.png", big);

    // The same file asked for at once: waited for or decoded, the result is the same.
    Prime();
    Name(big_file);
    ExpectSame(decode(big), big_alone);
    // Another file asked for while the worker still decodes: it is cancelled.
    Name(big_file);
    ExpectSame(decode(small), small_alone);
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    // Named again and again while running: only the last one is kept.
    const fs::path small_file = Write("small.jpg", small);
    for (int i = 0; i < 6; ++i) {
        Name(i % 2 == 0 ? big_file : small_file);
    }
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    const std::uint64_t before = plat::imgdec::pictures_handed_over();
    ExpectSame(decode(small), small_alone);
    EXPECT_EQ(plat::imgdec::pictures_handed_over(), before + 1);
}

TEST_F(DecodeAhead, StoppingWhileItRunsJoinsTheWorkerAndItStartsAgainLater) {
    const Bytes big = picture_encoders::encode_png(imgdec_fixtures::photo_like(1200, 900, 9));
    const fs::path file = Write("big.png", big);
    Prime();
    Name(file);
    std::this_thread::sleep_for(1ms);
    plat::imgdec::stop_decoding_ahead();
    EXPECT_TRUE(plat::imgdec::wait_until_ahead_idle(0ms));

    // After a stop nothing is decoded ahead until a decode has set the settings again.
    Name(file);
    EXPECT_TRUE(plat::imgdec::wait_until_ahead_idle(0ms));
    Prime();
    Name(file);
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    const std::uint64_t before = plat::imgdec::pictures_handed_over();
    ExpectSame(decode(big), decode(big));
    EXPECT_EQ(plat::imgdec::pictures_handed_over(), before + 1);
}

TEST_F(DecodeAhead, AFileThatCannotBeReadOrDecodedLeavesNothingAhead) {
    const Bytes junk(5000, 0x42);
    Prime();
    Name(folder_ / "missing.png");
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    Name(Write("junk.png", junk));
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    const std::uint64_t before = plat::imgdec::pictures_handed_over();
    EXPECT_EQ(decode(junk).result, IMGDEC_E_UNKNOWN_FORMAT);
    EXPECT_EQ(plat::imgdec::pictures_handed_over(), before);
}

// A pipe put in a picture's place is no file to the worker: it neither waits for a writer
// nor holds up the next change or the end of the program.
TEST_F(DecodeAhead, APipeInAPicturesPlaceHoldsNothingUp) {
    const fs::path pipe = folder_ / "slide.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Bytes next = picture_encoders::encode_jpeg(imgdec_fixtures::photo_like(320, 240, 12));
    const Outcome alone = decode(next);
    Prime();
    Name(pipe);
    ASSERT_TRUE(plat::imgdec::wait_until_ahead_idle(kPatience));
    ExpectSame(decode(next), alone);
    Name(pipe);
    plat::imgdec::stop_decoding_ahead();
    EXPECT_TRUE(plat::imgdec::wait_until_ahead_idle(0ms));
}

}  // namespace
}  // namespace imgdec_test
