// menu_items.h - the system menu's items as a display's own pull-down shows them:
// the program's items, the separators between them, and those of the system's items
// that the display carries out; and what a key does in the open pull-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"

namespace kf::widgets {

struct PullDownItem {
    USHORT id = 0;
    bool separator = false;
    std::string label;  // UTF-8, without the mnemonic mark
    int mnemonic = -1;  // byte offset of the mnemonic letter in label, -1 for none
};

// The items to show: the program's own, and of the system's (MIS_SYSCOMMAND) those whose
// id is among `offered` (SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_CLOSE: what the display can
// do).  The '~' of a text marks the letter after it.  Never two separators in a row,
// none first or last.
std::vector<PullDownItem> PullDownItems(const core::MenuItemView* items, size_t n, const CodePage& page,
                                        const std::vector<USHORT>& offered);

// The item that a mnemonic letter (ASCII, any case) chooses: its index, -1 for none.
int MnemonicItem(const std::vector<PullDownItem>& items, char letter);

// What a key (its keysym, as X and xkbcommon number them alike) does in an open
// pull-down whose item `highlighted` is lit (-1 for none): Esc closes it, the arrow
// keys light the next text item up or down (round the ends), Enter and the space bar
// choose the lit item, a mnemonic letter chooses its item at once.
struct MenuKeyResult {
    enum Action { Nothing, Close, Highlight, Choose } action = Nothing;
    int index = -1;  // for Highlight and Choose
};
MenuKeyResult MenuKey(const std::vector<PullDownItem>& items, int highlighted, uint32_t keysym);

}  // namespace kf::widgets
