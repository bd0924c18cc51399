/*
 * Turns JSON text into a tree of Json values in one pass from left to right. Parse runs a
 * JsonReader, whose Value looks at the next character and hands over to the function for that
 * kind; Object and Array call Value again for what they hold. The functions share one cursor,
 * pos_, which only moves forward, and fill the Json nodes directly. A false from a nested call
 * travels up to Parse, which drops the whole tree, so a half-filled node never reaches the caller.
 * The accessors work on the finished tree and give a default instead of failing.
 */
#include "platform/wayland/wayland_json.h"

#include <cstdlib>

namespace kf::wayland {

// A recursive descent over the text, one function per kind of value.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    bool Document(Json* out) {
        if (!Value(out, 0)) return false;
        Blank();
        // Only blanks may follow the value: "1 2" leaves pos_ at 2, short of the size 3, and
        // fails.
        return pos_ == text_.size();
    }

private:
    bool Value(Json* out, int depth) {
        // Bounds the recursion, and with it the stack. The outermost value has depth 0, so a
        // number inside 128 arrays still passes and one inside 129 fails.
        if (depth > Json::kMaxDepth) return false;
        Blank();
        if (pos_ >= text_.size()) return false;
        switch (text_[pos_]) {
        case '{': return Object(out, depth);
        case '[': return Array(out, depth);
        case '"': out->kind_ = Json::Kind::String; return String(&out->string_);
        case 't': return Word("true", out, Json::Kind::Bool, true);
        case 'f': return Word("false", out, Json::Kind::Bool, false);
        case 'n': return Word("null", out, Json::Kind::Null, false);
        // Any other character lands here too and fails in Digits, as the ']' of "[1,]" does.
        default: return Number(out);
        }
    }

    bool Object(Json* out, int depth) {
        out->kind_ = Json::Kind::Object;
        ++pos_;  // {
        Blank();
        if (Take('}')) return true;
        for (;;) {
            Blank();
            std::string name;
            // After a comma this asks for another name, so {"a":1,} fails.
            if (pos_ >= text_.size() || text_[pos_] != '"' || !String(&name)) return false;
            Blank();
            if (!Take(':')) return false;
            Json value;
            if (!Value(&value, depth + 1)) return false;
            // A repeated name is kept as a second member; operator[] finds the first.
            out->members_.emplace_back(std::move(name), std::move(value));
            Blank();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    bool Array(Json* out, int depth) {
        out->kind_ = Json::Kind::Array;
        ++pos_;  // [
        Blank();
        if (Take(']')) return true;
        for (;;) {
            Json value;
            if (!Value(&value, depth + 1)) return false;
            out->elements_.push_back(std::move(value));
            Blank();
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }

    bool String(std::string* out) {
        ++pos_;  // "
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Without the cast, the bytes of a UTF-8 sequence would be negative where char is
            // signed, and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (pos_ >= text_.size()) return false;
            const char e = text_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/': *out += e; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                char32_t cp = 0;
                if (!Hex4(&cp)) return false;
                // A surrogate pair stands for one code point beyond the first plane.
                if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    char32_t low = 0;
                    if (!Hex4(&low) || low < 0xDC00 || low >= 0xE000) return false;
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(cp, out);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    bool Hex4(char32_t* out) {
        // Checked once for all four digits, so the loop can read without looking for the end.
        if (pos_ + 4 > text_.size()) return false;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<char32_t>(c - 'A' + 10);
            else
                return false;
        }
        *out = v;
        return true;
    }

    // The lead byte tells the length, and each byte after it carries six bits: 0x20AC becomes E2
    // 82 AC.
    static void AppendUtf8(char32_t cp, std::string* out) {
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | (cp >> 6));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | (cp >> 12));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (cp >> 18));
            *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A number as JSON writes it: -?digits(.digits)?([eE][+-]?digits)?
    bool Number(Json* out) {
        const size_t start = pos_;
        Take('-');
        if (!Digits()) return false;
        // The fraction is optional, but a point needs a digit after it: "1." fails.
        if (Take('.') && !Digits()) return false;
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        // strtod needs a terminated string, which a view into the text is not.
        const std::string digits(text_.substr(start, pos_ - start));
        out->kind_ = Json::Kind::Number;
        out->number_ = std::strtod(digits.c_str(), nullptr);
        return true;
    }

    bool Digits() {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }

    // What follows the word is left to the caller: "nullx" matches here, then fails on the x.
    bool Word(std::string_view word, Json* out, Json::Kind kind, bool value) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        out->kind_ = kind;
        out->bool_ = value;
        return true;
    }

    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Blank() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // A view only: the text must outlive the reader, while the tree holds copies.
    std::string_view text_;
    size_t pos_ = 0;
};

bool Json::Parse(std::string_view text, Json* out) {
    // Built aside, so that out receives either a complete tree or null.
    Json value;
    if (!JsonReader(text).Document(&value)) {
        *out = Json();
        return false;
    }
    *out = std::move(value);
    return true;
}

int64_t Json::Int() const {
    constexpr double kLimit = 9007199254740992.0;  // 2^53
    const double n = Number();
    // Written as a negation so that NaN comes in here as well. The limits are tested before the
    // cast because converting a double beyond int64_t's range is undefined; 1e300 gives 2^53.
    if (!(n > -kLimit)) return n != n ? 0 : -static_cast<int64_t>(kLimit);  // NaN never comes from the reader
    if (n > kLimit) return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(n);
}

// Members are searched in the order of the text. A miss returns one shared null value, so lookups
// can be chained through absent names; a found reference lasts only as long as the tree.
const Json& Json::operator[](std::string_view name) const {
    static const Json null;
    for (const auto& [key, value] : members_)
        if (key == name) return value;
    return null;
}

}  // namespace kf::wayland
