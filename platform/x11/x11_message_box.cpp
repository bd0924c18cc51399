// x11_message_box.cpp - the dialog of a message box.
#include "platform/x11/x11_message_box.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_toplevel.h"

namespace kf::x11 {
namespace {

// In the pad's pixels, which the desktop's scale multiplies.
constexpr int kMargin = 14;    // blank around the content
constexpr int kIcon = 32;      // the icon's square
constexpr int kGap = 12;       // between icon and text, and above the button
constexpr int kOkW = 80;       // the OK button
constexpr int kOkH = 26;
constexpr int kMinTextW = 160;
constexpr int kMaxTextW = 420;
constexpr int kScreenRoom = 120;  // left on the screen beside the widest text

int MaxTextWidth(const Connection& c) {
    return std::max(c.Px(kMinTextW), std::min(c.Px(kMaxTextW), c.width - c.Px(kScreenRoom)));
}

}  // namespace

BoxWindow::BoxWindow(const Connection& c, Painter& painter, Fonts& fonts, const std::string& caption,
                     const std::string& text, ::Window transient_for, bool above)
    : c_(c), painter_(painter), font_(fonts.Get(kDialogFont)) {
    lines_ = WrapText(text, MaxTextWidth(c), [this](const std::string& s) { return painter_.TextWidth(font_, s); });
    int text_w = c.Px(kMinTextW);
    for (const std::string& line : lines_) text_w = std::max(text_w, painter_.TextWidth(font_, line));
    int text_h = static_cast<int>(lines_.size()) * LineHeight();
    const int margin = c.Px(kMargin), icon = c.Px(kIcon), gap = c.Px(kGap), ok_w = c.Px(kOkW), ok_h = c.Px(kOkH);
    width_ = margin + icon + gap + text_w + margin;
    height_ = margin + std::max(icon, text_h) + gap + ok_h + margin;
    ok_ = Box{(width_ - ok_w) / 2, height_ - margin - ok_h, ok_w, ok_h};

    // Centred on the screen; the window manager may place it over its owner instead.
    XSetWindowAttributes attrs{};
    attrs.background_pixel = painter_.PixelOf(Shade::Face);
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask |
                       StructureNotifyMask;
    xid_ = XCreateWindow(c.dpy, c.root, (c.width - width_) / 2, (c.height - height_) / 2,
                         static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0, CopyFromParent,
                         InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attrs);
    SetClientProperties(c, xid_, true);
    SetTitleProperties(c, xid_, caption);
    SetSizeProperties(c, xid_, width_, height_, true);
    SetAtomsProperty(c, xid_, c.atoms._NET_WM_WINDOW_TYPE, {c.atoms._NET_WM_WINDOW_TYPE_DIALOG});
    std::vector<Atom> states{c.atoms._NET_WM_STATE_MODAL};
    if (above) states.push_back(c.atoms._NET_WM_STATE_ABOVE);
    SetAtomsProperty(c, xid_, c.atoms._NET_WM_STATE, states);
    XSetTransientForHint(c.dpy, xid_, transient_for != None ? transient_for : c.root);
    XMapRaised(c.dpy, xid_);
}

BoxWindow::~BoxWindow() {
    painter_.Forget(xid_);
    if (!gone_) XDestroyWindow(c_.dpy, xid_);
    XFlush(c_.dpy);
}

bool BoxWindow::OnOk(int x, int y) const {
    return x >= ok_.x && x < ok_.x + ok_.w && y >= ok_.y && y < ok_.y + ok_.h;
}

int BoxWindow::LineHeight() const {
    return font_ != nullptr ? font_->ascent + font_->descent + c_.Px(2) : c_.Px(16);
}

void BoxWindow::PaintIcon() {
    // a yellow warning triangle with a black exclamation mark, drawn in the pad's
    // pixels at the desktop's scale
    const Connection& c = c_;
    int x = c.Px(kMargin), y = c.Px(kMargin), icon = c.Px(kIcon), mid = x + icon / 2;
    XPoint corners[] = {{static_cast<short>(mid), static_cast<short>(y)},
                        {static_cast<short>(x + icon - 1), static_cast<short>(y + icon - c.Px(2))},
                        {static_cast<short>(x), static_cast<short>(y + icon - c.Px(2))}};
    painter_.Polygon(xid_, corners, 3, Shade::Warning, Shade::Dark);
    unsigned long ink = painter_.PixelOf(Shade::Dark);
    painter_.Fill(xid_, Box{mid - c.Px(2), y + c.Px(9), c.Px(4), c.Px(12)}, ink);
    painter_.Fill(xid_, Box{mid - c.Px(2), y + c.Px(24), c.Px(4), c.Px(4)}, ink);
}

void BoxWindow::Paint() {
    painter_.Fill(xid_, Box{0, 0, width_, height_}, painter_.PixelOf(Shade::Face));
    PaintIcon();
    int x = c_.Px(kMargin + kIcon + kGap);
    int y = c_.Px(kMargin) + (font_ != nullptr ? font_->ascent : c_.Px(12));
    for (const std::string& line : lines_) {
        painter_.Text(xid_, font_, line, x, y, Shade::Text);
        y += LineHeight();
    }
    bool down = pressed_ && over_ok_;
    painter_.Bevel(xid_, ok_, down);
    Box label = ok_;
    if (down) {
        label.x += c_.Px(1);
        label.y += c_.Px(1);
    }
    painter_.CentredText(xid_, font_, "OK", label, Shade::Text);
}

bool BoxWindow::Handle(const XEvent& ev) {
    switch (ev.type) {
    case Expose:
        if (ev.xexpose.count == 0) Paint();
        return false;
    case MapNotify: {
        // The box takes the keyboard so that Enter and Esc reach it.
        ErrorTrap trap(c_.dpy);
        XSetInputFocus(c_.dpy, xid_, RevertToParent, CurrentTime);
        return false;
    }
    case ButtonPress:
        if (ev.xbutton.button != Button1) return false;
        pressed_ = over_ok_ = OnOk(ev.xbutton.x, ev.xbutton.y);
        if (pressed_) Paint();
        return false;
    case MotionNotify:
        if (pressed_ && over_ok_ != OnOk(ev.xmotion.x, ev.xmotion.y)) {
            over_ok_ = !over_ok_;
            Paint();
        }
        return false;
    case ButtonRelease: {
        if (ev.xbutton.button != Button1 || !pressed_) return false;
        bool chosen = OnOk(ev.xbutton.x, ev.xbutton.y);
        pressed_ = over_ok_ = false;
        Paint();
        return chosen;
    }
    case KeyPress: {
        KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&ev.xkey), 0);
        return sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space;
    }
    case ClientMessage:
        return ev.xclient.message_type == c_.atoms.WM_PROTOCOLS &&
               static_cast<Atom>(ev.xclient.data.l[0]) == c_.atoms.WM_DELETE_WINDOW;
    case DestroyNotify:  // another client destroyed the box: it is dismissed
        gone_ = ev.xdestroywindow.window == xid_;
        return gone_;
    default: return false;
    }
}

}  // namespace kf::x11
