// keywords.cpp - what each profile keyword writes into the pad model.
//
// Each handler tests its word count first and writes nothing when it fails.  Writes
// take effect at once and are never undone by a later failure.  Word 1 is the keyword.
#include "profile/keywords.h"

#include <cstring>
#include <iterator>

#include "model/pad_model.h"
#include "profile/numbers.h"
#include "profile/profile.h"

namespace kf {
namespace {

constexpr SHORT kMaxPause = 500;
constexpr size_t kMaxStored = 78;  // characters of a string text stored, its LF included

// True when the line has exactly n words (or at least n, when !exact); else reports it.
bool HasWords(const ProfileLine& pl, SHORT n, bool exact) {
    if (exact ? pl.nwords == n : pl.nwords >= n) return true;
    ShowLineMsg(pl, "Invalid number of parms, Line number %d: %s", pl.number, pl.text);
    return false;
}

SHORT NumberWord(const ProfileLine& pl, SHORT n) {
    char w[kLineBuffer];
    return DecimalValue(word(pl.text, w, n));
}

bool IsButtonNumber(SHORT n) { return n >= 1 && n <= kMaxButton; }

// At most the first 8 characters of word n; the rest of the first eight bytes cleared.
// Bytes 8 and 9 are never written, so they stay zero.
void StoreLabel(BUTTONDEF& r, const ProfileLine& pl, SHORT n) {
    char w[kLineBuffer];
    std::strncpy(r.label, word(pl.text, w, n), kLabelChars);
}

// "width", "height", "font": a number stored without a range test.
void NumberSetting(ProfileLine& pl, SHORT& setting) {
    if (HasWords(pl, 2, true)) setting = NumberWord(pl, 2);
}

void Pause(ProfileLine& pl) {
    if (!HasWords(pl, 2, true)) return;
    SHORT v = NumberWord(pl, 2);
    pause = v < 0 ? 0 : v > kMaxPause ? kMaxPause : v;
}

void Numb(ProfileLine& pl) {
    if (!HasWords(pl, 2, true)) return;
    numbuts = NumberWord(pl, 2);
    if (numbuts > kMaxButton) {
        ShowLineMsg(pl, "NUMB too high. Maximum value %d. Linenumber %d: %s", kMaxButton, pl.number, pl.text);
        numbuts = kMaxButton;
    }
}

// cols becomes numbuts / rows rounded up.  When the division cannot be carried out
// (rows 0, or -32768 / -1, which has no 16-bit result) cols stays as it was; the
// layout takes a rows or cols below 1 as 1.
void Rows(ProfileLine& pl) {
    if (!HasWords(pl, 2, true)) return;
    rows = NumberWord(pl, 2);
    if (rows == 0 || (numbuts == -32768 && rows == -1)) return;
    cols = static_cast<SHORT>(numbuts / rows + (numbuts % rows != 0 ? 1 : 0));
}

void Prompt(ProfileLine& pl) {
    if (!HasWords(pl, 2, false)) return;
    char text[kLineBuffer];
    std::strncpy(promptmsg, wordpos(pl.text, text, 2), sizeof promptmsg - 1);
}

// The title loses its line end; trailing blanks stay.
void Titlebar(ProfileLine& pl) {
    if (!HasWords(pl, 2, false)) return;
    char text[kLineBuffer];
    std::strncpy(szTitle, wordpos(pl.text, text, 2), sizeof szTitle - 1);
    striptc('\r', striptc('\n', szTitle));
}

void Key(ProfileLine& pl) {
    if (!HasWords(pl, 7, true)) return;
    SHORT n = NumberWord(pl, 3);
    if (!IsButtonNumber(n)) {
        ShowLineMsg(pl, "Button Limit exceeded, Line number %d", pl.number);
        pl.stop = 1;
        return;
    }
    BUTTONDEF& r = btable[n];
    StoreLabel(r, pl, 2);
    char w[kLineBuffer];
    r.mp1d = Base0Value(word(pl.text, w, 4));
    r.mp2d = Base0Value(word(pl.text, w, 5));
    r.mp1u = Base0Value(word(pl.text, w, 6));
    r.mp2u = Base0Value(word(pl.text, w, 7));
}

// Stores the text into entry n from index 0; returns how many characters were stored.
// The entry is not cleared first: what lies beyond is never sent.
size_t StoreText(ProfileLine& pl, STRINGDEF& entry, const char* text) {
    size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        UCHAR c = static_cast<UCHAR>(text[i]);
        entry.chars[i] = static_cast<char>(c);
        entry.scans[i] = scancodes[c];
        if (i + 1 == kMaxStored) {
            ShowLineMsg(pl, "STRING too long in profile, Line number %d: %s", pl.number, pl.text);
            pl.stop = 1;
            return i + 1;
        }
    }
    return i;
}

// The last stored character (the LF on every line but the file's last) is stored but
// not counted.
void String(ProfileLine& pl) {
    if (!HasWords(pl, 5, false)) return;
    SHORT n = NumberWord(pl, 3);
    if (!IsButtonNumber(n)) {
        ShowLineMsg(pl, "STRING keyword contains invalid button number, Line number %d", pl.number);
        return;
    }
    BUTTONDEF& r = btable[n];
    r.mp2u = static_cast<ULONG>(static_cast<LONG>(NumberWord(pl, 4)));
    StoreLabel(r, pl, 2);
    char text[kLineBuffer];
    wordpos(pl.text, text, 5);
    r.mp1d = kStringMark;
    r.mp2d = static_cast<ULONG>(static_cast<LONG>(n));
    size_t stored = StoreText(pl, strtable[n], text);
    r.mp1u = static_cast<ULONG>(static_cast<LONG>(stored) - 1);
}

void UnknownKeyword(ProfileLine& pl) {
    ShowLineMsg(pl, "Unknown Profile keyword, Line number %d: %s", pl.number, pl.text);
}

}  // namespace

void RunKeyword(SHORT code, ProfileLine& pl) {
    switch (code) {
    case KW_KEY: Key(pl); break;
    case KW_WIDTH: NumberSetting(pl, winW); break;
    case KW_HEIGHT: NumberSetting(pl, winH); break;
    case KW_ROWS: Rows(pl); break;
    case KW_NUMB: Numb(pl); break;
    case KW_STRING: String(pl); break;
    case KW_NOPROMPT: promptflag = 0; break;  // further words are ignored
    case KW_PROMPT: Prompt(pl); break;
    case KW_TITLEBAR: Titlebar(pl); break;
    case KW_FONT: NumberSetting(pl, bfont); break;
    case KW_PAUSE: Pause(pl); break;
    case KW_NOFOCUS: focusflag = 0; break;  // further words are ignored
    default: UnknownKeyword(pl); break;
    }
}

}  // namespace kf
