// Premultiplied pixels for the X cursor, and the icon shrunk for the window manager
// and the installed icons.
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

TEST(CursorPixels, ColourChannelsScaleWithAlphaAndInvertedPixelsShowBlack) {
    const BitmapImage image = Image(4, 1, {0xFFFF8000u, 0x00FFFFFFu, 0x80FF0080u, 0x00000000u}, {0, 0, 0, 1});
    EXPECT_EQ(CursorPixels(image), (std::vector<uint32_t>{0xFFFF8000u, 0, 0x80800040u, 0xFF000000u}));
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
