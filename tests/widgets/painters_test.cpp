// painters_test.cpp - the widgets drawn through each real display's painter: Xft and
// Xlib on an X server (a pixmap of Xvfb), cairo on an image (as on a Wayland canvas).
// The same widget in the same state must come out the same pixels on both, but for the
// anti-aliased edge of the warning sign, which cairo smooths and X does not (the pixels
// around the sign are all of the sign's).  Text is
// left out (null fonts): Xft and cairo's FreeType faces may hint a glyph apart.
// Runs inside its own X session (tests/x11/session.sh).
#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) it would meet otherwise

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/shared/code_page.h"
#include "platform/wayland/wayland_fonts.h"
#include "platform/wayland/wayland_paint.h"
#include "platform/widgets/face.h"
#include "platform/widgets/menu_items.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/pull_down.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_paint.h"

#include <X11/Xutil.h>

namespace kf::widgets {
namespace {

// A painter that hands every call to another and keeps the boxes of the triangles drawn.
class Tap final : public Painter {
public:
    explicit Tap(Painter& inner) : inner_(inner) {}
    int Px(int pad_pixels) const override { return inner_.Px(pad_pixels); }
    int TextWidth(const Font* font, const std::string& utf8) override { return inner_.TextWidth(font, utf8); }
    void Fill(const Box& box, uint32_t rgb) override { inner_.Fill(box, rgb); }
    void Text(const Font* font, const std::string& utf8, int x, int baseline, uint32_t rgb, const Box* clip) override {
        inner_.Text(font, utf8, x, baseline, rgb, clip);
    }
    void Triangle(const Box& box, uint32_t fill, uint32_t outline) override {
        triangles.push_back(box);
        inner_.Triangle(box, fill, outline);
    }
    std::vector<Box> triangles;

private:
    Painter& inner_;
};

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    std::vector<Box> triangles;
    uint32_t At(int x, int y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
};

// A widget in a state: its size as the painter measures it, and its drawing.
struct Scene {
    const char* what;
    std::function<void(Painter& measure, int* w, int* h)> layout;
    std::function<void(Painter& painter)> paint;
};

Image DrawWithCairo(const Scene& scene) {
    wayland::Fonts fonts;
    wayland::CairoPainter measure(nullptr, fonts);
    Image img;
    scene.layout(measure, &img.w, &img.h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.w, img.h);
    cairo_t* cr = cairo_create(surface);
    wayland::CairoPainter painter(cr, fonts);
    Tap tap(painter);
    scene.paint(tap);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.rgb.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    cairo_surface_destroy(surface);
    img.triangles = tap.triangles;
    return img;
}

Image DrawWithX(const x11::Connection& c, const Scene& scene) {
    x11::PaintKit kit(c);
    x11::XPainter measure(c, kit, None);
    Image img;
    scene.layout(measure, &img.w, &img.h);
    const int depth = DefaultDepth(c.dpy, DefaultScreen(c.dpy));
    Pixmap pixmap = XCreatePixmap(c.dpy, c.root, static_cast<unsigned>(img.w), static_cast<unsigned>(img.h),
                                  static_cast<unsigned>(depth));
    x11::XPainter painter(c, kit, pixmap);
    Tap tap(painter);
    scene.paint(tap);
    XImage* shot =
        XGetImage(c.dpy, pixmap, 0, 0, static_cast<unsigned>(img.w), static_cast<unsigned>(img.h), AllPlanes, ZPixmap);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.rgb.push_back(static_cast<uint32_t>(XGetPixel(shot, x, y)) & 0xFFFFFF);
    XDestroyImage(shot);
    kit.Forget(pixmap);
    XFreePixmap(c.dpy, pixmap);
    img.triangles = tap.triangles;
    return img;
}

// Within the box of a triangle, or two pixels around it: cairo's stroke of its outline
// is smoothed, and mitred past the corners.
bool InTriangle(const Image& img, int x, int y) {
    for (const Box& b : img.triangles)
        if (Box{b.x - 2, b.y - 2, b.w + 4, b.h + 4}.Contains(x, y)) return true;
    return false;
}

std::vector<PullDownItem> MenuItems() {
    const core::MenuItemView items[] = {
        {301, MIS_TEXT, "~Target Another Window"},
        {300, MIS_TEXT, "~About"},
        {0, MIS_SEPARATOR, ""},
        {SC_MOVE, MIS_TEXT | MIS_SYSCOMMAND, "~Move"},
        {SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close"},
    };
    return PullDownItems(items, std::size(items), DefaultCodePage(), {SC_MOVE, SC_CLOSE});
}

TEST(Painters, EveryWidgetComesOutTheSameOnXAndWithCairo) {
    const x11::Connection c = x11::OpenConnection();
    ASSERT_NE(c.dpy, nullptr);
    ASSERT_EQ(c.scale, 1.0) << "the session's desktop is scaled";
    PullDown menu;
    MessageBox* box = nullptr;
    const auto pulldown = [&](int lit) {
        return Scene{"the pull-down",
                     [&menu, lit](Painter& measure, int* w, int* h) {
                         menu.Layout(MenuItems(), measure, nullptr);
                         if (lit >= 0) menu.Handle(Event::Motion(2, menu.Height() * lit / 5 + 1));
                         *w = menu.Width(), *h = menu.Height();
                     },
                     [&menu](Painter& p) { menu.Paint(p); }};
    };
    const auto message_box = [&](bool own_frame, bool pressed) {
        return Scene{"the message box",
                     [&box, own_frame, pressed](Painter& measure, int* w, int* h) {
                         delete box;
                         box = new MessageBox(measure, nullptr, "Keyflick", "Choose the target.", 1024, own_frame);
                         if (pressed) box->Handle(Event::Press(box->Ok().x + 2, box->Ok().y + 2, 1));
                         *w = box->Width(), *h = box->Height();
                     },
                     [&box](Painter& p) { box->Paint(p); }};
    };
    const auto button = [](bool pressed) {
        const auto size = [](Painter&, int* w, int* h) { *w = 60, *h = 30; };
        const auto paint = [pressed](Painter& p) { ButtonFace(p, Box{0, 0, 60, 30}, nullptr, "", pressed); };
        return Scene{"a push button", size, paint};
    };
    const Scene scenes[] = {
        pulldown(-1),  pulldown(0), message_box(true, false), message_box(true, true), message_box(false, false),
        button(false), button(true)};
    int n = 0;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(std::string(scene.what) + " #" + std::to_string(n++));
        const Image x = DrawWithX(c, scene);
        const Image cairo = DrawWithCairo(scene);
        ASSERT_EQ(x.w, cairo.w);
        ASSERT_EQ(x.h, cairo.h);
        ASSERT_GT(x.w * x.h, 0);
        int differ = 0;
        for (int py = 0; py < x.h; ++py)
            for (int px = 0; px < x.w; ++px)
                if (x.At(px, py) != cairo.At(px, py) && !InTriangle(x, px, py) && differ++ < 5)
                    ADD_FAILURE() << "at " << px << "," << py << ": X " << std::hex << x.At(px, py) << ", cairo "
                                  << cairo.At(px, py);
        EXPECT_EQ(differ, 0);
    }
    delete box;
    XCloseDisplay(c.dpy);
}

}  // namespace
}  // namespace kf::widgets
