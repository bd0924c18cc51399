// x11_settings.cpp - X resources through the resource manager.
#include "platform/x11/x11_settings.h"

#include <X11/Xresource.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kf::x11 {

// XResourceManagerString is the property as it was when the connection opened.
Settings::Settings(::Display* dpy) : Settings(XResourceManagerString(dpy)) {}

Settings::Settings(const char* resource_text) {
    XrmInitialize();
    // Without a text db_ stays null, so Raw finds nothing and the other readers return their
    // fallbacks.
    if (resource_text != nullptr) db_ = XrmGetStringDatabase(resource_text);
}

Settings::~Settings() {
    if (db_ != nullptr) XrmDestroyDatabase(static_cast<XrmDatabase>(db_));
}

// Fills out only on success; on failure the caller's string is left as it was.
bool Settings::Raw(const char* instance, const char* klass, std::string* out) const {
    if (db_ == nullptr) return false;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(static_cast<XrmDatabase>(db_), instance, klass, &type, &value) || value.addr == nullptr)
        return false;
    // The size of a string resource counts its closing NUL, which must not end up in the string;
    // the size also bounds the search for it.
    out->assign(value.addr, strnlen(value.addr, value.size));
    return true;
}

std::string Settings::Text(const char* name, const char* fallback) const {
    // The program's prefix is added here, so "face.Helv" is looked up as keyflick.face.Helv.
    std::string instance = std::string("keyflick.") + name;
    std::string klass = std::string("Keyflick.") + name;
    std::string value;
    return Raw(instance.c_str(), klass.c_str(), &value) ? value : std::string(fallback);
}

long Settings::Number(const char* name, long fallback, long lo, long hi) const {
    std::string text = Text(name, "");
    // A resource set to nothing counts as unset and is not reported.
    if (text.empty()) return fallback;
    // strtol sets errno on overflow but never clears it, so an older error would spoil the test
    // below. The test is needed because an overflowing value is clamped to the limits of long,
    // which lo or hi may allow.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Blanks after the digits have been skipped by now, so "12 " passes while "12px" is reported.
    // The fallback itself is not held to lo and hi.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < lo || value > hi) {
        std::fprintf(stderr, "keyflick: X resource Keyflick.%s: \"%s\" is not a number from %ld to %ld; using %ld\n",
                     name, text.c_str(), lo, hi, fallback);
        return fallback;
    }
    return value;
}

bool Settings::Flag(const char* name, bool fallback) const {
    std::string text = Text(name, "");
    if (text.empty()) return fallback;
    std::string lower;
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole lowered word has to match: "Yes" is true, but "y" is reported and gives the
    // fallback.
    for (const char* yes : {"true", "yes", "on", "1"})
        if (lower == yes) return true;
    for (const char* no : {"false", "no", "off", "0"})
        if (lower == no) return false;
    std::fprintf(stderr, "keyflick: X resource Keyflick.%s: \"%s\" is neither true nor false; using %s\n", name,
                 text.c_str(), fallback ? "true" : "false");
    return fallback;
}

}  // namespace kf::x11
