// x11_menu.cpp - the pull-down of the system menu as an X popup.
#include "platform/x11/x11_menu.h"  // first: it orders the X headers

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_text.h"

namespace kf::x11 {
namespace {

// In the pad's pixels, which the desktop's scale multiplies.
constexpr int kPadX = 16;       // blank left and right of a label
constexpr int kPadY = 4;        // blank above and below a label
constexpr int kSeparatorH = 7;  // height of a separator line's row
constexpr int kEdge = 2;        // the bevel around the items
constexpr int kMinWidth = 80;

}  // namespace

PullDown::PullDown(const Connection& c, Painter& painter, Fonts& fonts)
    : c_(c), painter_(painter), fonts_(fonts) {}

PullDown::~PullDown() { Close(); }

bool PullDown::Open(std::vector<PullDownItem> items, int x_root, int y_root) {
    Close();
    if (items.empty()) return false;
    items_ = std::move(items);
    if (font_ == nullptr) font_ = fonts_.Get(kDialogFont);
    int line = font_ != nullptr ? font_->ascent + font_->descent : c_.Px(14);
    int y = c_.Px(kEdge);
    width_ = c_.Px(kMinWidth);
    tops_.clear();
    for (const PullDownItem& item : items_) {
        tops_.push_back(y);
        y += item.separator ? c_.Px(kSeparatorH) : line + 2 * c_.Px(kPadY);
        width_ = std::max(width_, painter_.TextWidth(font_, item.label) + 2 * c_.Px(kPadX));
    }
    tops_.push_back(y);
    int height = y + c_.Px(kEdge);
    // Keep the whole menu on the screen.
    int x = std::max(0, std::min(x_root, c_.width - width_));
    int top = y_root + height <= c_.height ? y_root : std::max(0, y_root - height);

    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.save_under = True;
    attrs.background_pixel = painter_.PixelOf(Shade::Face);
    attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    xid_ = XCreateWindow(c_.dpy, c_.root, x, top, static_cast<unsigned>(width_), static_cast<unsigned>(height), 0,
                         CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attrs);
    SetWindowType(xid_);
    XClassHint class_hint{const_cast<char*>("keyflick"), const_cast<char*>("Keyflick")};
    XSetClassHint(c_.dpy, xid_, &class_hint);
    XMapRaised(c_.dpy, xid_);
    unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // The window must be viewable before it can be grabbed for.
    XSync(c_.dpy, False);
    if (XGrabPointer(c_.dpy, xid_, True, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
        Close();
        return false;
    }
    XGrabKeyboard(c_.dpy, xid_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    // The focus too, so that the keys reach the menu by either road; it goes back to
    // where it was when the menu closes.
    int revert = RevertToParent;
    XGetInputFocus(c_.dpy, &focus_before_, &revert);
    XSetInputFocus(c_.dpy, xid_, RevertToParent, CurrentTime);
    highlighted_ = -1;
    return true;
}

void PullDown::SetWindowType(::Window xid) {
    Atom type = c_.atoms._NET_WM_WINDOW_TYPE_POPUP_MENU;
    XChangeProperty(c_.dpy, xid, c_.atoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

void PullDown::Close() {
    if (xid_ == None) return;
    XUngrabPointer(c_.dpy, CurrentTime);
    XUngrabKeyboard(c_.dpy, CurrentTime);
    if (focus_before_ != None) {
        ErrorTrap trap(c_.dpy);  // the window that had it may have gone meanwhile
        XSetInputFocus(c_.dpy, focus_before_, RevertToParent, CurrentTime);
    }
    focus_before_ = None;
    painter_.Forget(xid_);
    XDestroyWindow(c_.dpy, xid_);
    XFlush(c_.dpy);
    xid_ = None;
    items_.clear();
}

int PullDown::ItemAt(int y) const {
    for (size_t i = 0; i + 1 < tops_.size(); ++i)
        if (y >= tops_[i] && y < tops_[i + 1]) return items_[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

void PullDown::Paint() {
    int height = tops_.back() + c_.Px(kEdge);
    painter_.Bevel(xid_, Box{0, 0, width_, height}, false);
    const int pad_x = c_.Px(kPadX), one = c_.Px(1);
    for (size_t i = 0; i < items_.size(); ++i) {
        const PullDownItem& item = items_[i];
        int top = tops_[i], h = tops_[i + 1] - tops_[i];
        if (item.separator) {
            painter_.Fill(xid_, Box{c_.Px(4), top + h / 2 - one, width_ - c_.Px(8), one}, painter_.PixelOf(Shade::Shadow));
            painter_.Fill(xid_, Box{c_.Px(4), top + h / 2, width_ - c_.Px(8), one}, painter_.PixelOf(Shade::Light));
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted_;
        if (lit) painter_.Fill(xid_, Box{c_.Px(3), top, width_ - c_.Px(6), h}, painter_.PixelOf(Shade::Highlight));
        Shade ink = lit ? Shade::HighlightText : Shade::Text;
        int baseline = top + c_.Px(kPadY) + (font_ ? font_->ascent : c_.Px(11));
        painter_.Text(xid_, font_, item.label, pad_x, baseline, ink);
        if (item.mnemonic >= 0 && font_ != nullptr) {
            // underline the mnemonic letter (one UTF-8 character)
            size_t end = static_cast<size_t>(item.mnemonic) + 1;
            while (end < item.label.size() && (static_cast<unsigned char>(item.label[end]) & 0xC0) == 0x80) ++end;
            int x0 = pad_x + painter_.TextWidth(font_, item.label.substr(0, static_cast<size_t>(item.mnemonic)));
            int x1 = pad_x + painter_.TextWidth(font_, item.label.substr(0, end));
            painter_.Fill(xid_, Box{x0, baseline + c_.Px(2), x1 - x0, one}, painter_.PixelOf(ink));
        }
    }
}

void PullDown::Highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    Paint();
}

PullDown::Result PullDown::Handle(const XEvent& ev, USHORT* id) {
    auto inside = [this](int x, int y) { return x >= 0 && x < width_ && y >= 0 && y < tops_.back() + c_.Px(kEdge); };
    switch (ev.type) {
    case Expose:
        if (ev.xexpose.count == 0) Paint();
        return Result::Nothing;
    case MotionNotify:
        Highlight(inside(ev.xmotion.x, ev.xmotion.y) ? ItemAt(ev.xmotion.y) : -1);
        return Result::Nothing;
    case ButtonPress:
        if (!inside(ev.xbutton.x, ev.xbutton.y)) return Result::Closed;
        return Result::Nothing;
    case ButtonRelease: {
        if (!inside(ev.xbutton.x, ev.xbutton.y)) return Result::Nothing;
        int index = ItemAt(ev.xbutton.y);
        if (index < 0) return Result::Nothing;
        *id = items_[static_cast<size_t>(index)].id;
        return Result::Chosen;
    }
    case KeyPress: {
        KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&ev.xkey), 0);
        MenuKeyResult key = MenuKey(items_, highlighted_, static_cast<uint32_t>(sym));
        switch (key.action) {
        case MenuKeyResult::Nothing: return Result::Nothing;
        case MenuKeyResult::Close: return Result::Closed;
        case MenuKeyResult::Highlight: Highlight(key.index); return Result::Nothing;
        case MenuKeyResult::Choose: *id = items_[static_cast<size_t>(key.index)].id; return Result::Chosen;
        }
        return Result::Nothing;
    }
    default: return Result::Nothing;
    }
}

}  // namespace kf::x11
