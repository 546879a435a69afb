#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/imgdec/private/image_writer.h"

namespace {

// Every width up to a few shuffle steps and their tails, each row held in memory of exactly its
// own length, so that a read past the row's end is a fault under the address sanitizer.
TEST(PixelConversion, RgbRowsBecomeBgrxRowsOfAnyWidth) {
    for (int width = 1; width <= 41; ++width) {
        const auto rgb = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width) * 3);
        for (int i = 0; i < width * 3; ++i) {
            rgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(width) * 4 + 4, 0xEE);
        plat::imgdec::rgb_to_bgrx(rgb.get(), bgrx.data(), width);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* in = &rgb[static_cast<std::size_t>(x) * 3];
            const std::uint8_t* out = &bgrx[static_cast<std::size_t>(x) * 4];
            ASSERT_EQ(out[0], in[2]) << "width " << width << ", pixel " << x;
            ASSERT_EQ(out[1], in[1]) << "width " << width << ", pixel " << x;
            ASSERT_EQ(out[2], in[0]) << "width " << width << ", pixel " << x;
            ASSERT_EQ(out[3], 0) << "width " << width << ", pixel " << x;
        }
        EXPECT_EQ(bgrx[static_cast<std::size_t>(width) * 4], 0xEE) << "written past the row";
    }
}

}  // namespace
