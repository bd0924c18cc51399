// event.h - the one shape in which every widget takes its input: a press, a move or a
// release of the pointer in the widget's own coordinates, or a key.  Each display
// translates its window system's events into it (X events, wl_pointer and wl_keyboard).
#pragma once

#include <cstdint>

namespace kf::widgets {

struct Event {
    enum class Kind : uint8_t { Press, Motion, Release, Key };
    Kind kind = Kind::Motion;
    int x = 0, y = 0;     // the pointer: from the widget's top-left corner, y down, in its painter's units
    int button = 0;       // Press, Release: 1 the left, 2 the right, 3 the middle
    uint32_t keysym = 0;  // Key: as X and xkbcommon number them alike

    static Event Press(int x, int y, int button) { return Event{Kind::Press, x, y, button, 0}; }
    static Event Motion(int x, int y) { return Event{Kind::Motion, x, y, 0, 0}; }
    static Event Release(int x, int y, int button) { return Event{Kind::Release, x, y, button, 0}; }
    static Event Key(uint32_t keysym) { return Event{Kind::Key, 0, 0, 0, keysym}; }
};

}  // namespace kf::widgets
