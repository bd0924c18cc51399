// display_fonts_test.cpp - the font texts of the button grid on a real X server
// (run inside session.sh, whose Xvfb has 96 dots per inch): every one opens a font of
// the kind its face names, at its size in points, without a word on standard error;
// the resources replace a face's pattern or the DPI; a face that no installed font
// answers is said once.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_settings.h"

namespace kf::x11 {
namespace {

class FontsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { c_ = new Connection(OpenConnection()); }
    static void TearDownTestSuite() {
        XCloseDisplay(c_->dpy);
        delete c_;
    }
    static Connection* c_;
};
Connection* FontsTest::c_ = nullptr;

double PixelSize(XftFont* font) {
    double size = 0;
    FcPatternGetDouble(font->pattern, FC_PIXEL_SIZE, 0, &size);
    return size;
}

std::string Family(XftFont* font) {
    FcChar8* family = nullptr;
    FcPatternGetString(font->pattern, FC_FAMILY, 0, &family);
    return family != nullptr ? reinterpret_cast<const char*>(family) : "";
}

// Some monospaced fonts (Noto Sans Mono) do not say so in their spacing: their name does.
bool Monospaced(XftFont* font) {
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font->pattern, FC_SPACING, 0, &spacing);
    return spacing >= FC_MONO || Family(font).find("Mono") != std::string::npos;
}

TEST_F(FontsTest, EveryFontOfTheGridOpensAtItsSizeAndOfItsKindWithoutAWord) {
    struct Case {
        const char* text;
        double pixels;  // points * 96 / 72
        bool mono;
    };
    const Case cases[] = {
        // font text                pixels  monospaced
        {"8.Helv", 32.0 / 3, false},
        {"8.Courier", 32.0 / 3, true},
        {"10.Courier", 40.0 / 3, true},
        {"10.System Monospaced", 40.0 / 3, true},
        {"12.System Monospaced", 16, true},
        {"14.Helv", 56.0 / 3, false},
        {"18.Helv", 24, false},
        {"24.Helv", 32, false},
        {"12.System Proportional", 16, false},
        {"", 16, false},  // none set: the default
    };
    Settings none(static_cast<const char*>(nullptr));
    Fonts fonts(*c_, none);
    EXPECT_DOUBLE_EQ(fonts.Dpi(), 96);
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        XftFont* font = Fonts::XftOf(fonts.Get(c.text));
        ASSERT_NE(font, nullptr) << c.text;
        EXPECT_NEAR(PixelSize(font), c.pixels, 0.01) << c.text;
        EXPECT_EQ(Monospaced(font), c.mono) << c.text << ": " << Family(font);
        EXPECT_EQ(Fonts::XftOf(fonts.Get(c.text)), font) << c.text << " is opened once";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FontsTest, ResourcesReplaceAFacesPatternAndTheDpi) {
    Settings settings("Keyflick.face.Courier: DejaVu Sans Mono\nXft.dpi: 144\n");
    Fonts fonts(*c_, settings);
    XftFont* font = Fonts::XftOf(fonts.Get("10.Courier"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Family(font), "DejaVu Sans Mono");
    EXPECT_NEAR(PixelSize(font), 20, 0.01);  // 10 points at 144 dots per inch
}

TEST_F(FontsTest, AFaceThatNoFontAnswersIsSaidOnceWithTheResourceToSet) {
    Settings settings("Keyflick.face.Helv: No Such Family Anywhere\n");
    Fonts fonts(*c_, settings);
    testing::internal::CaptureStderr();
    EXPECT_NE(fonts.Get("8.Helv"), nullptr);   // still a font, so that labels show
    EXPECT_NE(fonts.Get("14.Helv"), nullptr);  // another size of the same face
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"8.Helv\""), std::string::npos) << err;
    EXPECT_NE(err.find("Keyflick.face.Helv"), std::string::npos) << err;
    EXPECT_EQ(err.find("14.Helv"), std::string::npos) << "said twice: " << err;
    size_t lines = 0;
    for (char ch : err) lines += ch == '\n';
    EXPECT_EQ(lines, 1u) << err;
}

}  // namespace
}  // namespace kf::x11
