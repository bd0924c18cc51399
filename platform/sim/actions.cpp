// actions.cpp - the action reader: one line of the script becomes the user's inputs
// (queued in Sim().pending), or is carried out at once (window, dump).  A line that is
// no action, or that cannot be carried out now, gets one line on standard error and
// is skipped.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/sim/sim_display.h"

namespace kf::sim {

namespace {

using Words = std::vector<std::string>;

// Turns a script line into words, looks the first one up in kActions and runs the function found
// there. That function checks its arguments, and its state where it needs one, before it queues
// anything, so a refused line leaves no half-done input behind. Most actions append to
// Sim().pending, from which WaitInput delivers one input at a time; window and dump take effect
// during the call. A non-empty answer is the reason for a refusal, and CarryOut reports it
// together with the line.
Words Split(const std::string& line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave start at the line's end, so no empty word is ever
        // added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A decimal number from lo to hi, with an optional minus sign.
bool Number(const std::string& word, long lo, long hi, LONG* out) {
    // The length limit counts leading zeros and the sign.
    if (word.empty() || word.size() > 12) return false;
    size_t digits = word[0] == '-' ? 1 : 0;
    // A lone "-" has no digits after the sign and is refused. So are "+5" and "12x", which strtol
    // alone would take as 5 and 12.
    if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    errno = 0;
    long value = std::strtol(word.c_str(), nullptr, 10);
    // On failure *out stays unset, so callers must test the result before they read it.
    if (errno != 0 || value < lo || value > hi) return false;
    *out = static_cast<LONG>(value);
    return true;
}

constexpr long kCoordMax = 32767;  // window coordinates are 16-bit on this platform
constexpr long kCoordMin = -32768;

Input PointerInput(InputKind kind, POINTL pt, int button, ULONG time) {
    Input in;
    in.kind = kind;
    in.pt = pt;
    in.button = button;
    in.time = time;
    return in;
}

// Presses and releases where the pointer will be when they are delivered: after the
// inputs still waiting, at the point of the last move among them.
POINTL PointerAfterPending() {
    SimDisplay& s = Sim();
    POINTL pt = s.pointer;
    // In a press action the click is queued while its move still waits, so s.pointer would give
    // the old place.
    for (const Input& in : s.pending)
        if (in.kind == InputKind::PointerMove) pt = in.pt;
    return pt;
}

// The clock stands still within a line; offset (ms) is what spaces the inputs of one action.
void QueueButton(int button, bool down, ULONG offset = 0) {
    SimDisplay& s = Sim();
    s.pending.push_back(PointerInput(down ? InputKind::ButtonDown : InputKind::ButtonUp, PointerAfterPending(), button,
                                     s.clock + offset));
}

void QueueMove(POINTL pt) { Sim().pending.push_back(PointerInput(InputKind::PointerMove, pt, 0, Sim().clock)); }

bool MenuHas(HWND frame, USHORT id) {
    HWND pulldown = core::SystemPulldown(frame);
    // The first call only counts the items, the second fills the vector, and the outer resize
    // trims it to what was returned.
    std::vector<core::MenuItemView> items(core::MenuItems(pulldown, nullptr, 0));
    items.resize(core::MenuItems(pulldown, items.data(), items.size()));
    // A separator is no match even when its id equals the one asked for.
    for (const core::MenuItemView& item : items)
        if (item.id == id && !(item.style & MIS_SEPARATOR)) return true;
    return false;
}

// Each action answers "" when done, else the reason it could not be done.
using Action = std::string (*)(const Words& w);

// Six words declare a top-level window, eight with "in" as the seventh a child; seven words are
// refused. A child's X and Y count from its parent's lower left corner: at 10 20 in a parent at
// 100 100 it lies at 110 120. Declare itself refuses reserved and repeated names.
std::string Window(const Words& w) {
    bool child = w.size() == 8 && w[6] == "in";
    if (w.size() != 6 && !child) return "usage: window NAME X Y W H [in PARENT]";
    LONG x, y, width, height;
    if (!Number(w[2], kCoordMin, kCoordMax, &x) || !Number(w[3], kCoordMin, kCoordMax, &y) ||
        !Number(w[4], 0, kCoordMax, &width) || !Number(w[5], 0, kCoordMax, &height))
        return "usage: window NAME X Y W H [in PARENT], with W and H from 0 to 32767";
    HWND parent = 0;
    if (child) {
        Foreign* up = Sim().FindForeign(w[7]);
        if (up == nullptr) return "no window " + Quoted(w[7]) + " to put it in";
        // Keep the handle, not the pointer: Declare appends to the vector that up points into,
        // which may move its elements.
        parent = up->hwnd;
    }
    HWND hwnd = 0;
    return Sim().Declare(w[1], x, y, width, height, parent, &hwnd);
}

std::string Move(const Words& w) {
    LONG x, y;
    if (w.size() != 3 || !Number(w[1], kCoordMin, kCoordMax, &x) || !Number(w[2], kCoordMin, kCoordMax, &y))
        return "usage: move X Y";
    QueueMove(POINTL{x, y});
    return "";
}

// The button and direction are template parameters so that each variant has the plain signature
// that kActions needs.
template <int Button, bool Down>
std::string ButtonAction(const Words& w) {
    if (w.size() != 1) return "usage: " + w[0];
    QueueButton(Button, Down);
    return "";
}

// Press and release fall at the same point, one kClickStep apart.
std::string Click1(const Words& w) {
    if (w.size() != 1) return "usage: click1";
    QueueButton(1, true);
    QueueButton(1, false, kClickStep);
    return "";
}

// The four inputs fall 0, 10, 20 and 30 ms after the line's time, so the two presses are 20 ms
// apart, well within the 500 ms of kDoubleClickTime.
std::string DblClick2(const Words& w) {
    if (w.size() != 1) return "usage: dblclick2";
    QueueButton(2, true);
    QueueButton(2, false, kClickStep);
    QueueButton(2, true, 2 * kClickStep);
    QueueButton(2, false, 3 * kClickStep);
    return "";
}

// Finds the push button by its window id, kFirstButtonId + N, and clicks it with the pointer as a
// user would. The upper limit on N keeps that sum within 16 bits.
std::string Press(const Words& w) {
    LONG n;
    if (w.size() != 2 || !Number(w[1], 1, 65535 - kFirstButtonId, &n)) return "usage: press N";
    HWND client = core::ClientOfFrame(PadFrame());
    HWND children[256];
    size_t count = core::Children(client, children, std::size(children));
    for (size_t i = 0; i < count; ++i) {
        core::WindowView view;
        if (!core::View(children[i], &view) || view.kind != core::Kind::Button || view.id != kFirstButtonId + n)
            continue;
        RECTL r = core::ScreenRect(children[i]);
        // The middle of the button in screen coordinates: edges at 100 and 140 give 120. The move
        // must be queued before the click, which takes its point from it.
        QueueMove(POINTL{r.xLeft + (r.xRight - r.xLeft) / 2, r.yBottom + (r.yTop - r.yBottom) / 2});
        return Click1(Words{"click1"});
    }
    return "button " + std::to_string(n) + " has no push button";
}

// Sends the command straight to the client window. Unlike menu, it does not check that anything
// offers the number C.
std::string Command(const Words& w) {
    LONG c;
    if (w.size() != 2 || !Number(w[1], 0, 65535, &c)) return "usage: command C, with C from 0 to 65535";
    HWND client = core::ClientOfFrame(PadFrame());
    if (client == 0) return "the pad has no client window";
    Input in;
    in.kind = InputKind::Command;
    in.hwnd = client;
    in.id = static_cast<USHORT>(c);
    in.time = Sim().clock;
    Sim().pending.push_back(in);
    return "";
}

// Shared by menu and close. The item must be in the pull-down when the line is read; otherwise
// nothing is queued.
std::string ChooseMenu(USHORT id) {
    HWND frame = PadFrame();
    if (!MenuHas(frame, id)) return "the system menu has no item " + std::to_string(id);
    Input in;
    in.kind = InputKind::MenuChoose;
    in.hwnd = frame;
    in.id = id;
    in.time = Sim().clock;
    Sim().pending.push_back(in);
    return "";
}

std::string Menu(const Words& w) {
    LONG id;
    if (w.size() != 2 || !Number(w[1], 0, 65535, &id)) return "usage: menu ID";
    return ChooseMenu(static_cast<USHORT>(id));
}

// Goes by way of the menu item, so it is refused when the system menu has no SC_CLOSE.
std::string Close(const Words& w) {
    if (w.size() != 1) return "usage: close";
    return ChooseMenu(SC_CLOSE);
}

// The frame keeps its top-left corner, where the user's hand is not.
std::string Size(const Words& w) {
    LONG cw, ch;
    FrameMetrics m = kMetrics;
    // W and H are the client's size, but the input carries the frame's. With a border of 4 and a
    // title bar of 20, 8 is added to the width and 28 to the height: size 200 100 asks for a frame
    // of 208 by 128.
    LONG extra_w = 2 * m.border, extra_h = 2 * m.border + m.titlebar;
    // The limits leave room for these extras, so the whole frame stays within kCoordMax.
    if (w.size() != 3 || !Number(w[1], 0, kCoordMax - extra_w, &cw) || !Number(w[2], 0, kCoordMax - extra_h, &ch))
        return "usage: size W H, with W and H from 0 to 32739";
    HWND frame = PadFrame();
    if (frame == 0) return "the pad has no frame window";
    RECTL r = core::ScreenRect(frame);
    Input in;
    in.kind = InputKind::Configure;
    in.hwnd = frame;
    in.w = cw + extra_w;
    in.h = ch + extra_h;
    in.x = r.xLeft;
    // Y grows upwards and in.y is the bottom edge, so a fixed top means top minus new height: 752
    // - 128 = 624.
    in.y = r.yTop - in.h;
    in.time = Sim().clock;
    Sim().pending.push_back(in);
    return "";
}

std::string Ok(const Words& w) {
    if (w.size() != 1) return "usage: ok";
    // The box that is active now is stored in the input, so the dismissal names that box.
    HWND box = core::ActiveMessageBox();
    if (box == 0) return "no message box is up";
    Input in;
    in.kind = InputKind::BoxDismiss;
    in.hwnd = box;
    in.time = Sim().clock;
    Sim().pending.push_back(in);
    return "";
}

std::string DumpAction(const Words& w) {
    if (w.size() != 1) return "usage: dump";
    Dump();
    return "";
}

struct ActionEntry {
    const char* name;
    Action action;
};
// Names must match in full and in case. A new action needs its row here to be found.
constexpr ActionEntry kActions[] = {
    // name        what it does
    {"window", Window},
    {"move", Move},
    {"down1", ButtonAction<1, true>},
    {"up1", ButtonAction<1, false>},
    {"down2", ButtonAction<2, true>},
    {"up2", ButtonAction<2, false>},
    {"click1", Click1},
    {"dblclick2", DblClick2},
    {"press", Press},
    {"command", Command},
    {"menu", Menu},
    {"close", Close},
    {"size", Size},
    {"ok", Ok},
    {"dump", DumpAction},
};

}  // namespace

void CarryOut(const std::string& line) {
    Words words = Split(line);
    // Blank lines and comments pass silently. The test of words[0][0] relies on Split giving no
    // empty words. A '#' later in a line starts no comment; it counts as one more argument.
    if (words.empty() || words[0][0] == '#') return;
    for (const ActionEntry& entry : kActions) {
        if (words[0] != entry.name) continue;
        std::string why = entry.action(words);
        if (!why.empty()) Sim().Error(why + ": " + Quoted(line));
        return;
    }
    Sim().Error("not an action: " + Quoted(line));
}

}  // namespace kf::sim
