// menu_items.h - the system menu's items as a display's own pull-down shows them:
// the program's items, the separators between them, and the system's items that a
// display can carry out (Move, Size, Minimize, Close).
#pragma once

#include <string>
#include <vector>

#include "platform/core/window_info.h"
#include "platform/shared/code_page.h"

namespace kf {

struct PullDownItem {
    USHORT id = 0;
    bool separator = false;
    std::string label;   // UTF-8, without the mnemonic mark
    int mnemonic = -1;   // byte offset of the mnemonic letter in label, -1 for none
};

// The '~' of a text marks the letter after it.  Never two separators in a row, none
// first or last.
std::vector<PullDownItem> PullDownItems(const core::MenuItemView* items, size_t n, const CodePage& page);

// The item that a mnemonic letter (ASCII, any case) chooses: its index, -1 for none.
int MnemonicItem(const std::vector<PullDownItem>& items, char letter);

}  // namespace kf
