// What the syntax tests share: the definitions as kept in data/syntax beside
// the library's, a buffer's lines as a plain list, and a line's styles drawn
// as one letter a byte:
//
//   "int x = 1; /* c"   ──►   "kkk     n  cccc"
//
//   ' ' normal  k keyword  s string  e string-escape  c comment
//   K comment-keyword  n number  m misc  v variable  E error  + addition  - deletion
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/highlighter.h"
#include "syntax/language_catalog.h"
#include "syntax/state_cache.h"

namespace mivo::testing {

// data/syntax, then the library's own directory.
std::vector<std::string> kept_syntax_dirs();

// The language a file of that name gets from the kept definitions (a test
// failure when there is none or it does not load).
std::shared_ptr<const syntax_language> language_for(const std::string& file_name, bool utf8 = true);

char style_letter(syntax_style style);
// One letter a byte of the line, from its spans.
std::string style_letters(std::string_view line, const std::vector<style_span>& spans);
// The letters of each line of a text highlighted from the first line on.
std::vector<std::string> styles_of_lines(syntax_highlighter& highlighter, const std::vector<std::string>& lines);

// A buffer's lines, as the cache reads them.
class line_list : public syntax_lines {
public:
    explicit line_list(std::vector<std::string> lines = {}) : lines(std::move(lines)) {}
    std::int32_t line_count() const override { return static_cast<std::int32_t>(lines.size()); }
    std::string_view line_text(std::int32_t number) const override { return lines.at(number - 1); }
    std::vector<std::string> lines;
};

// Every line's start state worked out from the first line, with no cache.
std::vector<syntax_state> states_from_scratch(syntax_highlighter& highlighter, const line_list& lines);

}  // namespace mivo::testing
