// input_queue.cpp - the waiting Input records.
#include "platform/shared/input_queue.h"

namespace kf {

void InputQueue::Push(const Input& in) {
    // Newer news of the same kind replaces what is still waiting.
    if (!pending_.empty()) {
        // Only the newest record is compared, so a move never jumps over something queued in
        // between: move, repaint, move stays three records, while two moves in a row for one
        // window become one.
        Input& last = pending_.back();
        bool same = last.kind == in.kind && last.hwnd == in.hwnd;
        if (same && (in.kind == InputKind::PointerMove || in.kind == InputKind::Configure)) {
            last = in;
            return;
        }
    }
    if (in.kind == InputKind::Repaint) {
        // The whole queue is searched here; the waiting repaint keeps its place and the new one is
        // dropped.
        for (const Input& waiting : pending_)
            if (waiting.kind == InputKind::Repaint && waiting.hwnd == in.hwnd) return;
    }
    pending_.push_back(in);
}

bool InputQueue::Take(Input* in) {
    // An empty queue leaves *in as it was.
    if (pending_.empty()) return false;
    *in = pending_.front();
    pending_.pop_front();
    return true;
}

Input MenuChoice(HWND frame, USHORT id, ULONG time) {
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = frame;
    in.id = id;
    in.time = time;
    return in;
}

Input BoxDismissal(HWND box) {
    Input in;
    in.kind = InputKind::BoxDismiss;
    in.hwnd = box;
    return in;
}

}  // namespace kf
