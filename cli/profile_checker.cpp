// profile_checker.cpp - the profile checker over the pad's own reader.
//
// ReadProfile reads the profile as it does for the pad; its messages come here instead
// of its boxes (messageSink), and after each line it hands the line over (lineWatcher).
// The warnings look at that line with the reader's own word functions and number
// conversions: what a field holds is decided by the reader, only whether it reads as
// meant is decided here.
#include "cli/profile_checker.h"
#include "platform/shared/key_symbols.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "cli/command_line.h"
#include "model/pad_model.h"
#include "model/show_msg.h"
#include "platform/shared/code_page.h"
#include "platform/shared/key_symbols.h"
#include "platform/shared/pad_text.h"
#include "profile/numbers.h"
#include "profile/profile.h"

namespace kf::cli {
namespace {

constexpr size_t kMaxText = 76;                   // characters that a string types (its LF makes 77 stored)
constexpr size_t kMaxTitle = sizeof szTitle - 1;  // characters of the title
constexpr size_t kChunk = kLineBuffer - 1;        // characters the reader takes as one line
constexpr SHORT kNoFollowUp = 0;                  // the follow-up that presses nothing
constexpr const char kCountMessage[] = "Invalid number of parms";

const CodePage& CheckedCodePage() {
    const char* name = std::getenv("KEYFLICK_CODE_PAGE");
    const CodePage* page = name != nullptr && name[0] != '\0' ? FindCodePage(name) : nullptr;
    return page != nullptr ? *page : DefaultCodePage();
}

// ---- texts as the report shows them ----

char32_t Utf8CodePoint(const unsigned char* s, size_t n) {
    if (n == 2) return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    if (n == 3) return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
}

// The length of the valid UTF-8 sequence of more than one byte at s (a string with its
// terminator), 0 when none starts there.
size_t Utf8Length(const unsigned char* s) {
    size_t n = s[0] >= 0xC2 && s[0] <= 0xDF   ? 2
               : s[0] >= 0xE0 && s[0] <= 0xEF ? 3
               : s[0] >= 0xF0 && s[0] <= 0xF4 ? 4
                                              : 0;
    for (size_t i = 1; i < n; ++i)  // the terminator is no continuation byte: never read past it
        if ((s[i] & 0xC0) != 0x80) return 0;
    if (n == 0) return 0;
    char32_t cp = Utf8CodePoint(s, n);
    bool shortest = n == 2 || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000 && cp <= 0x10FFFF);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return shortest && !surrogate ? n : 0;
}

bool HasUpperHalf(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Valid UTF-8 with at least one character beyond ASCII.
bool IsUtf8BeyondAscii(const std::string& s) {
    if (!HasUpperHalf(s)) return false;
    auto p = reinterpret_cast<const unsigned char*>(s.c_str());
    for (size_t i = 0; i < s.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t n = Utf8Length(p + i);
        if (n == 0 || i + n > s.size()) return false;
        i += n;
    }
    return true;
}

// Control characters and the backslash written out, so that every report line is one
// line and a blank before the line end shows (as "\n" after it).
std::string Escaped(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : utf8) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// A box's text as the box shows it: its bytes read in the code page.
std::string AsShown(const std::string& text, const CodePage& page) {
    return Escaped(Utf8FromPadText(text.c_str(), page));
}

// Words of the profile in quotes, as the user's editor shows them: UTF-8 as it is,
// other bytes from 0x80 up in the code page.
std::string Quoted(const std::string& text, const CodePage& page) {
    std::string utf8 = !HasUpperHalf(text) || IsUtf8BeyondAscii(text) ? text : Utf8FromPadText(text.c_str(), page);
    std::string quoted(1, '"');  // (built up: gcc 12 warns falsely about "\"" + a temporary)
    quoted += Escaped(utf8);
    quoted += '"';
    return quoted;
}

std::string Hex8(ULONG v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
    return buf;
}

// ---- the words of a line, through the reader's own functions ----

std::string Word(const char* line, SHORT n) {
    char out[kLineBuffer];
    return word(line, out, n);
}

std::string Rest(const char* line, SHORT n) {
    char out[kLineBuffer];
    return wordpos(line, out, n);
}

std::string WithoutLineEnd(std::string s) {
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole decimal number: an optional sign, then digits to the end of the word.
bool IsDecimal(const std::string& w) {
    size_t i = w[0] == '+' || w[0] == '-' ? 1 : 0;
    return i < w.size() && std::all_of(w.begin() + static_cast<long>(i), w.end(), IsDigit);
}

// A whole number of the base the word's prefix gives: 0x and hexadecimal digits, 0
// and octal digits, or decimal digits.
bool IsBase0(const std::string& w) {
    size_t i = w[0] == '+' || w[0] == '-' ? 1 : 0;
    std::string digits = w.substr(i);
    if (digits.empty()) return false;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return std::all_of(digits.begin() + 2, digits.end(),
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (digits[0] == '0') return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; });
    return std::all_of(digits.begin(), digits.end(), IsDigit);
}

// The magnitude of a whole base-0 number, saturated far above 32 bits.
unsigned long long Magnitude(const std::string& w) {
    size_t i = w[0] == '+' || w[0] == '-' ? 1 : 0;
    int base = w.compare(i, 2, "0x") == 0 || w.compare(i, 2, "0X") == 0 ? 16 : w[i] == '0' ? 8 : 10;
    if (base == 16) i += 2;
    unsigned long long m = 0;
    for (; i < w.size(); ++i) {
        unsigned d = IsDigit(w[i]) ? static_cast<unsigned>(w[i] - '0')
                                   : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(w[i])) - 'a' + 10);
        m = std::min(m * static_cast<unsigned>(base) + d, 1ULL << 40);
    }
    return m;
}

// ---- the check of one profile ----

struct ReportLine {
    SHORT number;  // the profile's line; 0 before the first
    std::string text;
};

struct StringButton {
    SHORT line;
    SHORT follow_up;
};

class Check {
public:
    Check(std::string shown_name, const CodePage& page, const DesktopKeys* keys)
        : name_(std::move(shown_name)), page_(page), keys_(keys) {}

    void OnMessage(const char* text) { messages_.emplace_back(text); }
    void OnLine(const char* line, SHORT number, SHORT code, bool stops);
    void AfterReading();
    void Write(std::FILE* out);
    bool ShowedBoxes() const { return boxes_ > 0; }

private:
    void Warn(SHORT number, const std::string& text) { report_.push_back({number, "warning: " + text}); }
    void UnknownKeyword(const char* line, SHORT number);
    void WrongCount(const char* line, SHORT number);
    void Fields(const char* line, SHORT number, SHORT code);
    // What is wrong with a word read by the decimal conversion ("" for nothing); its
    // value as read in *value.
    std::string DecimalProblem(const std::string& w, const char* what, SHORT* value) const;
    // The same for word n of the line, said as a warning; true when nothing is wrong.
    bool DecimalField(const char* line, SHORT number, SHORT n, const char* what, SHORT* value);
    void Base0Field(const char* line, SHORT number, SHORT n);
    void Label(const char* line, SHORT number);
    void StringText(const char* line, SHORT number);
    void Utf8Text(SHORT number, const std::string& text, const char* what);
    void LayoutText(SHORT number, const std::string& text);

    std::string name_;
    const CodePage& page_;
    const DesktopKeys* keys_;
    std::vector<std::string> messages_;  // shown since the last line
    std::vector<ReportLine> report_;
    int boxes_ = 0;
    SHORT cut_line_ = 0;  // the line before was cut at 255 characters
    bool rows_seen_ = false;
    bool iconv_said_ = false;
    std::map<SHORT, StringButton> strings_;  // by button number: the last string line
};

Check* current = nullptr;  // the reader calls plain functions

void TakeMessage(const char* text) { current->OnMessage(text); }
void TakeLine(const char* line, SHORT number, SHORT code, bool stops) { current->OnLine(line, number, code, stops); }

void Check::OnLine(const char* line, SHORT number, SHORT code, bool stops) {
    if (cut_line_ != 0)
        Warn(cut_line_, "the line is longer than 255 characters: the pad reads what follows its 255th as line " +
                            std::to_string(number));
    cut_line_ = std::strlen(line) == kChunk && line[kChunk - 1] != '\n' ? number : 0;
    bool count_failed = false;
    for (const std::string& m : messages_) {
        report_.push_back({number, AsShown(m, page_)});
        count_failed = count_failed || m.rfind(kCountMessage, 0) == 0;
        ++boxes_;
    }
    messages_.clear();
    if (code == KW_UNKNOWN)
        UnknownKeyword(line, number);
    else if (count_failed)
        WrongCount(line, number);
    else if (code != KW_NONE)
        Fields(line, number, code);
    if (stops) Warn(number, "the pad reads no line after this one");
}

// The reader's word 1 is the keyword; a line end, a tab or leading blanks before an
// asterisk make a keyword or a comment unknown.
void Check::UnknownKeyword(const char* line, SHORT number) {
    std::string first = Word(line, 1);
    if (line[0] == ' ' && first[0] == '*') {
        Warn(number, "a comment starts with \"*\" in the very first column; after a blank it is read as a keyword");
        return;
    }
    size_t tab = first.find('\t');
    if (tab != std::string::npos && LookupKeyword(first.substr(0, tab).c_str()) != KW_UNKNOWN) {
        Warn(number, "a tab follows " + Quoted(first.substr(0, tab), page_) + ": only blanks separate words");
        return;
    }
    if (first.size() > 1 && first.back() == '\n') {
        std::string bare = WithoutLineEnd(first);
        SHORT code = LookupKeyword(bare.c_str());
        if (code == KW_NOPROMPT || code == KW_NOFOCUS)
            Warn(number, Quoted(bare, page_) +
                             " is followed by the line end, which the pad reads as part of the "
                             "word: write a blank after it (\"" +
                             Escaped(bare) + " \")");
        else if (code != KW_UNKNOWN)
            Warn(number, Quoted(bare, page_) + " is followed by the line end, without its value");
    }
}

// The reader counted the words otherwise than the writer meant.
void Check::WrongCount(const char* line, SHORT number) {
    size_t length = std::strlen(line);
    if (length >= 2 && line[length - 1] == '\n' && line[length - 2] == ' ')
        Warn(number, "a blank before the line end counts as one more word");
    else if (std::strchr(line, '\t') != nullptr)
        Warn(number, "a tab is not a blank: only blanks separate words");
}

std::string Check::DecimalProblem(const std::string& w, const char* what, SHORT* value) const {
    SHORT read = DecimalValue(w.c_str());
    *value = read;
    if (!IsDecimal(w))
        return std::string(what) + " " + Quoted(w, page_) + " is not a number: the pad reads it as " +
               std::to_string(read);
    errno = 0;
    long long written = std::strtoll(w.c_str(), nullptr, 10);
    if (errno == ERANGE || written != read)
        return std::string(what) + " " + w + " does not fit in 16 bits: the pad reads it as " + std::to_string(read);
    return "";
}

bool Check::DecimalField(const char* line, SHORT number, SHORT n, const char* what, SHORT* value) {
    std::string problem = DecimalProblem(WithoutLineEnd(Word(line, n)), what, value);
    if (!problem.empty()) Warn(number, problem);
    return problem.empty();
}

void Check::Base0Field(const char* line, SHORT number, SHORT n) {
    std::string w = WithoutLineEnd(Word(line, n));
    ULONG read = Base0Value(w.c_str());
    if (!IsBase0(w))
        Warn(number, "the value " + Quoted(w, page_) + " is not a number: the pad reads it as " + Hex8(read));
    else if (Magnitude(w) > 0x7FFFFFFFULL)
        Warn(number, "the value " + w + " lies beyond 0x7FFFFFFF: the pad reads it as " + Hex8(read) +
                         " (a value with the top bit set is written as a negative number: -1 for 0xFFFFFFFF)");
}

void Check::Label(const char* line, SHORT number) {
    std::string label = Word(line, 2);
    if (label.size() > static_cast<size_t>(kLabelChars))
        Warn(number, "the label " + Quoted(label, page_) + " is longer than 8 characters: it shows as " +
                         Quoted(label.substr(0, kLabelChars), page_));
    Utf8Text(number, label, "the label");
}

// The text of a string runs to the end of its line; the last character stored, the
// line end on every line but the file's last, is not typed.
void Check::StringText(const char* line, SHORT number) {
    std::string text = Rest(line, 5);
    bool has_line_end = text.back() == '\n';
    std::string typed = WithoutLineEnd(text);
    if (!has_line_end)
        Warn(number, "the file's last line has no line end, so the last character of the text (" +
                         Quoted(text.substr(text.size() - 1), page_) + ") is not typed");
    if (typed.size() > kMaxText)
        Warn(number, "the text is " + std::to_string(typed.size()) + " characters long; a string types at most 76");
    Utf8Text(number, typed, "the text");
    LayoutText(number, typed);
}

// The characters of a string that the desktop's layout has no key for: a press types
// the text up to the first of them and stops there.
void Check::LayoutText(SHORT number, const std::string& text) {
    if (!keys_ || !keys_->has) return;
    std::string lacking;
    std::set<uint8_t> seen;
    for (unsigned char byte : text.substr(0, kMaxText)) {
        const uint32_t keysym = KeysymOfCharacter(page_, byte).keysym;
        if (keysym == 0 || keys_->has(keysym) || !seen.insert(byte).second) continue;
        lacking += (lacking.empty() ? "\"" : ", \"") +
                   Utf8FromPadText(std::string(1, static_cast<char>(byte)).c_str(), page_) + "\"";
    }
    if (!lacking.empty())
        Warn(number, "the keyboard layout in use (" + keys_->layout + ") has no key for " + lacking +
                         ": on this desktop a press types the text up to the first of them and stops there");
}

// Text in UTF-8 reads as something else in the code page: each character that is
// more than one byte there becomes as many characters.
void Check::Utf8Text(SHORT number, const std::string& text, const char* what) {
    if (!IsUtf8BeyondAscii(text)) return;
    std::string turns;
    std::set<std::string> seen;
    std::string missing;
    auto p = reinterpret_cast<const unsigned char*>(text.c_str());
    for (size_t i = 0; i < text.size();) {
        size_t n = p[i] < 0x80 ? 1 : Utf8Length(p + i);
        std::string ch = text.substr(i, n);
        if (n > 1 && seen.insert(ch).second) {
            turns +=
                (turns.empty() ? "" : ", ") + ("\"" + ch + "\" becomes \"" + Utf8FromPadText(ch.c_str(), page_) + "\"");
            char32_t cp = Utf8CodePoint(p + i, n);
            bool in_page = false;
            for (int b = 0x80; b <= 0xFF && !in_page; ++b) in_page = CodePointOf(page_, static_cast<uint8_t>(b)) == cp;
            if (!in_page) missing += (missing.empty() ? "\"" : ", \"") + ch + "\"";
        }
        i += n;
    }
    Warn(number, std::string(what) + " is UTF-8, but the pad reads it in code page " + page_.name + ": " + turns);
    if (iconv_said_) return;
    iconv_said_ = true;
    std::string advice = std::string("to write the file in code page ") + page_.name + ": iconv -f UTF-8 -t " +
                         page_.iconv + (missing.empty() ? "" : "//TRANSLIT") + " '" + name_ + "' > '" + name_ + "." +
                         page_.name + "'";
    if (!missing.empty())
        advice += " (code page " + std::string(page_.name) + " has no " + missing + ": //TRANSLIT puts the nearest " +
                  "characters in their place, or name another code page: Keyflick.codePage on X11, " +
                  "KEYFLICK_CODE_PAGE on Wayland)";
    Warn(number, advice);
}

void Check::Fields(const char* line, SHORT number, SHORT code) {
    SHORT value = 0;
    switch (code) {
    case KW_WIDTH: DecimalField(line, number, 2, "the width", &value); break;
    case KW_HEIGHT: DecimalField(line, number, 2, "the height", &value); break;
    case KW_FONT: DecimalField(line, number, 2, "the font", &value); break;
    case KW_PAUSE:
        if (DecimalField(line, number, 2, "the pause", &value) && (value < 0 || value > 500))
            Warn(number, "the pause " + std::to_string(value) + " lies outside 0 to 500: the pad pauses " +
                             (value < 0 ? "0" : "500") + " ms");
        break;
    case KW_NUMB:
        DecimalField(line, number, 2, "the number of buttons", &value);
        if (rows_seen_)
            Warn(number,
                 "numb comes after rows: the columns stay as rows worked them out for the buttons before; "
                 "write numb before rows");
        break;
    case KW_ROWS:
        DecimalField(line, number, 2, "the number of rows", &value);
        rows_seen_ = true;
        break;
    case KW_KEY:
        DecimalField(line, number, 3, "the button number", &value);
        if (value < 1 || value > kMaxButton) break;  // the line changed nothing
        for (SHORT n = 4; n <= 7; ++n) Base0Field(line, number, n);
        Label(line, number);
        break;
    case KW_STRING: {
        DecimalField(line, number, 3, "the button number", &value);
        if (value < 1 || value > kMaxButton) break;  // the line changed nothing
        SHORT follow_up = 0;
        std::string problem = DecimalProblem(WithoutLineEnd(Word(line, 4)), "the follow-up", &follow_up);
        if (!problem.empty() && !IsDecimal(WithoutLineEnd(Word(line, 4))))
            Warn(number, problem + ", and the text begins after it: " + Quoted(WithoutLineEnd(Rest(line, 5)), page_));
        else if (!problem.empty())
            Warn(number, problem);
        else if (follow_up < 0 || follow_up > kMaxButton)
            Warn(number, "the follow-up " + std::to_string(follow_up) +
                             " names no button: nothing is pressed after "
                             "the text");
        strings_[value] = StringButton{number, follow_up};
        Label(line, number);
        StringText(line, number);
        break;
    }
    case KW_TITLEBAR: {
        std::string title = WithoutLineEnd(Rest(line, 2));
        if (!title.empty() && title.back() == '\r') title.pop_back();
        if (title.size() > kMaxTitle)
            Warn(number,
                 "the title is longer than 39 characters: it shows as " + Quoted(title.substr(0, kMaxTitle), page_));
        Utf8Text(number, title, "the title");
        break;
    }
    case KW_PROMPT: Utf8Text(number, WithoutLineEnd(Rest(line, 2)), "the prompt"); break;
    default: break;  // noprompt and nofocus ignore what follows them
    }
}

// A record that no line and no built-in button filled: blanks for its label, zeros.
bool IsBlank(const BUTTONDEF& r) {
    for (char c : r.label)
        if (c != ' ' && c != '\0') return false;
    return r.mp1d == 0 && r.mp2d == 0 && r.mp1u == 0 && r.mp2u == 0;
}

// What only the whole profile shows: a follow-up that names a button no line defined.
void Check::AfterReading() {
    for (const auto& [button, s] : strings_) {
        if (btable[button].mp1d != kStringMark) continue;  // a later key line made it a key
        if (s.follow_up != kNoFollowUp && s.follow_up >= 1 && s.follow_up <= kMaxButton && IsBlank(btable[s.follow_up]))
            Warn(s.line, "the follow-up " + std::to_string(s.follow_up) +
                             " is a button that no line defines: "
                             "nothing is pressed after the text");
    }
}

void Check::Write(std::FILE* out) {
    std::stable_sort(report_.begin(), report_.end(),
                     [](const ReportLine& a, const ReportLine& b) { return a.number < b.number; });
    for (const ReportLine& r : report_) std::fprintf(out, "%s:%d: %s\n", name_.c_str(), r.number, r.text.c_str());
}

// The name in the report: as the user gave it, unless a search found it elsewhere
// than in the current directory.
std::string ShownName(const std::string& given, const char* found) {
    if (given == kStandardInput) return "(standard input)";
    char cwd[4096];
    if (given.find('/') != std::string::npos || given.find('\\') != std::string::npos) return given;
    if (::getcwd(cwd, sizeof cwd) != nullptr && std::string(cwd) + "/" + given == found) return given;
    return found;
}

int CheckOne(const std::string& name, std::FILE* out, std::FILE* err, const DesktopKeys* keys) {
    char found[kLineBuffer];
    if (!SayIfUnreadable(name, err, found)) return kUnreadable;
    Check check(ShownName(name, found), CheckedCodePage(), keys);
    current = &check;
    messageSink = TakeMessage;
    lineWatcher = TakeLine;
    SetDefaultButtons();
    ReadProfile(HWND_DESKTOP, name.c_str());
    lineWatcher = nullptr;
    messageSink = nullptr;
    current = nullptr;
    check.AfterReading();
    check.Write(out);
    return check.ShowedBoxes() ? kBoxes : kNoBox;
}

}  // namespace

bool SayIfUnreadable(const std::string& name, std::FILE* err, char (&found)[256]) {
    int error = 0;
    if (FindProfile(name.c_str(), found, &error)) return true;
    const char* why = error == ENOENT && name.find_first_of("/\\") == std::string::npos
                          ? "no such file in the current directory, along DPATH or along PATH"
                      : error == ENOENT ? "no such file"
                      : error == EISDIR ? "it is a directory"
                      : error == EACCES ? "permission denied"
                                        : std::strerror(error);
    std::string shown = name == kStandardInput ? "standard input" : std::string("\"") + found + "\"";
    std::fprintf(err, "keyflick: cannot read the profile %s: %s\n", shown.c_str(), why);
    return false;
}

int CheckProfiles(const std::vector<std::string>& names, std::FILE* out, std::FILE* err, const DesktopKeys* keys) {
    int status = kNoBox;
    for (const std::string& name : names) status = std::max(status, CheckOne(name, out, err, keys));
    return status;
}

}  // namespace kf::cli
