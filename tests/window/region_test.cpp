/*
 * Checks Region's union, difference and intersection on pairs of rectangles by comparing the total
 * area of the resulting rectangles; union and difference are also checked point by point on a
 * small grid.
 */
#include "platform/window/private/region.h"

#include <gtest/gtest.h>

namespace plat::window {
namespace {

// Sums the areas of the region's rectangles, so any overlap between them would be counted twice
// and miss the expected total.
long area(const Region& r) {
    long total = 0;
    for (const RECT& x : r.rects()) {
        // Each product is taken in long.
        total += static_cast<long>(x.right - x.left) * (x.bottom - x.top);
    }
    return total;
}

struct RegionCase {
    const char* name;
    RECT a;
    RECT b;
    long union_area;
    long difference_area;  // a minus b
    long intersection_area;
};

class RegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionTest, AreasOfUnionDifferenceAndIntersection) {
    const RegionCase& c = GetParam();
    Region u(c.a);
    u.add(c.b);
    EXPECT_EQ(area(u), c.union_area);
    Region d(c.a);
    d.subtract(c.b);
    EXPECT_EQ(area(d), c.difference_area);
    Region i(c.a);
    i.intersect(c.b);
    EXPECT_EQ(area(i), c.intersection_area);
    // Every point lies in the union exactly when it lies in a or b.
    for (int y = -2; y < 14; ++y) {
        for (int x = -2; x < 14; ++x) {
            const POINT p{x, y};
            EXPECT_EQ(u.contains(p), contains(c.a, p) || contains(c.b, p)) << x << "," << y;
            EXPECT_EQ(d.contains(p), contains(c.a, p) && !contains(c.b, p)) << x << "," << y;
        }
    }
}

// Worked example for Overlapping: 36 + 36 - 9 = 63 for the union, 36 - 9 = 27 for the difference,
// and a 3x3 overlap of 9. EmptySecond's b has zero width, so the union is just a's 9.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RegionTest,
    ::testing::Values(RegionCase{"Disjoint", {0, 0, 4, 4}, {6, 6, 8, 8}, 20, 16, 0},
                      RegionCase{"Overlapping", {0, 0, 6, 6}, {3, 3, 9, 9}, 63, 27, 9},
                      RegionCase{"Inside", {0, 0, 10, 10}, {2, 2, 4, 4}, 100, 96, 4},
                      RegionCase{"Covering", {2, 2, 4, 4}, {0, 0, 10, 10}, 100, 0, 4},
                      RegionCase{"EmptySecond", {0, 0, 3, 3}, {5, 5, 5, 9}, 9, 9, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace plat::window
