// The rule that turns what the compositor told during a choosing click into a target
// or into none: a target only in its two clean shapes, never the active window on a
// guess.
#include "platform/wayland/wayland_pick_rule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kf::wayland {
namespace {

// Any nonzero values would do, since the cases compare handles only for identity and 0 stands for
// no window. In the table, kA is the active window before the click wherever there is one.
constexpr HWND kA = 0x100, kB = 0x101, kC = 0x102;

struct Case {
    const char* what;
    PickRecord record;
    HWND target;         // 0: none
    // Matched as a substring, so the rest of the wording may change; nullptr in the cases that
    // expect a target.
    const char* reason;  // a word of the reason for none
};

// Feeds each window through BecameActive instead of filling the fields, so the record's own
// counting is tested too: {kB, kB} must end up as one activation. Fault flags keep their defaults.
PickRecord Activated(std::initializer_list<HWND> became, HWND before, HWND after, bool keyboard_left = true) {
    PickRecord r;
    for (HWND h : became) r.BecameActive(h);
    r.active_before = before;
    r.active_after = after;
    r.keyboard_left = keyboard_left;
    return r;
}

// Works on its own copy of the record and returns it, so a case can set one fault inside the
// table's initializer; the lambdas must capture nothing to convert to this pointer.
PickRecord With(PickRecord r, void (*change)(PickRecord&)) {
    change(r);
    return r;
}

TEST(PickRule, ATargetOnlyInTheTwoCleanShapes) {
    // The fault cases start from a record that alone would give a target, kA to kB with kB
    // activated or kA to kA with none, so the one changed field must account for the refusal.
    const Case cases[] = {
        {"an inactive window clicked", Activated({kB}, kA, kB), kB, nullptr},
        {"the same, the keyboard stayed", Activated({kB}, kA, kB, false), kB, nullptr},
        {"the active window clicked: nothing changed, the keyboard left the capture", Activated({}, kA, kA), kA,
         nullptr},
        {"nothing changed and the keyboard stayed on the capture (a surface that takes no keyboard)",
         Activated({}, kA, kA, false), 0, "activated no window"},
        {"nothing changed and nothing was active", Activated({}, 0, 0), 0, "activated no window"},
        {"the keyboard left but another window is active at the end", Activated({}, kA, kC), 0, "activated no window"},
        {"two windows became active", Activated({kB, kC}, kA, kC), 0, "two windows"},
        {"the same window twice counts once", Activated({kB, kB}, kA, kB), kB, nullptr},
        {"five windows became active", Activated({kA, kB, kC, 0x103, 0x104}, 0, 0x104), 0, "two windows"},
        {"the clicked window did not stay active", Activated({kB}, kA, kA), 0, "did not stay"},
        {"a window closed", With(Activated({kB}, kA, kB), [](PickRecord& r) { r.closed = 1; }), 0, "closed"},
        {"the background", With(Activated({}, kA, kA), [](PickRecord& r) { r.background = true; }), 0, "no window"},
        {"the pointer stayed on the capture",
         With(Activated({}, kA, kA), [](PickRecord& r) { r.still_on_capture = true; }), 0, "did not reach"},
        {"a second click", With(Activated({kB}, kA, kB), [](PickRecord& r) { r.second_press = true; }), 0,
         "second click"},
        {"the output went away", With(Activated({kB}, kA, kB), [](PickRecord& r) { r.output_gone = true; }), 0,
         "screen"},
        {"the toplevel manager ended", With(Activated({kB}, kA, kB), [](PickRecord& r) { r.manager_gone = true; }), 0,
         "stopped telling"},
        {"no virtual pointer", With(Activated({}, kA, kA), [](PickRecord& r) { r.cannot_replay = true; }), 0,
         "virtual pointer"},
    };
    for (const Case& c : cases) {
        const PickOutcome o = DecidePick(c.record);
        EXPECT_EQ(o.target, c.target) << c.what;
        if (c.target != 0) {
            EXPECT_EQ(o.reason, nullptr) << c.what;
        } else {
            // ASSERT, not EXPECT: a null reason has to end the test here, before strstr reads it.
            ASSERT_NE(o.reason, nullptr) << c.what;
            EXPECT_NE(std::strstr(o.reason, c.reason), nullptr) << c.what << ": " << o.reason;
        }
    }
}

}  // namespace
}  // namespace kf::wayland
