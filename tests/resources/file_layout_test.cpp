// The two built-in files, byte for byte at every field of the bitmap-array layout.
#include <iterator>

#include "resources/palette.h"
#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

// Compares the raw bytes of the built-in files 200 and 201 with tables of offsets and expected
// values. The bitmap reader is not involved, so the layout is checked independently of the code
// that decodes it. The header, palette and transparency tests run for both files, while the table
// of known pixels applies to file 200 only. Each of these tests first asserts the size of 3192
// bytes, on which the fixed offsets depend.
struct Field {
    const char* name;
    size_t offset;
    size_t size;
    uint32_t value;
};

// Gives the number that Le reads from the two letters in file order: 'B', 'A' is 0x42 | 0x41 << 8
// = 0x4142. The casts keep a signed char from spreading its sign bit.
constexpr uint32_t Type(char a, char b) { return static_cast<uint8_t>(a) | static_cast<uint8_t>(b) << 8; }

const Field kFields[] = {
    // name                          offset size value
    {"array type \"BA\"", 0, 2, Type('B', 'A')},
    {"array header size", 2, 4, 40},
    {"next entry", 6, 4, 0},
    {"display width", 10, 2, 0},
    {"display height", 12, 2, 0},
    {"mask type \"CI\"", 14, 2, Type('C', 'I')},
    {"mask header size", 16, 4, 26},
    {"mask hot spot x", 20, 2, 32},
    {"mask hot spot y", 22, 2, 32},
    {"mask bits offset", 24, 4, 120},
    {"mask info header size", 28, 4, 12},
    {"mask width", 32, 2, 64},
    {"mask height", 34, 2, 128},
    {"mask planes", 36, 2, 1},
    {"mask bits a pixel", 38, 2, 1},
    {"mask colour 0: black", 40, 3, 0x000000},
    {"mask colour 1: white", 43, 3, 0xFFFFFF},
    {"colour type \"CI\"", 46, 2, Type('C', 'I')},
    {"colour header size", 48, 4, 26},
    {"colour hot spot x", 52, 2, 32},
    {"colour hot spot y", 54, 2, 32},
    {"colour bits offset", 56, 4, 1144},
    {"colour info header size", 60, 4, 12},
    {"colour width", 64, 2, 64},
    {"colour height", 66, 2, 64},
    {"colour planes", 68, 2, 1},
    {"colour bits a pixel", 70, 2, 4},
};

// Bits at known pixels.  Rows count from the bottom of the file; the XOR mask is rows
// 0-63 of the mask, the AND mask rows 64-127.
struct Pixel {
    const char* name;
    size_t offset;
    uint8_t mask;   // the bits of this byte that belong to the pixel
    uint8_t value;  // their expected value
};

// A mask row takes 8 bytes and a colour row 32, with two pixels to a byte and the left one in the
// high half. For (35, 32) the byte is 35 / 2 = 17 in row 32, and as 35 is odd the mask is 0x0F.
// The AND bit of (40, 35) is in mask row 64 + 35, byte 40 / 8 = 5, top bit.
const Pixel kPointerPixels[] = {
    // name                                  offset                 mask  value
    {"top-left: AND 1", 120 + 8 * 127 + 0, 0x80, 0x80},
    {"top-left: XOR 0", 120 + 8 * 63 + 0, 0x80, 0x00},
    {"top-left: colour index 0", 1144 + 32 * 63 + 0, 0xF0, 0x00},
    {"hot spot (32, 32): AND 0", 120 + 8 * (64 + 32) + 4, 0x80, 0x00},
    {"hot spot (32, 32): XOR 0", 120 + 8 * 32 + 4, 0x80, 0x00},
    {"hot spot (32, 32): yellow (7)", 1144 + 32 * 32 + 16, 0xF0, 0x70},
    {"(35, 32), the square's border: red", 1144 + 32 * 32 + 17, 0x0F, 0x03},
    {"(41, 32), the right bar's centre line: white", 1144 + 32 * 32 + 20, 0x0F, 0x01},
    {"(40, 34), the right bar: blue", 1144 + 32 * 34 + 20, 0xF0, 0x20},
    {"(40, 35), the right bar's outline: black, opaque", 120 + 8 * (64 + 35) + 5, 0x80, 0x00},
};

class BuiltInFile : public ::testing::TestWithParam<uint16_t> {};

TEST_P(BuiltInFile, EveryHeaderFieldAndColourTableEntry) {
    const Bytes file = BuiltIn(GetParam());
    // BuiltIn returns an empty vector for a resource that is not found, and the unchecked indexing
    // below would then read outside it.
    ASSERT_EQ(file.size(), 3192u);
    for (const Field& f : kFields)
        EXPECT_EQ(Le(file, f.offset, f.size), f.value) << f.name << " at offset " << f.offset;
    for (size_t i = 0; i < std::size(kPalette); ++i) {
        // Entries are three bytes in the order blue, green, red, so entry 7 starts at 72 + 21 =
        // 93.
        const size_t at = 72 + 3 * i;
        EXPECT_EQ(file[at], kPalette[i].blue) << kPalette[i].name;
        EXPECT_EQ(file[at + 1], kPalette[i].green) << kPalette[i].name;
        EXPECT_EQ(file[at + 2], kPalette[i].red) << kPalette[i].name;
    }
}

TEST_P(BuiltInFile, TransparentPixelsHaveAnd1Xor0Index0) {
    // Every pixel whose AND bit is 1 must have XOR 0 and colour index 0.
    const Bytes file = BuiltIn(GetParam());
    ASSERT_EQ(file.size(), 3192u);
    int transparent = 0;
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 64; ++x) {
            const uint8_t bit = 0x80 >> (x % 8);
            if (!(file[120 + 8 * (64 + row) + x / 8] & bit)) continue;
            ++transparent;
            EXPECT_EQ(file[120 + 8 * row + x / 8] & bit, 0) << "XOR at " << x << ", " << row;
            // An even x is in the high half of the byte and needs a shift by 4; an odd x is in the
            // low half.
            EXPECT_EQ((file[1144 + 32 * row + x / 2] >> (x % 2 ? 0 : 4)) & 0xF, 0) << "index at " << x << ", " << row;
        }
    // Without a transparent pixel the loop would check nothing and still pass; the upper limit
    // rules out a picture that is wholly transparent.
    EXPECT_GT(transparent, 0) << "the background is transparent";
    EXPECT_LT(transparent, 64 * 64);
}

INSTANTIATE_TEST_SUITE_P(Resources, BuiltInFile, ::testing::Values(200, 201));

TEST(BuiltInFile, PointerPixelsAtKnownPlaces) {
    const Bytes file = BuiltIn(200);
    ASSERT_EQ(file.size(), 3192u);
    for (const Pixel& p : kPointerPixels) EXPECT_EQ(file[p.offset] & p.mask, p.value) << p.name;
}

TEST(BuiltInFile, OnlyPointers200And201AreThere) {
    ResourceData r;
    EXPECT_TRUE(FindResource(1, 200, &r));
    EXPECT_TRUE(FindResource(1, 201, &r));
    EXPECT_FALSE(FindResource(1, 202, &r));
    EXPECT_FALSE(FindResource(2, 200, &r));  // another resource type
    EXPECT_FALSE(FindResource(1, 0, &r));
}

}  // namespace
}  // namespace kf::test
