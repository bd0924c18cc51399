// gnome_keys.h - the pad's keys on GNOME: a RemoteDesktop portal session (consent once,
// kept as a restore token) and a libei keyboard on it (DesktopKeys).
//
// Connect runs the whole handshake before the pad's window shows: the portal's own
// dialog asks the user the first time, and a restore token lets later starts skip it.
// Whatever fails (no portal, no RemoteDesktop, consent refused, a token the portal
// will not restore, the keyboard not granted) is said on standard error with what to
// do, and the pad then types nothing: no other way of typing is taken in its place,
// since on GNOME any other (XTest through XWayland) reaches X11 windows only, and
// never the one that the user meant when it is native.
//
// The keys are the compositor's keymap's: a character that it lacks stops the press
// there (what came before it was typed) and is named once.  With more than one
// keyboard layout, only keys that are the same in every layout are typed.
#pragma once

#include <memory>
#include <string>

#include "platform/shared/desktop_keys.h"

namespace kf::gnome {

class GnomeKeys final : public DesktopKeys {
public:
    GnomeKeys();
    ~GnomeKeys() override;  // releases every key, closes the session
    GnomeKeys(const GnomeKeys&) = delete;
    GnomeKeys& operator=(const GnomeKeys&) = delete;

    enum class Outcome {
        Ready,    // keys can be typed
        Failed,   // the reason has been said; the pad types nothing
        NoLibei,  // the portal is too old to hand out a libei keyboard (GNOME 45 and older);
                  // said, and nothing was asked of the user
    };
    // The handshake.
    Outcome Connect();
    // One line for the debug log: the path and what it found.
    std::string Describe() const;

    bool Post(const CodePage& page, uint32_t mp1, uint32_t mp2) override;
    void ReleaseAll() override;
    void EndPress() override;
    const char* TargetNote() const override;
    size_t WatchFds(int* fds, size_t max) const override;
    bool Watch(std::string* line) override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace kf::gnome
