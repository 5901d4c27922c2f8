// What a regular-expression match is replaced with, parsed once from the
// text typed at the replacement prompt:
//
//   \0 ... \9   the text of that group of the match (\0 the whole match);
//               nothing for a group that took no part in it
//   \n          a line break (the line is split there)
//   \t          a tab
//   \\          a backslash
//   \c          any other character c stands for itself (\& is &, \$ is $),
//               so that a character never needs to be known as special
//   a backslash at the very end stands for itself
//
// Everything else is taken as it is, byte for byte, whatever the character
// set. The template is a list of pieces:
//
//   "\2=\1\n"  ─parse─►  [group 2] [text "="] [group 1] [break]
//
// and a match expands it into lines: the first piece goes on at the end of
// the last line given, each break starts a new one:
//
//   over "a=1" with groups 1 = "a", 2 = "1":  {"x"} ─expand─► {"x1=a", ""}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/regex_matcher.h"

namespace mivo {

struct replacement_piece {
    enum class kind { text, group, line_break };
    kind what = kind::text;
    std::string literal;  // kind::text
    int group = 0;     // kind::group: 0 to 9
};

class replacement_template {
public:
    explicit replacement_template(std::string_view typed);

    const std::vector<replacement_piece>& pieces() const { return pieces_; }
    // The highest group it takes (-1: none), to hold against the pattern's
    // group_count() before anything is replaced.
    int highest_group() const { return highest_group_; }
    bool breaks_lines() const { return breaks_lines_; }

    // Appends what the match with `groups` in `line` is replaced with to
    // `lines` (one empty line first when there is none): text to the last
    // line, a break as a new line.
    void expand(std::string_view line, const match_groups& groups, std::vector<std::string>& lines) const;

private:
    void add_text(char c);

    std::vector<replacement_piece> pieces_;
    int highest_group_ = -1;
    bool breaks_lines_ = false;
};

}  // namespace mivo
