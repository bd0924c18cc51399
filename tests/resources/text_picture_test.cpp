// The text pictures: what is read from them, and the line each mistake is reported on.
#include "resources/text_picture.h"
#include "resources/palette.h"
#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

TEST(TextPicture, CommentsHotSpotRowsAndLineEnds) {
    TextPicture pic;
    std::string error;
    // The input mixes both line ends, a blank line, a comment between two rows and trailing
    // spaces. The spaces must not widen the second row, or it would no longer match the three
    // pixels of the first.
    ASSERT_TRUE(ParseTextPicture("# a comment\r\n\nhotspot 2 0\r\nkw.\r\n# between rows\n.lC   \n", &pic, &error))
        << error;
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(pic.height, 2);
    EXPECT_EQ(pic.hotspot_x, 2);
    EXPECT_EQ(pic.hotspot_y, 0);
    // Pixels are stored row by row from the top as palette indices, with -1 for the transparent
    // letter.
    EXPECT_EQ(pic.pixels, (std::vector<int>{0, 1, -1, -1, 15, 13}));
}

TEST(TextPicture, EveryPaletteLetterIsDistinctAndFound) {
    for (size_t i = 0; i < std::size(kPalette); ++i) {
        // If two entries shared a letter, the lookup could return only one of their indices and
        // the other entry would fail here.
        EXPECT_EQ(PaletteIndexOf(kPalette[i].letter), static_cast<int>(i)) << kPalette[i].name;
        EXPECT_NE(kPalette[i].letter, kTransparentLetter);
    }
    EXPECT_EQ(PaletteIndexOf('x'), -1);
}

TEST(TextPicture, TransparentPixelsBecomeAnd1Xor0Index0) {
    TextPicture pic;
    std::string error;
    ASSERT_TRUE(ParseTextPicture("hotspot 0 0\n.y\n", &pic, &error)) << error;
    const BitmapArraySource s = ToBitmapArraySource(pic);
    EXPECT_EQ(s.bits, 4);
    EXPECT_EQ(s.colours.size(), 16u);
    // The transparent pixel and black both have index 0, so only the AND bit tells them apart.
    EXPECT_EQ(s.index, (std::vector<uint8_t>{0, 7}));
    EXPECT_EQ(s.and_mask, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(s.xor_mask, (std::vector<uint8_t>{0, 0}));
}

TEST(TextPicture, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1: the file has no picture rows"},
        {"# only a comment\nhotspot 0 0\n", "line 1: the file has no picture rows"},
        {"kk\nkk\n", "line 1: the file has no \"hotspot X Y\" line"},
        {"hotspot 0 0\nkk\nk\n", "line 3: the row is 1 pixels wide, the first row 2"},
        {"hotspot 0 0\nkk\nkx\n", "line 3: column 2: 'x' names no colour"},
        {"hotspot 0 0\nk k\n", "line 2: column 2: byte 32 names no colour"},
        {"hotspot 0 0\nhotspot 1 1\nk\n", "line 2: a second \"hotspot\" line"},
        {"hotspot 1\nk\n", "line 1: write the hot spot as \"hotspot X Y\""},
        {"hotspot 1 2 3\nk\n", "line 1: write the hot spot as \"hotspot X Y\""},
        {"\nhotspot 2 0\nkk\n", "line 2: the hot spot lies outside the 2 x 1 picture"},
        {"hotspot 0 -1\nk\n", "line 1: the hot spot lies outside"},
    };
    for (const Case& c : cases) {
        TextPicture pic;
        std::string error;
        EXPECT_FALSE(ParseTextPicture(c.text, &pic, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the last case leaves out the end of its message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(TextPicture, AHugePictureIsRefusedEarly) {
    // One pixel over the limit, in a single row, so the width alone must cause the refusal.
    std::string text = "hotspot 0 0\n" + std::string(1025, 'k') + "\n";
    TextPicture pic;
    std::string error;
    EXPECT_FALSE(ParseTextPicture(text, &pic, &error));
    EXPECT_EQ(error, "line 2: the picture is larger than 1024 pixels a side");
}

}  // namespace
}  // namespace kf::test
