#include "platform/imgdec/private/fresh_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeBytes {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

// A bitmap's memory as the pixel buffers get it: from the allocator, which keeps its own words
// in front of a large block and so brings the block's first page in at once.
TEST(FreshRows, ABitmapJustAllocatedIsFreshUntilItsRowsAreWritten) {
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    constexpr std::ptrdiff_t kStep = std::ptrdiff_t{kWidth} * 4;
    const std::unique_ptr<std::uint8_t, FreeBytes> memory(
        static_cast<std::uint8_t*>(std::malloc(kStep * kHeight)));
    ASSERT_NE(memory, nullptr);
    std::uint8_t* const top = memory.get();
    std::uint8_t* const bottom_up = top + kStep * (kHeight - 1);

    EXPECT_TRUE(plat::imgdec::rows_are_fresh(top, kStep, kHeight));
    EXPECT_TRUE(plat::imgdec::rows_are_fresh(bottom_up, -kStep, kHeight));

    std::memset(top, 0x5A, static_cast<std::size_t>(kStep) * kHeight);
    EXPECT_FALSE(plat::imgdec::rows_are_fresh(top, kStep, kHeight));
    EXPECT_FALSE(plat::imgdec::rows_are_fresh(bottom_up, -kStep, kHeight));
    EXPECT_FALSE(plat::imgdec::rows_are_fresh(nullptr, kStep, kHeight));
}

}  // namespace
