// Regular expressions over one line: where the leftmost and the rightmost
// match are, their groups, case and character set, bad patterns, PCRE2's
// limits, and going on after empty matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/regex_matcher.h"

namespace mivo::testing {
namespace {

// The first flag ignores case, the second reads pattern and line as UTF-8; without it each byte is
// a character.
constexpr regex_mode utf8{false, true};
constexpr regex_mode utf8_fold{true, true};
constexpr regex_mode cp437{false, false};
constexpr regex_mode cp437_fold{true, false};

// The search gave the match [start, end), or for a start of -1 nothing.
void expect_match(const regex_matcher& m, regex_result r, int start, int end) {
    // Nothing found must be exactly not_found: a search that ran into the limit fails here instead
    // of passing as no match.
    if (start < 0) {
        EXPECT_EQ(r, regex_result::not_found);
        return;
    }
    // An ASSERT leaves only this helper, but that is enough to keep match() from being read when
    // there is none.
    ASSERT_EQ(r, regex_result::found);
    EXPECT_EQ(m.match(), (text_span{text_index(start), text_index(end)}));
}

// All indexes are bytes, in UTF-8 too: three Cyrillic letters after two spaces are the match 2 to
// 8.
struct find_case {
    const char* name;
    std::string pattern;
    regex_mode mode;
    std::string line;
    int from;
    int start;  // -1: not found
    int end;
};

// The index says where a match may start, not where the line begins: from 1, "^a" finds nothing in
// "aa", yet a look-behind still sees the byte before. An index inside a character moves on to the
// next one: from 1 in the euro sign, bytes 0 to 3, the x at 3 is found. An invalid byte can't be
// part of a match, but the text after it is searched. With cp437, folding leaves 0x80 and 0x87
// different.
const find_case find_cases[] = {
    {"Literal", "b+", utf8, "abbbc", 0, 1, 4},
    {"FromAnIndex", "b", utf8, "abcb", 2, 3, 4},
    {"FromTheLineEnd", "$", utf8, "ab", 2, 2, 2},
    {"PastTheLineEnd", "", utf8, "ab", 3, -1, 0},
    {"CaretOnlyAtTheLineStart", "^a", utf8, "aa", 1, -1, 0},
    {"DollarOnlyAtTheLineEnd", "a$", utf8, "a\r", 0, -1, 0},
    {"DollarAtTheEnd", "b$", utf8, "abb", 0, 2, 3},
    {"LookBehindSeesBeforeFrom", "(?<=a)b", utf8, "ab", 1, 1, 2},
    {"WholeWordSkipsValidAndIdle", "\\bid\\b", utf8, "valid idle id", 0, 11, 13},
    {"WholeWordEndsWithUnicodeLetters", "\\bcaf\\b", utf8, "caf\xc3\xa9 caf", 0, 6, 9},
    {"UnicodeWordCharacters", "\\w+", utf8, "  \xd0\xbf\xd1\x80\xd0\xb8 ", 0, 2, 8},
    {"NulAndCarriageReturnAreText", std::string("a\\x00.\\r", 8), utf8, std::string("xa\0b\r", 5), 0, 1, 5},
    {"CaseMatters", "abc", utf8, "ABC abc", 0, 4, 7},
    {"IgnoringCaseAscii", "abc", utf8_fold, "xABC", 0, 1, 4},
    {"IgnoringCaseUnicode", "\xc3\xa9t\xc3\xa9", utf8_fold, "L'\xc3\x89T\xc3\x89", 0, 2, 7},
    {"IgnoringCaseSigmas", "\xcf\x83", utf8_fold, "\xce\xa3\xcf\x82", 0, 0, 2},
    {"IgnoringCaseFinalSigma", "\xcf\x82", utf8_fold, "x\xce\xa3", 0, 1, 3},
    {"InvalidUtf8IsSearched", "def", utf8, "abc\xff def", 0, 5, 8},
    {"NoMatchHoldsAnInvalidByte", "c.d", utf8, "c\xff" "d", 0, -1, 0},
    {"DotIsAWholeCharacter", "^.$", utf8, "\xe2\x82\xac", 0, 0, 3},
    {"FromInsideACharacter", "x|\xe2\x82\xac", utf8, "\xe2\x82\xac" "x", 1, 3, 4},
    {"Cp437DotIsAByte", "^...$", cp437, "\xe2\x82\xac", 0, 0, 3},
    {"Cp437FoldsAsciiOnly", "\x87" "a", cp437_fold, "\x80" "A \x87" "A", 0, 3, 5},
    {"Cp437CaseMatters", "a", cp437, "A", 0, -1, 0},
    {"Cp437WordIsAscii", "\\w+", cp437, "\x82t\x82", 0, 1, 2},
};

class RegexFind : public ::testing::TestWithParam<find_case> {};

TEST_P(RegexFind, FindsTheLeftmostMatchAtOrAfterTheIndex) {
    const find_case& c = GetParam();
    regex_matcher m(c.pattern, c.mode);
    ASSERT_TRUE(m.compiled()) << m.error_message();
    expect_match(m, m.find(c.line, text_index(c.from)), c.start, c.end);
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RegexFind, ::testing::ValuesIn(find_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the start has to lie before the index; the end may lie past it. With no mode of their own,
// all these cases run as UTF-8.
struct before_case {
    const char* name;
    std::string pattern;
    std::string line;
    int at;
    int start;  // -1: not found
    int end;
};

// Every start counts, also one inside a longer match: "a+" in "baaab" could start at 1, 2 or 3,
// and before 4 the last of them gives 3 to 4. An empty match at the index itself is not before it,
// so "$" finds nothing before 3 in "abc".
const before_case before_cases[] = {
    {"LastOfSeveral", "ab", "ab ab ab", 8, 6, 8},
    {"StartsBeforeTheIndex", "ab", "ab ab ab", 7, 6, 8},
    {"NotAtTheIndex", "ab", "ab ab ab", 6, 3, 5},
    {"OverlappingStartsCount", "aa", "aaa", 3, 1, 3},
    {"InsideALongerMatch", "a+", "baaab", 4, 3, 4},
    {"EmptyMatches", "x*", "abc", 3, 2, 2},
    {"EmptyAtTheLineEnd", "$", "abc", 3, -1, 0},
    {"CaretAtTheStart", "^a", "aaa", 3, 0, 1},
    {"NothingBefore", "b", "ab", 1, -1, 0},
    {"NoMatchAtAll", "z", "abc", 3, -1, 0},
    {"StepsBackOverWholeCharacters", "[^x]+", "\xe2\x82\xac\xe2\x82\xac", 5, 3, 6},
    {"WholeCharacters", "[^x]", "\xe2\x82\xac\xe2\x82\xac", 6, 3, 6},
};

class RegexFindBefore : public ::testing::TestWithParam<before_case> {};

TEST_P(RegexFindBefore, FindsTheMatchThatStartsLastBeforeTheIndex) {
    const before_case& c = GetParam();
    regex_matcher m(c.pattern, utf8);
    ASSERT_TRUE(m.compiled()) << m.error_message();
    expect_match(m, m.find_before(c.line, text_index(c.at)), c.start, c.end);
    if (c.start >= 0) {
        // The groups must belong to the match reported, not to another one tried on the way to it.
        EXPECT_EQ(m.group(0), m.match());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegexFindBefore, ::testing::ValuesIn(before_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegexMatcher, GivesTheGroupsOfAMatch) {
    regex_matcher m("(\\w+)=(\\d+)(x)?", utf8);
    ASSERT_TRUE(m.compiled());
    // The whole match counts as group 0, so three pairs of parentheses make 4.
    EXPECT_EQ(m.group_count(), 4);
    // From 1 no match can start in what is left of "a=1", so the search goes on to "b=22", bytes 4
    // to 8.
    ASSERT_EQ(m.find("a=1 b=22", text_index(1)), regex_result::found);
    const match_groups g = m.groups();
    EXPECT_EQ(g[0], (text_span{text_index(4), text_index(8)}));
    EXPECT_EQ(g[1], (text_span{text_index(4), text_index(5)}));
    EXPECT_EQ(g[2], (text_span{text_index(6), text_index(8)}));
    EXPECT_EQ(g[3], std::nullopt);  // took no part
    EXPECT_EQ(g[4], std::nullopt);  // no such group
    EXPECT_EQ(m.group(-1), std::nullopt);
}

TEST(RegexMatcher, SearchingUpGivesTheGroupsOfTheMatchFound) {
    regex_matcher m("(a)(b)?", utf8);
    // Matches start at 0 and at 3, and the later one has no b. Group 2 must then be empty-handed,
    // not hold the b of the match at 0.
    ASSERT_EQ(m.find_before("ab a", text_index(4)), regex_result::found);
    EXPECT_EQ(m.group(1), (text_span{text_index(3), text_index(4)}));
    EXPECT_EQ(m.group(2), std::nullopt);
}

TEST(RegexMatcher, GoesOnOneCharacterAfterAnEmptyMatch) {
    struct walk {
        std::string pattern;
        regex_mode mode;
        std::string line;
        std::vector<int> starts;
    };
    // e, a combining acute and the euro sign: three characters in UTF-8
    const std::string text = "e\xcc\x81\xe2\x82\xac";
    // After an empty match the search goes on one character further, after any other at its end:
    // over "axb" the x ends at 2, where an empty match follows. The acute goes with its e, so in
    // UTF-8 the next start after 0 is 3, while cp437 stops at every byte.
    const walk walks[] = {
        {"x*", utf8, "abc", {0, 1, 2, 3}},
        {"x*", utf8, "axb", {0, 1, 2, 3}},
        {"x*", utf8, text, {0, 3, 6}},
        {"x*", cp437, text, {0, 1, 2, 3, 4, 5, 6}},
        {"^", utf8, "abc", {0}},
        {"\\b", utf8, "ab cd", {0, 2, 3, 5}},
        {"a|", utf8, "aab", {0, 1, 2, 3}},
    };
    for (const walk& w : walks) {
        SCOPED_TRACE(w.pattern + " over " + w.line);
        regex_matcher m(w.pattern, w.mode);
        std::vector<int> starts;
        // After an empty match at the line's end, resume_at has to give an index past it, where
        // find reports not_found and the walk ends.
        for (text_index from(0); m.find(w.line, from) == regex_result::found; from = m.resume_at(w.line)) {
            starts.push_back(m.match().start.value());
            // If resume_at ever gave the same index again, the loop would run for good; the
            // longest walk here has 7 starts.
            ASSERT_LT(starts.size(), 100u) << "does not end";
        }
        EXPECT_EQ(starts, w.starts);
    }
}

TEST(RegexMatcher, APatternThatDoesNotCompileSaysWhyAndWhere) {
    struct bad {
        std::string pattern;
        regex_mode mode;
        const char* message;
    };
    // The wording after the position is PCRE2's own, so a release that rewords its errors changes
    // what is expected here. The parenthesis after the euro sign is at 1 in characters, at 3 in
    // bytes.
    const bad bads[] = {
        {"(", utf8, " Pattern Error at 1: missing closing parenthesis"},
        {"ab[c", utf8, " Pattern Error at 4: missing terminating ] for character class"},
        // counted in characters: the euro sign is one
        {"\xe2\x82\xac)", utf8, " Pattern Error at 1: unmatched closing parenthesis"},
        {"\xe2\x82\xac)", cp437, " Pattern Error at 3: unmatched closing parenthesis"},
        {"a\\Cb", cp437, " Pattern Error at 3: using \\C is disabled by the application"},
        {"\xff", utf8, " Pattern Error at 0: UTF-8 error: illegal byte (0xfe or 0xff)"},
    };
    for (const bad& b : bads) {
        regex_matcher m(b.pattern, b.mode);
        EXPECT_FALSE(m.compiled());
        EXPECT_EQ(m.error_message(), b.message);
        // A matcher without a compiled pattern may still be searched with: both directions answer
        // not_found.
        EXPECT_EQ(m.find("anything", text_index(0)), regex_result::not_found);
        EXPECT_EQ(m.find_before("anything", text_index(8)), regex_result::not_found);
    }
}

TEST(RegexMatcher, RunawayBacktrackingIsReportedAsTheLimit) {
    // A run of 30 letters splits into groups for "(a+)+" in 2^29 ways, and each fails at the b.
    // The search has to give up and say so, as not_found would claim that the whole line was
    // tried.
    const std::string line = std::string(30, 'a') + "b";
    for (const regex_mode mode : {utf8, cp437}) {
        regex_matcher m("(a+)+$", mode);
        ASSERT_TRUE(m.compiled());
        EXPECT_EQ(m.find(line, text_index(0)), regex_result::limit);
        EXPECT_EQ(m.find_before(line, text_index(31)), regex_result::limit);
        // the same matcher goes on matching lines it can
        EXPECT_EQ(m.find("aaa", text_index(0)), regex_result::found);
    }
}

TEST(RegexMatcher, LongLinesAreMatchedWhole) {
    std::string line(20'000'000, 'x');
    // Both replacements keep the length, so the matches start at 3 and at 19,999,995. Searching
    // from 4 skips the first; searching before the second's own start excludes that one and has to
    // go back over almost the whole line.
    line.replace(3, 3, "abc");
    line.replace(line.size() - 5, 3, "abc");
    regex_matcher m("a(b)c", utf8);
    ASSERT_EQ(m.find(line, text_index(4)), regex_result::found);
    EXPECT_EQ(m.match().start.value(), static_cast<int>(line.size()) - 5);
    ASSERT_EQ(m.find_before(line, text_index(static_cast<int>(line.size()) - 5)), regex_result::found);
    EXPECT_EQ(m.match().start.value(), 3);
    EXPECT_EQ(m.group(1), (text_span{text_index(4), text_index(5)}));
}

}  // namespace
}  // namespace mivo::testing
