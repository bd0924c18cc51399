// Truncated and inconsistent files are refused with a one-line reason; the variants
// that other tools write are read like the original.
#include <functional>

#include "tests/resources/bitmap_fixture.h"

namespace kf::test {
namespace {

using Spoil = std::function<void(Bytes*)>;

// The values are captured by copy because the closure is kept in a table and runs long after this
// call has returned. PutLe writes through at(), so an offset beyond the file throws instead of
// writing outside it. Set(6, 4, 20) stores the bytes 20, 0, 0, 0 at offsets 6 to 9.
Spoil Set(size_t at, size_t size, uint32_t value) {
    return [=](Bytes* f) { PutLe(f, at, size, value); };
}
Spoil Cut(size_t size) {
    return [=](Bytes* f) { f->resize(size); };
}

// One way to spoil a good file and the message it must lead to. As the text is compared as a
// substring, an entry may give just the part that matters, such as "the file is 13 bytes".
struct Corruption {
    const char* name;
    Spoil spoil;
    const char* error;  // a part of the expected message
};

// Offsets in pointer 200: array header 0, mask header 14, colour header 46, colour
// table 72, mask bits 120, colour bits 1144.
const Corruption kCorruptions[] = {
    {"empty file", Cut(0), "the file is 0 bytes, too short for the array header"},
    {"13 bytes", Cut(13), "the file is 13 bytes"},
    {"not BA", Set(0, 2, 'B' | 'M' << 8), "it begins with \"BM\", not \"BA\""},
    {"array header size 41", Set(2, 4, 41), "array header size is 41, neither 40 nor the file size"},
    {"next entry past the end", Set(6, 4, 3190), "the next array entry (offset 3190) is not inside the file"},
    {"next entry in the header", Set(6, 4, 20), "the next array entry (offset 20)"},
    {"cut in the mask header", Cut(30), "the file ends inside the mask header"},
    {"mask type BM", Set(14, 2, 'B' | 'M' << 8), "mask header type is \"BM\""},
    {"mask type unprintable", Set(14, 2, 0x0A00), "mask header type is \"??\""},
    {"mask header size 27", Set(16, 4, 27), "mask header size is 27, neither 26 nor the file size"},
    {"OS/2 2.x info header", Set(28, 4, 64), "mask info header size is 64, not 12"},
    {"mask 0 wide", Set(32, 2, 0), "mask is 0 x 128 pixels"},
    {"mask 0 high", Set(34, 2, 0), "mask is 64 x 0 pixels"},
    {"mask odd height", Set(34, 2, 127), "mask height 127 is odd"},
    {"mask 2 planes", Set(36, 2, 2), "mask has 2 planes, not 1"},
    {"mask 4 bits", Set(38, 2, 4), "mask has 4 bits a pixel, not 1"},
    {"cut in the mask colours", Cut(44), "the file ends inside the mask colour table"},
    {"mask bits past the end", Set(24, 4, 3000),
     "mask bits (1024 bytes at offset 3000) do not fit in the 3192-byte file"},
    {"mask bits offset wraps", Set(24, 4, 0xFFFFFFFF), "mask bits (1024 bytes at offset 4294967295)"},
    {"mask far too high", Set(34, 2, 1024), "colour image is 64 x 64 but the mask is 64 x 1024"},
    {"icon mask far too high",
     [](Bytes* f) {
         // With type "IC" the mask is the whole picture, so there is no colour image whose size
         // could contradict the height, as there is in the entry before. The height is caught by
         // the room it needs instead: 1024 rows of 8 bytes are 8192 bytes, far more than the file
         // has after offset 120.
         PutLe(f, 14, 2, 'I' | 'C' << 8);
         PutLe(f, 34, 2, 1024);
     },
     "mask bits (8192 bytes at offset 120) do not fit"},
    {"cut in the colour header", Cut(60), "the file ends inside the colour header"},
    {"cut in the colour table", Cut(119), "the file ends inside the colour table of 16 entries"},
    {"cut in the mask bits", Cut(1000), "mask bits (1024 bytes at offset 120) do not fit in the 1000-byte file"},
    {"colour type IC", Set(46, 2, 'I' | 'C' << 8), "colour header type is \"IC\", not \"CI\" or \"CP\""},
    {"colour header size 0", Set(48, 4, 0), "colour header size is 0"},
    {"colour info header 40", Set(60, 4, 40), "colour info header size is 40, not 12"},
    {"colour 63 wide", Set(64, 2, 63), "colour image is 63 x 64 but the mask is 64 x 128"},
    {"colour 32 high", Set(66, 2, 32), "colour image is 64 x 32 but the mask is 64 x 128"},
    {"colour 0 planes", Set(68, 2, 0), "colour has 0 planes, not 1"},
    {"colour 24 bits", Set(70, 2, 24), "colour image has 24 bits a pixel, not 1, 4 or 8"},
    {"colour 0 bits", Set(70, 2, 0), "colour image has 0 bits a pixel"},
    {"8 bits: no room for the rows", Set(70, 2, 8), "colour bits (4096 bytes at offset 1144) do not fit"},
    {"colour bits one late", Set(56, 4, 1145), "colour bits (2048 bytes at offset 1145) do not fit"},
    {"last byte missing", Cut(3191), "colour bits (2048 bytes at offset 1144) do not fit in the 3191-byte file"},
    {"hot spot right of the image", Set(20, 2, 64), "hot spot (64, 32) lies outside the 64 x 64 image"},
    {"hot spot below the image", Set(22, 2, 0xFFFF), "hot spot (32, -1) lies outside"},
};

// Besides the expected reason, each message must carry the common prefix and stay on one line.
// Coordinates of the hot spot are signed 16-bit values, which is why 0xFFFF in the table is
// reported as -1.
TEST(CorruptFile, EachCorruptionIsRefusedWithItsReason) {
    for (const Corruption& c : kCorruptions) {
        // A fresh copy for each entry, since spoil changes the file in place and the damage would
        // otherwise add up.
        Bytes file = BuiltIn(200);
        c.spoil(&file);
        BitmapImage image;
        std::string error;
        EXPECT_FALSE(Read(file, &image, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("not a valid pointer or icon file: ", 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

// The file has no spare bytes at its end: 1024 bytes of mask from offset 120 reach 1144, and 64
// colour rows of 32 bytes reach 3192, the full size. Every shorter length therefore lacks
// something the reader needs, down to the loop's last size of 3191.
TEST(CorruptFile, EveryTruncationIsRefused) {
    const Bytes whole = BuiltIn(200);
    for (size_t size = 0; size < whole.size(); ++size) {
        // An exact-size copy, so that a read past the end shows under ASan.
        const Bytes cut(whole.begin(), whole.begin() + size);
        BitmapImage image;
        std::string error;
        ASSERT_FALSE(Read(cut, &image, &error)) << size << " bytes";
        ASSERT_FALSE(error.empty()) << size << " bytes";
    }
}

TEST(CorruptFile, TheColourTableMustBeWhole) {
    Bytes file = WriteBitmapArray(Opaque(1, 1, 8));  // 256 entries from offset 72
    // Keeps 255 of the 256 three-byte entries. The single pixel needs only the first colour, yet
    // the file is refused, so the table is checked as a whole and not by the entries in use.
    file.resize(72 + 3 * 255);
    BitmapImage image;
    std::string error;
    EXPECT_FALSE(Read(file, &image, &error));
    EXPECT_NE(error.find("the file ends inside the colour table of 256 entries"), std::string::npos) << error;
}

// What other tools write, and what is read all the same.
const std::pair<const char*, Spoil> kVariants[] = {
    {"array header size = file size", Set(2, 4, 3192)},
    {"mask header size = file size", Set(16, 4, 3192)},
    {"colour header size = file size", Set(48, 4, 3192)},
    {"meant for a 640 x 480 display",
     [](Bytes* f) {
         PutLe(f, 10, 2, 640);
         PutLe(f, 12, 2, 480);
     }},
    {"a next entry inside the file (only the first is read)", Set(6, 4, 1144)},
    {"colour pointer \"CP\"",
     [](Bytes* f) {
         // The type stands in both the mask header and the colour header, and both are changed so
         // that they agree.
         PutLe(f, 14, 2, 'C' | 'P' << 8);
         PutLe(f, 46, 2, 'C' | 'P' << 8);
     }},
    {"the colour header's own hot spot (not used)", Set(52, 2, 7)},
    {"bytes after the image", [](Bytes* f) { f->resize(f->size() + 100, 0xEE); }},
};

// Each variant must give the same pixels as the untouched file, not merely be accepted. The hot
// spot is compared with 32 directly; in the variant that puts 7 at offset 52 this shows that the
// mask header's hot spot is the one used.
TEST(CorruptFile, VariantsOfOtherToolsAreRead) {
    BitmapImage original;
    std::string error;
    // The pixels read here are the reference for all variants, so the test stops if the untouched
    // file cannot be read.
    ASSERT_TRUE(Read(BuiltIn(200), &original, &error)) << error;
    for (const auto& [name, spoil] : kVariants) {
        Bytes file = BuiltIn(200);
        spoil(&file);
        BitmapImage image;
        EXPECT_TRUE(Read(file, &image, &error)) << name << ": " << error;
        EXPECT_EQ(image.argb, original.argb) << name;
        EXPECT_EQ(image.hotspot_x, 32) << name;
        EXPECT_EQ(image.hotspot_y, 32) << name;
    }
}

}  // namespace
}  // namespace kf::test
