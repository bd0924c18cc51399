// menu_items.cpp - the items of the system menu's pull-down.
#include "platform/widgets/menu_items.h"

#include <algorithm>

#include "platform/shared/pad_text.h"

namespace kf::widgets {
namespace {

// Restore and Maximize mean nothing on a normal window here: no display offers them.
bool CarriedOut(const core::MenuItemView& item, const std::vector<USHORT>& offered) {
    if (!(item.style & MIS_SYSCOMMAND)) return true;  // the program's own items
    return std::find(offered.begin(), offered.end(), item.id) != offered.end();
}

// The keysyms of the keys that a pull-down knows.
constexpr uint32_t kKeyEscape = 0xFF1B, kKeyUp = 0xFF52, kKeyDown = 0xFF54, kKeyReturn = 0xFF0D,
                   kKeyKeypadEnter = 0xFF8D, kKeySpace = 0x20;

// Changes ASCII capitals only, so the bytes of a multibyte UTF-8 character pass through untouched.
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

// Filters and converts in one pass. Separators are judged against what is already in the output,
// not against the input, so two separators whose items between them were all dropped still
// collapse into one.
std::vector<PullDownItem> PullDownItems(const core::MenuItemView* items, size_t n, const CodePage& page,
                                        const std::vector<USHORT>& offered) {
    std::vector<PullDownItem> out;
    for (size_t i = 0; i < n; ++i) {
        const core::MenuItemView& item = items[i];
        if (item.style & MIS_SEPARATOR) {
            // never two in a row, never first
            if (!out.empty() && !out.back().separator) out.push_back(PullDownItem{0, true, "", -1});
            continue;
        }
        if (!CarriedOut(item, offered)) continue;
        PullDownItem entry{item.id, false, "", -1};
        std::string utf8 = Utf8FromPadText(item.text, page);
        for (size_t k = 0; k < utf8.size(); ++k) {
            // Only the first '~' with a byte after it is a mark; later ones and a trailing one
            // stay in the label. "Mo~ve" gives the label "Move" and mnemonic 2. Since the next
            // byte is then appended, the offset lies inside the label.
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

// The first matching item wins when two share a letter. The label is indexed without a bounds
// check, so a mnemonic that is not negative must be a valid offset, as PullDownItems makes it.
int MnemonicItem(const std::vector<PullDownItem>& items, char letter) {
    letter = Lower(letter);
    for (size_t i = 0; i < items.size(); ++i) {
        const PullDownItem& item = items[i];
        if (item.mnemonic >= 0 && Lower(item.label[static_cast<size_t>(item.mnemonic)]) == letter)
            return static_cast<int>(i);
    }
    return -1;
}

MenuKeyResult MenuKey(const std::vector<PullDownItem>& items, int highlighted, uint32_t keysym) {
    int n = static_cast<int>(items.size());
    switch (keysym) {
    case kKeyEscape: return MenuKeyResult{MenuKeyResult::Close, -1};
    case kKeyUp:
    case kKeyDown: {
        int direction = keysym == kKeyUp ? -1 : 1;
        int i = highlighted;
        // At most n steps, so the search ends even if no text item is found.
        for (int tries = 0; tries < n; ++tries) {
            // With nothing lit, Down starts at the first item and Up at the last. Adding n keeps
            // the remainder from going negative: Up from 0 among 5 items gives (0 - 1 + 5) % 5 =
            // 4.
            i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
            if (!items[static_cast<size_t>(i)].separator) break;
        }
        return n == 0 ? MenuKeyResult{} : MenuKeyResult{MenuKeyResult::Highlight, i};
    }
    case kKeyReturn:
    case kKeyKeypadEnter:
    case kKeySpace:
        if (highlighted < 0 || highlighted >= n) return MenuKeyResult{};
        return MenuKeyResult{MenuKeyResult::Choose, highlighted};
    default: break;
    }
    // Within this range a keysym equals its ASCII code, so the cast to char below loses nothing.
    if (keysym < 0x21 || keysym > 0x7E) return MenuKeyResult{};
    int index = MnemonicItem(items, static_cast<char>(keysym));
    return index >= 0 ? MenuKeyResult{MenuKeyResult::Choose, index} : MenuKeyResult{};
}

}  // namespace kf::widgets
