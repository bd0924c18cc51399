// menu_items.cpp - the items of the system menu's pull-down.
#include "platform/shared/menu_items.h"

#include "platform/shared/pad_text.h"

namespace kf {
namespace {

bool CarriedOut(const core::MenuItemView& item) {
    // The style bit is tested before the id, so a program's item stays even when its number equals
    // that of a dropped system command.
    if (!(item.style & MIS_SYSCOMMAND)) return true;  // the program's own items
    switch (item.id) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_MINIMIZE:
    case SC_CLOSE: return true;
    default: return false;  // Restore and Maximize mean nothing on a normal window here
    }
}

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

std::vector<PullDownItem> PullDownItems(const core::MenuItemView* items, size_t n, const CodePage& page) {
    std::vector<PullDownItem> out;
    for (size_t i = 0; i < n; ++i) {
        const core::MenuItemView& item = items[i];
        // The test looks at what was kept, not at the source list: Move, separator, the system's
        // Maximize, separator, Close comes out with one separator.
        if (item.style & MIS_SEPARATOR) {
            // never two in a row, never first
            if (!out.empty() && !out.back().separator) out.push_back(PullDownItem{0, true, "", -1});
            continue;
        }
        if (!CarriedOut(item)) continue;
        PullDownItem entry{item.id, false, "", -1};
        std::string utf8 = Utf8FromPadText(item.text, page);
        for (size_t k = 0; k < utf8.size(); ++k) {
            // The first tilde with a byte after it marks the mnemonic and leaves the label:
            // "~Move" gives "Move" and 0. Later tildes, and one at the very end, stay as text.
            if (utf8[k] == '~' && entry.mnemonic < 0 && k + 1 < utf8.size()) {
                entry.mnemonic = static_cast<int>(entry.label.size());
                continue;
            }
            entry.label += utf8[k];
        }
        out.push_back(entry);
    }
    while (!out.empty() && out.back().separator) out.pop_back();
    return out;
}

int MnemonicItem(const std::vector<PullDownItem>& items, char letter) {
    letter = Lower(letter);
    for (size_t i = 0; i < items.size(); ++i) {
        const PullDownItem& item = items[i];
        // The index is a byte offset into the label, in range because PullDownItems sets it only
        // when another byte follows. Separators carry -1, and the first match wins.
        if (item.mnemonic >= 0 && Lower(item.label[static_cast<size_t>(item.mnemonic)]) == letter)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace kf
