// The pixels and hot spot of the X cursor, the _NET_WM_ICON data, and the icon shrunk
// for the installed icons.
#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

BitmapImage Image(int width, int height, std::vector<uint32_t> argb, std::vector<uint8_t> invert = {}) {
    BitmapImage image;
    image.width = width;
    image.height = height;
    image.argb = std::move(argb);
    image.invert = invert.empty() ? std::vector<uint8_t>(image.argb.size(), 0) : std::move(invert);
    return image;
}

TEST(CursorImage, PremultipliesAlphaAndShowsInvertedPixelsBlack) {
    const BitmapImage image =
        Image(5, 1, {0xFFFF8000u, 0x80FF0000u, 0x80FF0080u, 0x00FFFFFFu, 0x00000000u}, {0, 0, 0, 0, 1});
    EXPECT_EQ(CursorPixels(image),
              (std::vector<uint32_t>{0xFFFF8000u, 0x80800000u, 0x80800040u, 0x00000000u, 0xFF000000u}));
}

TEST(CursorImage, HotSpotCountsFromTheTop) {
    struct Case {
        int hot_x, hot_y, x, y;
    };
    const Case cases[] = {
        // file x, file y (from the bottom) -> cursor x, cursor y (from the top)
        {32, 32, 32, 31},  // the centre of a 64 x 64 pointer
        {0, 0, 0, 63},
        {63, 63, 63, 0},
        {70, -3, 63, 63},  // outside the picture: the nearest pixel
    };
    for (const Case& c : cases) {
        BitmapImage image = Image(64, 64, std::vector<uint32_t>(64 * 64, 0));
        image.hotspot_x = c.hot_x;
        image.hotspot_y = c.hot_y;
        int x = -1, y = -1;
        CursorHotSpot(image, &x, &y);
        EXPECT_EQ(x, c.x) << c.hot_x << "," << c.hot_y;
        EXPECT_EQ(y, c.y) << c.hot_x << "," << c.hot_y;
    }
}

TEST(IconImage, IsWidthHeightThenOneLongAPixel) {
    const BitmapImage image = Image(2, 2, {0xFF112233u, 0x00000000u, 0x80FFFFFFu, 0xFF000000u});
    EXPECT_EQ(IconProperty(image), (std::vector<long>{2, 2, 0xFF112233L, 0, 0x80FFFFFFL, 0xFF000000L}));
    BitmapImage broken = image;
    broken.argb.pop_back();
    EXPECT_TRUE(IconProperty(broken).empty());
}

TEST(Scale, AreaAverageWeightsColoursByAlpha) {
    // Two opaque pixels and two transparent ones make one half-transparent pixel of
    // their average colour: the transparent ones add no black.
    const BitmapImage image = Image(2, 2, {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0x00000000u});
    const BitmapImage one = ScaleImage(image, 1, 1);
    ASSERT_EQ(one.argb.size(), 1u);
    EXPECT_EQ(one.argb[0], 0x80800080u);
}

TEST(Scale, InvertedWhereMoreThanHalfWas) {
    const BitmapImage image = Image(4, 1, {0, 0, 0, 0xFFFFFFFFu}, {1, 1, 0, 0});
    const BitmapImage half = ScaleImage(image, 2, 1);
    EXPECT_EQ(half.invert, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(half.argb, (std::vector<uint32_t>{0, 0x80FFFFFFu}));
}

TEST(Scale, TheIconShrunkKeepsItsClearCornersAndOpaqueMiddle) {
    BitmapImage icon;
    std::string error;
    ASSERT_TRUE(Read(BuiltIn(201), &icon, &error)) << error;
    for (int size : {16, 32, 48}) {
        const BitmapImage small = ScaleImage(icon, size, size);
        ASSERT_EQ(small.width, size);
        ASSERT_EQ(small.argb.size(), static_cast<size_t>(size * size));
        // The rounded corners of the pad leave the corner pixels mostly clear.
        EXPECT_LT(small.argb[0] >> 24, 0x40u) << size;
        EXPECT_LT(small.argb[size * size - 1] >> 24, 0x40u) << size;
        EXPECT_EQ(small.argb[(size / 2) * size + size / 2] >> 24, 0xFFu) << size;  // the middle
        EXPECT_EQ(small.hotspot_x, size / 2);
        EXPECT_EQ(small.hotspot_y, size / 2);
    }
}

TEST(Scale, IntegerEnlargementRepeatsEachPixel) {
    const BitmapImage image = Image(2, 1, {0xFF112233u, 0x00000000u});
    const BitmapImage big = ScaleImage(image, 6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(big.argb[y * 6 + x], x < 3 ? 0xFF112233u : 0u) << x << ", " << y;
}

}  // namespace
}  // namespace kf::test
