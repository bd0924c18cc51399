// input_queue.h - the Input records that the parts of a display make from the
// window system's events, waiting for the core's next WaitInput; and the records that
// the platform's own controls make, which every display makes alike.
#pragma once

#include "platform/core/window_info.h"
#include "platform/display.h"

#include <deque>

namespace kf {

class InputQueue {
public:
    // Newer news of the same kind replaces what is still waiting: a pointer move or a
    // frame's configuration, and an exposure that is waiting already.
    void Push(const Input& in);
    // The oldest record into *in; false when none waits.
    bool Take(Input* in);
    bool Empty() const { return pending_.empty(); }

private:
    std::deque<Input> pending_;
};

// An item of the system menu of `frame` was chosen (or one of the frame's own
// controls that stand for one: minimize, restore).
Input MenuChoice(HWND frame, USHORT id, ULONG time);
// Message box `box` was dismissed with OK.
Input BoxDismissal(HWND box);

}  // namespace kf
