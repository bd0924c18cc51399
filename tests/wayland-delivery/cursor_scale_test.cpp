// A cursor's picture at an output's scale: each pixel a square, nothing blended.
#include "platform/wayland/wayland_cursor_scale.h"

#include <gtest/gtest.h>

namespace kf::wayland {
namespace {

TEST(PixelsAtScale, EveryPixelBecomesASquareOfItself) {
    const std::vector<uint32_t> two_by_two = {1, 2, 3, 4};
    EXPECT_EQ(PixelsAtScale(two_by_two, 2, 2, 1), two_by_two);
    EXPECT_EQ(PixelsAtScale(two_by_two, 2, 2, 2),
              (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
    // a row of three at scale 3: nine columns, three rows
    const std::vector<uint32_t> row = PixelsAtScale({7, 8, 9}, 3, 1, 3);
    ASSERT_EQ(row.size(), 27u);
    for (size_t y = 0; y < 3; ++y)
        EXPECT_EQ(std::vector<uint32_t>(row.begin() + 9 * y, row.begin() + 9 * y + 9),
                  (std::vector<uint32_t>{7, 7, 7, 8, 8, 8, 9, 9, 9}));
    // a picture that is not w x h, or no scale, gives nothing to show
    EXPECT_TRUE(PixelsAtScale(two_by_two, 3, 2, 2).empty());
    EXPECT_TRUE(PixelsAtScale(two_by_two, 2, 2, 0).empty());
    EXPECT_TRUE(PixelsAtScale({}, 0, 0, 2).empty());
}

}  // namespace
}  // namespace kf::wayland
