// Replacements with groups, line breaks and backslashes, expanded for every
// match of a line as a replacement of all of them goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/regex_matcher.h"
#include "text/replacement_template.h"

namespace mivo::testing {
namespace {

// Every match of `pattern` in `line` replaced, as Ctrl-R goes through a
// line: the text between matches kept, the search going on after each.
std::vector<std::string> replace_all(const std::string& pattern, const std::string& replacement,
                                     const std::string& line) {
    regex_matcher m(pattern, {false, true});
    EXPECT_TRUE(m.compiled()) << m.error_message();
    const replacement_template with(replacement);
    // Starts with one empty line so that lines.back() exists from the outset; a line without a
    // match comes back whole through the last append.
    std::vector<std::string> lines{""};
    text_index kept(0);
    // Two positions are kept because they part after an empty match. With x* on "abc" the match at
    // 0 is empty: kept stays 0 while the search resumes further on, so "a" is still copied before
    // the next "-".
    for (text_index from(0); m.find(line, from) == regex_result::found; from = m.resume_at(line)) {
        lines.back().append(line, static_cast<std::size_t>(kept.value()),
                            static_cast<std::size_t>(m.match().start - kept));
        // Adds to the last of the lines and may start new ones, which is why the text around it
        // goes to lines.back().
        with.expand(line, m.groups(), lines);
        kept = m.match().end;
    }
    // The tail joins whatever line the last replacement ended on. For ^|$ on "ab" the second break
    // leaves an empty last line and nothing is left to add: "", "ab", "".
    lines.back().append(line, static_cast<std::size_t>(kept.value()));
    return lines;
}

struct replace_case {
    const char* name;
    std::string pattern;
    std::string replacement;
    std::string line;
    std::vector<std::string> lines;
};

// NulBytes gives its lengths because a string made from a bare literal would end at the NUL. Its
// pattern has no group, so \1 adds nothing, the NUL stays and \0 gives back the b: four bytes.
const replace_case replace_cases[] = {
    {"GroupsSwapped", "(\\w+)=(\\d+)", "\\2=\\1", "a=1 b=22", {"1=a 22=b"}},
    {"WholeMatch", "\\d+", "<\\0>", "a1b22", {"a<1>b<22>"}},
    {"UnsetGroupIsEmpty", "(a)|(b)", "[\\1\\2]", "ab", {"[a][b]"}},
    {"GroupThePatternLacks", "a", "\\7x", "bab", {"bxb"}},
    {"EmptyMatchesEnd", "x*", "-", "abc", {"-a-b-c-"}},
    {"EmptyMatchesAfterAMatch", "x*", "-", "axb", {"-a--b-"}},
    {"LineBreak", ", *", "\\n", "a, b,c", {"a", "b", "c"}},
    {"LineBreakAtTheEnds", "^|$", "\\n", "ab", {"", "ab", ""}},
    {"Tab", " ", "\\t", "a b", {"a\tb"}},
    {"Backslash", "/", "\\\\", "a/b", {"a\\b"}},
    {"OtherEscapesAreTheCharacter", "b", "\\&\\$\\.\\x", "abc", {"a&$.xc"}},
    {"TrailingBackslash", "b", "x\\", "abc", {"ax\\c"}},
    {"EmptyReplacement", "b+", "", "abbc", {"ac"}},
    {"Utf8Text", "(\xc3\xa9)(t)", "\\2\\1\\n\xe2\x82\xac", "\xc3\xa9t\xc3\xa9", {"t\xc3\xa9", "\xe2\x82\xac\xc3\xa9"}},
    {"NulBytes", "b", std::string("\\1\0\\0", 5), "abc", {std::string("a\0bc", 4)}},
};

class ReplacementTemplate : public ::testing::TestWithParam<replace_case> {};

TEST_P(ReplacementTemplate, ReplacesEveryMatchOfALine) {
    const replace_case& c = GetParam();
    EXPECT_EQ(replace_all(c.pattern, c.replacement, c.line), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacementTemplate, ::testing::ValuesIn(replace_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplacementTemplateParse, SaysWhichGroupsAndWhetherLinesBreak) {
    struct parse {
        std::string typed;
        // -1 when no group is named, as 0 stands for the whole match.
        int highest_group;
        bool breaks;
        // A run of text, a group and a line break count one each, so a\nb\n makes four.
        std::size_t pieces;
    };
    const parse parses[] = {
        {"plain text", -1, false, 1},
        {"\\3-\\1", 3, false, 3},
        {"a\\nb\\n", -1, true, 4},
        {"\\\\n", -1, false, 1},  // a backslash, then n
        {"", -1, false, 0},
    };
    for (const parse& p : parses) {
        SCOPED_TRACE(p.typed);
        const replacement_template t(p.typed);
        EXPECT_EQ(t.highest_group(), p.highest_group);
        EXPECT_EQ(t.breaks_lines(), p.breaks);
        EXPECT_EQ(t.pieces().size(), p.pieces);
    }
}

}  // namespace
}  // namespace mivo::testing
