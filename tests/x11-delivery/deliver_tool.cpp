// kf-deliver - drives the delivery module the way the pad does, for the tests and
// the benchmark: the messages of a built-in button, of a string button's characters
// (built from the pad's own scan-code table and unshifted set), or raw ones.
//
//   kf-deliver [--mode auto|sendevent|xtest] [--codepage NAME] [--pause MS] WINDOW ACTION...
//     button N        the two messages of built-in button N
//     string TEXT     a string button's characters, no follow-up (\xNN for any byte)
//     raw MP1 MP2     one message
//     focus           hand the focus to WINDOW
//     at X Y          print the deepest window at a point and its top-level
//     sleep MS
//   WINDOW is an X window id (0x... or decimal).  Prints one line per failed post and
//   exits 1 if there was any.
#include "model/pad_model.h"
#include "platform/x11/x11_delivery.h"
#include "platform/x11/x11_focus.h"
#include "platform/x11/x11_window_at.h"
#include "tests/support/escapes.h"
#include "tests/x11-delivery/pad_messages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using kf::x11::KeyDelivery;

using kf::test::Unescaped;

int failures = 0;
void Post(KeyDelivery& d, Window w, uint32_t mp1, uint32_t mp2) {
    if (!d.PostChar(w, mp1, mp2)) {
        std::printf("post failed: %08x %08x\n", mp1, mp2);
        ++failures;
    }
}

}  // namespace

int main(int argc, char** argv) {
    kf::x11::DeliveryMode mode = kf::x11::DeliveryMode::Auto;
    const char* code_page = "850";
    int pause_ms = 0;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        if (!std::strcmp(argv[i], "--mode") && !kf::x11::ParseDeliveryMode(argv[i + 1], &mode)) return 2;
        if (!std::strcmp(argv[i], "--codepage")) code_page = argv[i + 1];
        if (!std::strcmp(argv[i], "--pause")) pause_ms = std::atoi(argv[i + 1]);
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: kf-deliver [--mode M] [--codepage CP] [--pause MS] WINDOW ACTION...\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "kf-deliver: cannot open the display\n");
        return 2;
    }
    kf::SetDefaultButtons();
    const Window w = std::strtoul(argv[i++], nullptr, 0);
    {
        KeyDelivery delivery(dpy, mode, code_page);
        for (; i < argc; ++i) {
            const std::string action = argv[i];
            if (action == "button" && i + 1 < argc) {
                const kf::BUTTONDEF& b = kf::btable[std::atoi(argv[++i]) & 127];
                Post(delivery, w, b.mp1d, b.mp2d);
                Post(delivery, w, b.mp1u, b.mp2u);
                delivery.EndPress();
            } else if (action == "string" && i + 1 < argc) {
                for (unsigned char c : Unescaped(argv[++i])) {
                    const kf::test::KeyPair p = kf::test::StringCharPair(c);
                    Post(delivery, w, p.down.mp1, p.down.mp2);
                    Post(delivery, w, p.up.mp1, p.up.mp2);
                    if (pause_ms) {  // as the pad's pause does: the burst ends
                        delivery.EndPress();
                        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
                    }
                }
                delivery.EndPress();
            } else if (action == "raw" && i + 2 < argc) {
                const uint32_t mp1 = std::strtoul(argv[i + 1], nullptr, 0);
                const uint32_t mp2 = std::strtoul(argv[i + 2], nullptr, 0);
                i += 2;
                Post(delivery, w, mp1, mp2);
                delivery.Flush();
            } else if (action == "focus") {
                delivery.Flush();
                kf::x11::FocusWindow(dpy, w, CurrentTime);
            } else if (action == "at" && i + 2 < argc) {
                Window top = 0;
                const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]);
                const Window deepest = kf::x11::DeepestWindowAt(dpy, x, y, &top);
                i += 2;
                std::printf("0x%lx 0x%lx\n", deepest, top);
            } else if (action == "sleep" && i + 1 < argc) {
                delivery.EndPress();
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
            } else {
                std::fprintf(stderr, "kf-deliver: unknown action %s\n", argv[i]);
                return 2;
            }
        }
    }
    XCloseDisplay(dpy);
    return failures ? 1 : 0;
}
