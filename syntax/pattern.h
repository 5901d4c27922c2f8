// A regular expression of a language map (lang.map's file-regex, name-regex
// and first-line-regex), compiled once through PCRE2, the engine the library
// runs the same expressions on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mivo {

// The same expression, for the library's patterns, without PCRE2's
// look-ahead for a character it needs (the quote of '(?:\bL)?"', the # of
// '^\s*#'): the library tries its patterns at every byte of a line, and that
// look-ahead makes a line without the character cost the square of its
// length (16 KB of text: some 40 ms). A branch that never matches, with no
// character it needs and no shorter a match than the expression's, takes the
// look-ahead away and leaves the matches, and the shortest match the library
// checks start patterns by, as they were:
//
//   (?:\bL)?"   ──►   (?:(?:\bL)?")|(?!)[\s\S]{1}
//
// An expression that needs no character, or does not compile (the library
// says why), comes back as it was.
std::string without_look_ahead(const std::string& expression);

class map_pattern {
public:
    // An expression that does not compile gives a pattern that matches
    // nothing, and `error` says why.
    map_pattern(const std::string& expression, std::string& error);
    map_pattern() = default;
    // Whether it matches anywhere in `subject`.
    bool found_in(std::string_view subject) const;
    bool usable() const { return code_ != nullptr; }

private:
    struct code_deleter {
        void operator()(void* code) const;
    };
    std::unique_ptr<void, code_deleter> code_;
};

}  // namespace mivo
