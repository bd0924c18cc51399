// model_snapshot.h - a copy of every global of the pad model, to put the model back
// to a known state between test cases and fuzz runs.  The pad's state is global by
// design and the product has no reset, so this lives with the tests.
#pragma once

#include <cstring>

#include "model/pad_model.h"

namespace kf::test {

// The fields bear the names of the globals, so inside the methods a bare name is the field and a
// kf:: name is the global. A new global needs a field here and a line in each of Take, Restore and
// SameAs.
struct ModelSnapshot {
    // The copies use the size of the field, so each array must keep the type and length of its
    // global.
    BUTTONDEF btable[kTableSize];
    STRINGDEF strtable[kTableSize];
    SHORT pause, bfont, promptflag, focusflag, winW, winH, rows, cols, numbuts;
    char promptmsg[256];
    char szTitle[40];
    // Only the handle values are kept, not the windows behind them, which is why ModelTest also
    // resets the simulator.
    HWND hwndB[kTableSize];
    HPOINTER hptr;
    HWND hwndTarget;
    SHORT setwin;

    void Take() {
        std::memcpy(btable, kf::btable, sizeof btable);
        std::memcpy(strtable, kf::strtable, sizeof strtable);
        pause = kf::pause, bfont = kf::bfont, promptflag = kf::promptflag, focusflag = kf::focusflag;
        winW = kf::winW, winH = kf::winH, rows = kf::rows, cols = kf::cols, numbuts = kf::numbuts;
        std::memcpy(promptmsg, kf::promptmsg, sizeof promptmsg);
        std::memcpy(szTitle, kf::szTitle, sizeof szTitle);
        std::memcpy(hwndB, kf::hwndB, sizeof hwndB);
        hptr = kf::hptr, hwndTarget = kf::hwndTarget, setwin = kf::setwin;
    }

    // Leaves the snapshot unchanged, so the one from LoadState can be put back before every case.
    void Restore() const {
        std::memcpy(kf::btable, btable, sizeof btable);
        std::memcpy(kf::strtable, strtable, sizeof strtable);
        kf::pause = pause, kf::bfont = bfont, kf::promptflag = promptflag, kf::focusflag = focusflag;
        kf::winW = winW, kf::winH = winH, kf::rows = rows, kf::cols = cols, kf::numbuts = numbuts;
        std::memcpy(kf::promptmsg, promptmsg, sizeof promptmsg);
        std::memcpy(kf::szTitle, szTitle, sizeof szTitle);
        std::memcpy(kf::hwndB, hwndB, sizeof hwndB);
        kf::hptr = hptr, kf::hwndTarget = hwndTarget, kf::setwin = setwin;
    }

    // The arrays are compared byte by byte, including what follows a text's terminating zero: two
    // titles that both read "Pad" differ if an older, longer title left other bytes behind it.
    bool SameAs(const ModelSnapshot& o) const {
        return std::memcmp(btable, o.btable, sizeof btable) == 0 &&
               std::memcmp(strtable, o.strtable, sizeof strtable) == 0 && pause == o.pause && bfont == o.bfont &&
               promptflag == o.promptflag && focusflag == o.focusflag && winW == o.winW && winH == o.winH &&
               rows == o.rows && cols == o.cols && numbuts == o.numbuts &&
               std::memcmp(promptmsg, o.promptmsg, sizeof promptmsg) == 0 &&
               std::memcmp(szTitle, o.szTitle, sizeof szTitle) == 0 && std::memcmp(hwndB, o.hwndB, sizeof hwndB) == 0 &&
               hptr == o.hptr && hwndTarget == o.hwndTarget && setwin == o.setwin;
    }
};

// The first call takes the snapshot and later calls return the same one. It must therefore come
// before anything changes the model, as in ModelTest::SetUp, where it precedes SetDefaultButtons.
inline const ModelSnapshot& LoadState() {
    static const ModelSnapshot snapshot = [] {
        // The fields start without values; Take fills them all before the copy is returned.
        ModelSnapshot s;
        s.Take();
        return s;
    }();
    return snapshot;
}

}  // namespace kf::test
