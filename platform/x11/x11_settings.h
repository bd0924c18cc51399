// x11_settings.h - the display's settings that are not the profile's: X resources
// Keyflick.NAME (class) / keyflick.NAME (instance), read with the resource manager
// from the server's RESOURCE_MANAGER property (what xrdb loads), and the desktop's
// XSETTINGS where a settings manager runs.  Names and defaults: docs/x11.md.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

namespace kf::x11 {

class Settings {
public:
    // Reads the resources once; a display without RESOURCE_MANAGER has none.
    explicit Settings(::Display* dpy);
    // The resources of a text in the format of xrdb's files (for tests and tools).
    explicit Settings(const char* resource_text);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The value of resource NAME (instance keyflick.NAME, class Keyflick.NAME), or
    // fallback when it is not set.  NAME may have several components ("face.Helv").
    std::string Text(const char* name, const char* fallback) const;
    // A whole number in [lo, hi]; a value that is no number or lies outside is
    // reported once on standard error and the fallback is used.
    long Number(const char* name, long fallback, long lo, long hi) const;
    // A switch: true, yes, on or 1; false, no, off or 0 (any case).  Anything else is
    // reported once on standard error and the fallback is used.
    bool Flag(const char* name, bool fallback) const;
    // Any resource by its full names, as Xft.dpi: ("Xft.dpi", "Xft.Dpi").
    bool Raw(const char* instance, const char* klass, std::string* out) const;

private:
    void* db_ = nullptr;  // XrmDatabase
};

// Net/DoubleClickTime and Net/DoubleClickDistance of the XSETTINGS manager of the
// screen, when one runs; each field is -1 when not given.
struct DesktopSettings {
    long double_click_time = -1;
    long double_click_distance = -1;
};
DesktopSettings ReadXSettings(::Display* dpy, int screen);
// The same from the bytes of a _XSETTINGS_SETTINGS property; stops at the first
// entry that does not fit.
DesktopSettings ParseXSettings(const unsigned char* data, size_t size);

}  // namespace kf::x11
