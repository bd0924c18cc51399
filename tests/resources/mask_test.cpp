// The four AND/XOR combinations, for colour images at every bit depth and for the
// monochrome types whose mask is the whole picture.
#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

struct Combination {
    const char* name;
    uint8_t and_bit, xor_bit;
    bool colour_shown;  // the colour image's pixel shows
    uint32_t argb;      // else this
    uint8_t invert;
};

const Combination kCombinations[] = {
    // name                  AND XOR colour argb         invert
    {"AND 0 XOR 0: colour", 0, 0, true, 0, 0},
    {"AND 0 XOR 1: white", 0, 1, false, 0xFFFFFFFFu, 0},
    {"AND 1 XOR 0: transparent", 1, 0, false, 0, 0},
    {"AND 1 XOR 1: inverted", 1, 1, false, 0, 1},
};

TEST(MaskCombinations, ColourImages) {
    for (const char* type : {"CI", "CP"}) {
        for (int bits : {1, 4, 8}) {
            // One row of the four combinations, repeated over 37 pixels so that they
            // fall at every bit position of the padded mask rows.
            BitmapArraySource s = Opaque(37, 2, bits);
            s.type[0] = type[0];
            s.type[1] = type[1];
            for (size_t i = 0; i < s.index.size(); ++i) {
                s.and_mask[i] = kCombinations[i % 4].and_bit;
                s.xor_mask[i] = kCombinations[i % 4].xor_bit;
            }
            BitmapImage image;
            std::string error;
            ASSERT_TRUE(Read(WriteBitmapArray(s), &image, &error)) << error;
            for (size_t i = 0; i < s.index.size(); ++i) {
                const Combination& c = kCombinations[i % 4];
                const uint32_t want = c.colour_shown ? Argb(s.colours[s.index[i]]) : c.argb;
                EXPECT_EQ(image.argb[i], want) << type << " " << bits << " bits, pixel " << i << ": " << c.name;
                EXPECT_EQ(image.invert[i], c.invert) << type << " " << bits << " bits, pixel " << i << ": " << c.name;
            }
        }
    }
}

// A monochrome file: the array header, the one mask header, its colour table, the bits.
Bytes MonoFile(const char* type, int width, int height, const std::vector<uint8_t>& and_bits,
               const std::vector<uint8_t>& xor_bits) {
    const size_t row = (width + 31) / 32 * 4;
    Bytes f(46 + row * 2 * height, 0);
    f[0] = 'B', f[1] = 'A';
    PutLe(&f, 2, 4, 40);
    f[14] = type[0], f[15] = type[1];
    PutLe(&f, 16, 4, 26);
    PutLe(&f, 24, 4, 46);
    PutLe(&f, 28, 4, 12);
    PutLe(&f, 32, 2, width);
    PutLe(&f, 34, 2, 2 * height);
    PutLe(&f, 36, 2, 1);
    PutLe(&f, 38, 2, 1);
    f[43] = f[44] = f[45] = 0xFF;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const int file_row = height - 1 - y;
            if (xor_bits[i]) f[46 + row * file_row + x / 8] |= 0x80 >> (x % 8);
            if (and_bits[i]) f[46 + row * (file_row + height) + x / 8] |= 0x80 >> (x % 8);
        }
    return f;
}

TEST(MaskCombinations, MonochromeImagesShowBlackWhereTheColourWouldBe) {
    for (const char* type : {"IC", "PT"}) {
        std::vector<uint8_t> and_bits, xor_bits;
        for (int i = 0; i < 9 * 3; ++i) {
            and_bits.push_back(kCombinations[i % 4].and_bit);
            xor_bits.push_back(kCombinations[i % 4].xor_bit);
        }
        BitmapImage image;
        std::string error;
        ASSERT_TRUE(Read(MonoFile(type, 9, 3, and_bits, xor_bits), &image, &error)) << error;
        ASSERT_EQ(image.width, 9);
        ASSERT_EQ(image.height, 3);
        for (size_t i = 0; i < and_bits.size(); ++i) {
            const Combination& c = kCombinations[i % 4];
            EXPECT_EQ(image.argb[i], c.colour_shown ? 0xFF000000u : c.argb) << type << " pixel " << i << ": " << c.name;
            EXPECT_EQ(image.invert[i], c.invert) << type << " pixel " << i << ": " << c.name;
        }
    }
}

}  // namespace
}  // namespace kf::test
