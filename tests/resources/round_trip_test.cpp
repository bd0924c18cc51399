// Text picture -> bitmap-array file -> reader gives the same pixels, transparency and
// hot spot back, at every bit depth and at widths that need row padding.
#include "resources/palette.h"
#include "resources/text_picture.h"
#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

// Checks the decoded image against the text picture, pixel by pixel.
void ExpectSamePicture(const TextPicture& pic, const BitmapImage& image) {
    // The sizes are asserted, not just expected, because the loop below indexes the image's arrays
    // by the picture's pixel count. A failed assertion leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ(image.width, pic.width);
    ASSERT_EQ(image.height, pic.height);
    EXPECT_EQ(image.hotspot_x, pic.hotspot_x);
    EXPECT_EQ(image.hotspot_y, pic.hotspot_y);
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
        const int p = pic.pixels[i];
        // A negative index marks a transparent pixel, which must read back as 0 in all four
        // channels, not as a colour with some alpha left.
        const uint32_t want = p < 0 ? 0 : Argb({kPalette[p].red, kPalette[p].green, kPalette[p].blue});
        EXPECT_EQ(image.argb[i], want) << "pixel " << i % pic.width << ", " << i / pic.width;
        // A text picture can say only opaque or transparent, so no pixel may come back as one that
        // inverts the screen.
        EXPECT_EQ(image.invert[i], 0);
    }
}

struct BuiltInCase {
    const char* text_file;
    uint16_t id;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// BuiltInCase. Failures then show the file name instead of raw bytes.
void PrintTo(const BuiltInCase& c, std::ostream* os) { *os << c.text_file; }

// The plain TESTs below reuse this name without this fixture. That works because the parameterized
// suite is registered under its prefix, as Resources/TextToFile.
class TextToFile : public ::testing::TestWithParam<BuiltInCase> {};

TEST_P(TextToFile, TheBuildEmbedsTheWrittenFileAndItReadsBack) {
    TextPicture pic;
    std::string error;
    ASSERT_TRUE(ParseTextPicture(ReadText(GetParam().text_file), &pic, &error)) << error;
    EXPECT_EQ(pic.width, 64);
    EXPECT_EQ(pic.height, 64);
    EXPECT_EQ(pic.hotspot_x, 32);
    EXPECT_EQ(pic.hotspot_y, 32);
    const Bytes file = WriteBitmapArray(ToBitmapArraySource(pic));
    // The comparison is byte for byte, so a change to the text picture or to the writer shows here
    // unless the embedded resource changes with it.
    EXPECT_EQ(file, BuiltIn(GetParam().id));

    BitmapImage image;
    ASSERT_TRUE(Read(file, &image, &error)) << error;
    ExpectSamePicture(pic, image);
}

// The suffix is built from the id because test names may not hold the dot of a file name; the
// first case ends in Resource200.
INSTANTIATE_TEST_SUITE_P(Resources, TextToFile,
                         ::testing::Values(BuiltInCase{"pointer200.txt", 200}, BuiltInCase{"icon201.txt", 201}),
                         [](const auto& info) { return "Resource" + std::to_string(info.param.id); });

TEST(TextToFile, TheSelectionPointerHasItsYellowCentreAtTheHotSpot) {
    BitmapImage image;
    std::string error;
    ASSERT_TRUE(Read(BuiltIn(200), &image, &error)) << error;
    // The hot spot counts rows from the bottom, argb from the top. With height 64 and hot spot 32
    // the row is 64 - 1 - 32 = 31.
    const int top_down_row = image.height - 1 - image.hotspot_y;
    EXPECT_EQ(image.argb[top_down_row * image.width + image.hotspot_x], 0xFFFFFF00u);
}

// Small pictures whose rows need padding: the letters cycle through every colour
// and transparency so each nibble position is exercised.
TEST(TextToFile, AnyWidthWithRowPadding) {
    const std::string letters = ".kwbrpgcydBRPGCnl";
    for (int width : {1, 2, 3, 7, 8, 9, 31, 33}) {
        for (int height : {1, 2, 5}) {
            std::string text = "hotspot 0 " + std::to_string(height - 1) + "\n";
            for (int y = 0; y < height; ++y) {
                // The steps 5 and 3 share no factor with the 17 letters, so 17 neighbours in a row
                // are all different. At x = 1, y = 2 the index is 11, the letter R.
                for (int x = 0; x < width; ++x) text += letters[(x * 5 + y * 3) % letters.size()];
                text += "\n";
            }
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            TextPicture pic;
            std::string error;
            ASSERT_TRUE(ParseTextPicture(text, &pic, &error)) << error;
            const Bytes file = WriteBitmapArray(ToBitmapArraySource(pic));
            // Rows are rounded up to whole 32-bit units. Width 9 takes 4 bytes in a mask row and,
            // with 36 bits of colour, 8 in a colour row; at height 2 the file has 120 + 16 + 16 =
            // 152 bytes.
            const size_t mask_row = (width + 31) / 32 * 4, colour_row = (width * 4 + 31) / 32 * 4;
            EXPECT_EQ(file.size(), 120 + mask_row * 2 * height + colour_row * height);
            BitmapImage image;
            ASSERT_TRUE(Read(file, &image, &error)) << error;
            ExpectSamePicture(pic, image);
        }
    }
}

TEST(SourceToFile, EveryBitDepthReadsBackItsColourTable) {
    for (int bits : {1, 4, 8}) {
        for (int width : {1, 5, 31, 32, 33, 64}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
            const BitmapArraySource s = Opaque(width, 3, bits);
            // An empty string means that the source is consistent.
            ASSERT_EQ(CheckSource(s), "");
            BitmapImage image;
            std::string error;
            ASSERT_TRUE(Read(WriteBitmapArray(s), &image, &error)) << error;
            ASSERT_EQ(image.argb.size(), s.index.size());
            for (size_t i = 0; i < s.index.size(); ++i) EXPECT_EQ(image.argb[i], Argb(s.colours[s.index[i]])) << i;
        }
    }
}

TEST(SourceToFile, InconsistentSourcesAreRefused) {
    struct Case {
        const char* name;
        void (*spoil)(BitmapArraySource*);
        const char* error;
    };
    // Each case spoils one property of a fresh, valid 4 x 4 source, and its error is only a part
    // of the message. 40000 would fit an unsigned 16-bit field, so refusing it holds the hot spot
    // to the signed range.
    const Case cases[] = {
        {"2 bits", [](BitmapArraySource* s) { s->bits = 2; }, "bits a pixel must be 1, 4 or 8"},
        {"no width", [](BitmapArraySource* s) { s->width = 0; }, "the picture must be"},
        {"short colour table", [](BitmapArraySource* s) { s->colours.pop_back(); }, "2^bits entries"},
        {"missing mask bit", [](BitmapArraySource* s) { s->and_mask.pop_back(); }, "both mask bits"},
        {"hot spot too far", [](BitmapArraySource* s) { s->hotspot_x = 40000; }, "16 bits"},
    };
    for (const Case& c : cases) {
        BitmapArraySource s = Opaque(4, 4, 4);
        c.spoil(&s);
        EXPECT_NE(CheckSource(s).find(c.error), std::string::npos) << c.name << ": " << CheckSource(s);
    }
}

}  // namespace
}  // namespace kf::test
