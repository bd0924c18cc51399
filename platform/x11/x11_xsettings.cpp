// x11_xsettings.cpp - reads the desktop's XSETTINGS (the freedesktop.org XSETTINGS
// protocol): the owner of selection _XSETTINGS_S<screen> keeps every
// setting in its _XSETTINGS_SETTINGS property, a byte-order mark, a serial, and a list
// of typed entries.  Only the two integers of double clicks are wanted here.
#include <X11/Xatom.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_settings.h"

namespace kf::x11 {
namespace {

// A bounds-checked reader of the property's bytes.
class Reader {
public:
    Reader(const unsigned char* data, size_t size, bool big_endian) : p_(data), end_(data + size), big_(big_endian) {}
    bool Skip(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) return false;
        p_ += n;
        return true;
    }
    bool Card8(uint32_t* v) { return Card(1, v); }
    bool Card16(uint32_t* v) { return Card(2, v); }
    bool Card32(uint32_t* v) { return Card(4, v); }
    bool Bytes(size_t n, std::string* out) {
        if (static_cast<size_t>(end_ - p_) < n) return false;
        out->assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }

private:
    bool Card(int n, uint32_t* v) {
        if (end_ - p_ < n) return false;
        uint32_t r = 0;
        for (int i = 0; i < n; ++i) r |= static_cast<uint32_t>(p_[big_ ? n - 1 - i : i]) << (8 * i);
        p_ += n;
        *v = r;
        return true;
    }
    const unsigned char* p_;
    const unsigned char* end_;
    bool big_;
};

constexpr size_t Pad4(size_t n) { return (n + 3) & ~size_t{3}; }

enum : uint8_t { kInteger = 0, kString = 1, kColor = 2 };

}  // namespace

DesktopSettings ParseXSettings(const unsigned char* data, size_t size) {
    DesktopSettings result;
    DesktopSettings* out = &result;
    if (size < 12) return result;
    Reader r(data, size, data[0] != 0);  // 0 = LSBFirst, 1 = MSBFirst
    uint32_t serial = 0, count = 0;
    if (!r.Skip(4) || !r.Card32(&serial) || !r.Card32(&count)) return result;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t type = 0, name_len = 0, last_change = 0;
        if (!r.Card8(&type) || !r.Skip(1) || !r.Card16(&name_len)) return result;
        std::string name;
        if (!r.Bytes(name_len, &name) || !r.Skip(Pad4(name_len) - name_len) || !r.Card32(&last_change)) return result;
        switch (type) {
        case kInteger: {
            uint32_t value = 0;
            if (!r.Card32(&value)) return result;
            long v = static_cast<int32_t>(value);
            if (name == "Net/DoubleClickTime") out->double_click_time = v;
            if (name == "Net/DoubleClickDistance") out->double_click_distance = v;
            break;
        }
        case kString: {
            uint32_t len = 0;
            if (!r.Card32(&len) || !r.Skip(Pad4(len))) return result;
            break;
        }
        case kColor:
            if (!r.Skip(8)) return result;
            break;
        default: return result;  // an unknown type: its length is unknown, so stop here
        }
    }
    return result;
}

DesktopSettings ReadXSettings(::Display* dpy, int screen) {
    DesktopSettings result;
    std::string selection = "_XSETTINGS_S" + std::to_string(screen);
    Atom selection_atom = XInternAtom(dpy, selection.c_str(), False);
    Atom settings_atom = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
    ::Window owner = XGetSelectionOwner(dpy, selection_atom);
    if (owner == None) return result;
    // The manager may quit between the two requests: its window is then gone.
    ErrorTrap trap(dpy);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, owner, settings_atom, 0, 1 << 20, False, settings_atom, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == settings_atom && format == 8) result = ParseXSettings(data, items);
        XFree(data);
    }
    return result;
}

}  // namespace kf::x11
