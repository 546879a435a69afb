// The sample show that the build places beside the programs: it verifies, and holds pictures of
// every format at sizes below, at and above the screen's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/decoded.h"
#include "tests/tools/tool_runner.h"

namespace {

// Reads the whole file as bytes. If the file cannot be opened, the stream is already failed, both
// iterators meet at once, and the vector comes back empty.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleShow, VerifiesWithItsTitleAndEverySlide) {
    const std::filesystem::path show = SAMPLE_SHOW_FOLDER;
    // Runs the tool's check with JSON output from inside the sample show's folder, so the tool
    // checks the show found there.
    const auto run = tools_test::run_list_tool({"check", "--json"}, show);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // rfind with position 0 can only match at offset 0, so this passes only when the output starts
    // with ok true followed by the title, in that key order.
    EXPECT_EQ(run.out.rfind("{\"ok\":true,\"title\":\"Harbour Walk\"", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("\"missing\""), std::string::npos);
    EXPECT_EQ(run.out.find("\"size-mismatch\""), std::string::npos);
}

TEST(SampleShow, PicturesDecodeAtTheirSizes) {
    struct Case {
        const char* name;
        scenegen::Image (*decode)(std::span<const std::uint8_t>);
        int width_px;
        int height_px;
    };
    // Each entry pairs a file with the decoder for its format and the size it must decode to.
    const Case cases[] = {
        {"harbour.jpg", tools_test::decode_jpeg, 640, 480},
        {"hills.png", tools_test::decode_png, 240, 320},
        {"boats.gif", tools_test::decode_gif, 160, 120},
        {"sunset.webp", tools_test::decode_webp, 1600, 1200},
        {"meadow.jpg", tools_test::decode_jpeg, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file =
            read_bytes(std::filesystem::path(SAMPLE_SHOW_FOLDER) / c.name);
        const scenegen::Image image = c.decode(file);
        EXPECT_EQ(image.width_px, c.width_px);
        EXPECT_EQ(image.height_px, c.height_px);
    }
    const std::vector<std::uint8_t> bmp =
        read_bytes(std::filesystem::path(SAMPLE_SHOW_FOLDER) / "evening.bmp");
    // 54 bytes covers the 14-byte BMP file header and the 40-byte info header, so the byte reads
    // below stay in range.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    // Width and height are little-endian at offsets 18 and 22, and only their low two bytes are
    // read. For example, 0x40 then 0x01 gives 0x0140 = 320.
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 320);
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 240);
}

}  // namespace
