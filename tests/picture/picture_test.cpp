// The viewer's Picture: zoom bounds, loading through the decoder, refusal, the data callback,
// and an unopenable file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/base/exception.h"
#include "platform/base/file.h"
#include "platform/base/file_read_hook.h"
#include "platform/framework/winapp.h"
#include "platform/gdi/gdi.h"
#include "platform/window/system.h"
#include "platform/window/user.h"
#include "tests/imgdec/fixtures/test_pictures.h"
#include "tests/support/bounded_run.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "viewer/picture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, named with a random number, and
// the destructor removes it with all its files.
class PictureTest : public ::testing::Test {
protected:
    PictureTest() {
        folder =
            fs::temp_directory_path() / ("picture_test_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    ~PictureTest() override { fs::remove_all(folder); }

    // Writes a file in the test folder and returns its device path.
    CString write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, so it is closed and its bytes flushed before the device path
        // is returned and a load reads the file.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return plat::device_path_from_host(folder / name);
    }

    fs::path folder;
    // The application object holds the wait-cursor count, which every load must leave at zero.
    CWinApp app;
};

// Zoom steps clamp to the bounds rather than overshoot. From 995, in by 10 gives 1000; from 15,
// out by 10 gives 10; a step of 600 from 500 hits either bound.
TEST(PictureZoom, StepsStayWithinTenAndOneThousand) {
    struct Case {
        int start;
        bool in;
        int step;
        int expected;
    };
    const std::vector<Case> cases = {
        {100, true, 10, 110},  {1000, true, 10, 1000}, {995, true, 10, 1000},
        {990, true, 10, 1000}, {100, false, 10, 90},   {10, false, 10, 10},
        {15, false, 10, 10},   {20, false, 10, 10},    {500, true, 600, 1000},
        {500, false, 600, 10},
    };
    for (const Case& c : cases) {
        Picture picture;
        picture.m_nZoom = c.start;
        c.in ? picture.ZoomIn(c.step) : picture.ZoomOut(c.step);
        EXPECT_EQ(picture.m_nZoom, c.expected) << c.start << (c.in ? " in " : " out ") << c.step;
    }
    // From 100 in steps of 10: nine steps reach the floor, ninety the ceiling.
    Picture picture;
    // From 100, nine steps of 10 down land exactly on 10.
    for (int i = 0; i < 9; ++i) {
        picture.ZoomOut(10);
    }
    EXPECT_EQ(picture.m_nZoom, 10);
    for (int i = 0; i < 90; ++i) {
        picture.ZoomIn(10);
    }
    // From 10, ninety steps of 10 up add 900, giving 910; nine more make 1000.
    EXPECT_EQ(picture.m_nZoom, 910);
    for (int i = 0; i < 9; ++i) {
        picture.ZoomIn(10);
    }
    EXPECT_EQ(picture.m_nZoom, 1000);
}

TEST_F(PictureTest, LoadDecodesAtTheScreenDepthAndRestartsTheZoom) {
    // The block fixture with 3, 2 and 5 comes out 15 by 10 pixels, the width and height checked
    // below.
    const CString path =
        write("blocks.png", picture_encoders::encode_png(imgdec_fixtures::block_picture(3, 2, 5)));
    Picture picture;
    // Zooming before the load shows that a successful load puts the zoom back to 100.
    picture.ZoomIn(50);
    ASSERT_EQ(picture.Load(path), TRUE);
    EXPECT_NE(picture.m_hBitmap, nullptr);
    EXPECT_EQ(picture.m_nWidth, 15);
    EXPECT_EQ(picture.m_nHeight, 10);
    EXPECT_EQ(picture.m_nZoom, 100);
    EXPECT_EQ(app.GetWaitCursorCount(), 0);
    // The bitmap's depth is compared with the screen's, read from a screen device context that is
    // released right after.
    BITMAP bm{};
    ASSERT_NE(GetObject(picture.m_hBitmap, sizeof bm, &bm), 0);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
    ReleaseDC(nullptr, screen);

    // A second load replaces the first picture.
    picture.ZoomOut(30);
    // The zoom sits at 120 after zooming out by 30, so the 100 checked below shows the second load
    // also resets it.
    ASSERT_EQ(picture.Load(write("small.jpg", picture_encoders::encode_jpeg(
                                                  imgdec_fixtures::block_picture(1, 1, 8)))),
              TRUE);
    EXPECT_EQ(picture.m_nWidth, 8);
    EXPECT_EQ(picture.m_nHeight, 8);
    EXPECT_EQ(picture.m_nZoom, 100);
}

TEST_F(PictureTest, ARefusedPictureLeavesItEmpty) {
    // A good picture is loaded and zoomed first, so each refusal must clear the old bitmap, size
    // and zoom.
    Picture picture;
    ASSERT_EQ(picture.Load(write("good.png", picture_encoders::encode_png(
                                                 imgdec_fixtures::block_picture(1, 1, 4)))),
              TRUE);
    picture.ZoomIn(20);
    // An empty file, plain text under a picture name, and a PNG cut to half its bytes must each
    // return FALSE rather than throw.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> refused = {
        {"empty.jpg", {}},
        {"text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}},
        {"cut.png",
         [] {
             auto png = picture_encoders::encode_png(imgdec_fixtures::block_picture(2, 2, 8));
             png.resize(png.size() / 2);
             return png;
         }()},
    };
    for (const auto& [name, bytes] : refused) {
        EXPECT_EQ(picture.Load(write(name, bytes)), FALSE) << name;
        EXPECT_EQ(picture.m_hBitmap, nullptr) << name;
        EXPECT_EQ(picture.m_nWidth, 0) << name;
        EXPECT_EQ(picture.m_nHeight, 0) << name;
        EXPECT_EQ(picture.m_nZoom, 100) << name;
        EXPECT_EQ(app.GetWaitCursorCount(), 0) << name;
    }
}

TEST_F(PictureTest, AnUnopenableFileThrowsWithItsNameAfterEmptyingThePicture) {
    Picture picture;
    ASSERT_EQ(picture.Load(write("good.png", picture_encoders::encode_png(
                                                 imgdec_fixtures::block_picture(1, 1, 4)))),
              TRUE);
    // The missing file's device path must come back as the exception's file name, and the picture
    // must already be empty when it is thrown.
    const CString missing = plat::device_path_from_host(folder / "gone.jpg");
    try {
        picture.Load(missing);
        // Reaching this line means Load returned instead of throwing.
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, missing);
    }
    EXPECT_EQ(picture.m_hBitmap, nullptr);
    EXPECT_EQ(picture.m_nWidth, 0);
    EXPECT_EQ(app.GetWaitCursorCount(), 0);
}

// A host that only counts what it is shown, so that the screen's dirty mark can be watched:
// releasing a screen context marks the screen for presenting.
class CountingHost : public plat::window::Host {
public:
    // Time stands still and waiting returns at once, so the host only counts calls to present.
    std::uint64_t now_ms() override { return 0; }
    void wait(std::optional<std::uint64_t>) override {}
    void present() override { ++presents; }
    int presents = 0;
};

// Hostile picture files and a disk that fails mid-read: each load ends in its outcome in
// bounded time, and the screen context it took is given back on every path.
TEST_F(PictureTest, EveryLoadEndsInBoundedTimeAndGivesBackTheScreenContext) {
    CountingHost host;
    // The host is installed here and removed at the end of the test.
    plat::window::install_host(&host);
    const CString good =
        write("good.png", picture_encoders::encode_png(imgdec_fixtures::block_picture(1, 1, 4)));
    // A named pipe, a link to /dev/zero and a folder all carry a .jpg name, and each case expects
    // a file exception within the bound.
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0666), 0);
    fs::create_symlink("/dev/zero", folder / "zero.jpg");
    fs::create_directories(folder / "folder.jpg");

    enum class Outcome { loads, refused, file_exception };
    struct Case {
        const char* what;
        CString path;
        bool read_fails;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a picture", good, false, Outcome::loads},
        {"a read error inside the decoder's callback", good, true, Outcome::file_exception},
        {"a named pipe", plat::device_path_from_host(folder / "pipe.jpg"), false,
         Outcome::file_exception},
        {"a link to an endless device", plat::device_path_from_host(folder / "zero.jpg"), false,
         Outcome::file_exception},
        {"a folder", plat::device_path_from_host(folder / "folder.jpg"), false,
         Outcome::file_exception},
        {"zeros that claim to be a picture", write("zeros.jpg", std::vector<std::uint8_t>(1 << 20)),
         false, Outcome::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs under run_bounded with a bound of 10. A load that blocks on the pipe or
        // reads the device endlessly fails the case instead of hanging the run.
        const auto outcome = testing_support::run_bounded(10, [&] {
            // The hook receives a path and throws a hard I/O error only in the failing-disk case.
            // It is scoped to one case, so the other cases read normally.
            const plat::ScopedFileReadHook failing_disk([&](const CString&) {
                if (c.read_fails) {
                    throw CFileException(CFileException::hardIO, 5, c.path);
                }
            });
            // Presenting first clears any earlier dirty mark. If the screen is still dirty, the
            // case fails at once, because the later check could not tell whether this load
            // released a context.
            plat::window::present_now();
            if (plat::window::screen_dirty()) {
                return false;
            }
            Picture picture;
            Outcome seen = Outcome::refused;
            try {
                seen = picture.Load(c.path) ? Outcome::loads : Outcome::refused;
            } catch (const CFileException&) {
                seen = Outcome::file_exception;
            }
            // The context was taken only once the file was open; where it was, it went back.
            const bool context_taken = c.outcome != Outcome::file_exception || c.read_fails;
            // A dirty screen afterwards shows the context was released, since releasing one marks
            // the screen for presenting.
            return seen == c.outcome && plat::window::screen_dirty() == context_taken &&
                   app.GetWaitCursorCount() == 0;
        });
        EXPECT_TRUE(outcome.passed) << outcome.describe();
    }
    plat::window::install_host(nullptr);
}

// The data callback over a real file: (bytes in the file, bytes it is said to hold, the
// maxima asked for) -> what each call returns.
TEST_F(PictureTest, DataCallbackDeliversOnlyWhatRemains) {
    struct Case {
        const char* name;
        std::size_t file_bytes;
        std::uint64_t declared;
        std::vector<DWORD> asks;
        std::vector<DWORD> expected;
    };
    // For 10 bytes and asks of 4, 100 and 100, the first call gets 4, the next the 6 left, and the
    // last 0.
    const std::vector<Case> cases = {
        {"zero-length file", 0, 0, {4096, 4096}, {0, 0}},
        {"asks beyond what remains", 10, 10, {4, 100, 100}, {4, 6, 0}},
        {"exact fit", 8, 8, {8, 8}, {8, 0}},
        {"the file shrank since its length was taken", 10, 100, {4096, 4096, 4096}, {10, 0, 0}},
        {"the file grew: no more than its length", 10, 6, {4096, 4096}, {6, 0}},
    };
    for (const Case& c : cases) {
        const CString path = write("data.bin", std::vector<std::uint8_t>(c.file_bytes, 0xAB));
        CFile file(path, 0);
        // The source pairs the open file with the byte count it is said to hold. Its address
        // travels as the LPARAM from which the callback reads it back.
        Picture::DataSource source{&file, c.declared};
        std::vector<char> buffer(4096);
        for (std::size_t i = 0; i < c.asks.size(); ++i) {
            // Each call returns the number of bytes it delivered into the buffer, which is
            // compared with the table.
            EXPECT_EQ(
                Picture::GetImageData(buffer.data(), c.asks[i], reinterpret_cast<LPARAM>(&source)),
                c.expected[i])
                << c.name << " call " << i;
        }
        // Every case must end with nothing left to deliver: when the file ran short (10 of a
        // declared 100), when it held more (6 of 10 delivered), and when the asks drained it.
        EXPECT_EQ(source.nRemaining, 0u) << c.name;
    }
}

}  // namespace
