// The styles a language definition gives its pieces of text: the library's
// own twelve names, in a fixed order that indexes the palette.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mivo {

enum class syntax_style : std::uint8_t {
    normal,
    keyword,
    string,
    string_escape,
    comment,
    comment_keyword,
    number,
    misc,
    variable,
    error,
    addition,
    deletion,
};
inline constexpr int syntax_style_count = 12;

// The names as definitions write them ("string-escape"), in enum order.
inline constexpr std::array<std::string_view, syntax_style_count> syntax_style_names = {
    "normal", "keyword", "string",   "string-escape", "comment",  "comment-keyword",
    "number", "misc",    "variable", "error",         "addition", "deletion",
};

// The style of a name; a name that is not one of the twelve is normal text.
syntax_style style_named(std::string_view name);

}  // namespace mivo
