// kf-wl-deliver - drives the Wayland delivery the way the pad does, for trying it by
// hand and for the benchmark: the messages of a built-in button, of a string button's
// characters (built from the pad's own scan-code table and unshifted set), or raw ones.
//
//   kf-wl-deliver [--codepage NAME] [--pause MS] ACTION...
//     at X Y          the toplevel at a point of the output: it becomes the target
//                     (printed with the time that finding it took)
//     active          the toplevel active now becomes the target
//     button N        the two messages of built-in button N
//     string TEXT     a string button's characters, no follow-up (\xNN for any byte);
//                     prints the monotonic clock's time in ms when it starts
//                     ("string at T"), for a benchmark that waits for the text
//     raw MP1 MP2     one message
//     focus           activate the target
//     sleep MS
//   On the compositor of $WAYLAND_DISPLAY (its IPC through $SWAYSOCK where set).
//   Prints one line per failed post and exits 1 if there was any.
#include "model/pad_model.h"
#include "platform/shared/code_page.h"
#include "platform/shared/end_signals.h"
#include "platform/wayland/wayland_foreign.h"
#include "tests/support/escapes.h"
#include "tests/x11-delivery/pad_messages.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using kf::test::Unescaped;

int failures = 0;
void Post(kf::wayland::Foreign& f, HWND w, uint32_t mp1, uint32_t mp2) {
    if (!f.PostForeign(w, WM_CHAR, MPFROMLONG(mp1), MPFROMLONG(mp2))) {
        std::printf("post failed: %08x %08x\n", mp1, mp2);
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* code_page = "850";
    ULONG pause_ms = 0;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        if (!std::strcmp(argv[i], "--codepage")) code_page = argv[i + 1];
        if (!std::strcmp(argv[i], "--pause")) pause_ms = static_cast<ULONG>(std::atoi(argv[i + 1]));
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: kf-wl-deliver [--codepage CP] [--pause MS] ACTION...\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kf-wl-deliver: cannot connect to the compositor\n");
        return 2;
    }
    kf::SetDefaultButtons();
    const kf::CodePage* page = kf::FindCodePage(code_page);
    kf::EndSignals signals;
    {
        kf::wayland::Foreign foreign(display, signals, page ? *page : kf::DefaultCodePage());
        HWND w = 0;
        for (; i < argc; ++i) {
            const std::string action = argv[i];
            if (action == "at" && i + 2 < argc) {
                const auto t0 = std::chrono::steady_clock::now();
                w = foreign.ToplevelAt(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
                i += 2;
                std::printf("target %u (found in %.2f ms)\n", static_cast<unsigned>(w), took.count());
            } else if (action == "button" && i + 1 < argc) {
                const kf::BUTTONDEF& b = kf::btable[std::atoi(argv[++i]) & 127];
                Post(foreign, w, b.mp1d, b.mp2d);
                Post(foreign, w, b.mp1u, b.mp2u);
                foreign.EndPress();
            } else if (action == "string" && i + 1 < argc) {
                std::printf("string at %.3f\n", std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now().time_since_epoch())
                                                    .count());
                std::fflush(stdout);
                for (unsigned char c : Unescaped(argv[++i])) {
                    const kf::test::KeyPair p = kf::test::StringCharPair(c);
                    Post(foreign, w, p.down.mp1, p.down.mp2);
                    Post(foreign, w, p.up.mp1, p.up.mp2);
                    if (pause_ms) foreign.Sleep(pause_ms);
                }
                foreign.EndPress();
            } else if (action == "raw" && i + 2 < argc) {
                Post(foreign, w, std::strtoul(argv[i + 1], nullptr, 0), std::strtoul(argv[i + 2], nullptr, 0));
                i += 2;
            } else if (action == "focus") {
                foreign.FocusForeign(w);
            } else if (action == "sleep" && i + 1 < argc) {
                foreign.Sleep(static_cast<ULONG>(std::atoi(argv[++i])));
            } else {
                std::fprintf(stderr, "kf-wl-deliver: unknown action %s\n", argv[i]);
                return 2;
            }
        }
        foreign.EndPress();
    }
    wl_display_disconnect(display);
    return failures ? 1 : 0;
}
