// wayland_json.h - a small reader of JSON text, for the replies of the compositor's IPC.
//
// It reads what a reply holds (objects, arrays, strings, numbers, true, false, null)
// into a tree of values; nesting deeper than kMaxDepth, or any text that is not JSON,
// makes it fail as a whole (no partial tree), whatever the compositor sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kf::wayland {

class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    static constexpr int kMaxDepth = 128;

    // The value of the text; false (and *out null) when the text is not one JSON value.
    static bool Parse(std::string_view text, Json* out);

    Kind kind() const { return kind_; }
    // The member of an object by name; a null value for anything else.
    const Json& operator[](std::string_view name) const;
    // The elements of an array; empty for anything else.
    const std::vector<Json>& Elements() const { return elements_; }
    bool Bool() const { return kind_ == Kind::Bool && bool_; }
    double Number() const { return kind_ == Kind::Number ? number_ : 0; }
    // A number as an integer, its fraction dropped, held to +-2^53 (what a double holds
    // exactly): any sum of two such stays within 64 bits.
    int64_t Int() const;
    // A string's text (UTF-8); empty for anything else.
    const std::string& String() const { return string_; }

private:
    friend class JsonReader;
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> elements_;                         // an array's
    std::vector<std::pair<std::string, Json>> members_;  // an object's, in order
};

}  // namespace kf::wayland
