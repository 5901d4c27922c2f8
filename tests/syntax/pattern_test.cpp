// The patterns of language maps, and the library's patterns rewritten so
// that PCRE2 does not look ahead for a character they need: what they match
// stays the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/pattern.h"

namespace mivo {
namespace {

TEST(Pattern, WithoutLookAheadMatchesWhatItMatchedBefore) {
    const std::vector<std::string> expressions = {
        "(?:\\bL)?\"", "^\\s*#\\s*\\w*", "/\\*", "a|bc", "(?i)\\b(?:select|from)\\b", "x(?=y)", "\\d+\\.\\d*"};
    const std::vector<std::string> subjects = {"", "L\"x\"", "  # include", "/* c */", "bc", "SELECT", "xy", "xz",
                                               "3.14", "no match here at all"};
    for (const std::string& expression : expressions) {
        std::string problem;
        const map_pattern before(expression, problem);
        const map_pattern after(without_look_ahead(expression), problem);
        ASSERT_TRUE(problem.empty()) << problem;
        for (const std::string& subject : subjects)
            EXPECT_EQ(before.found_in(subject), after.found_in(subject)) << expression << " in " << subject;
    }
    EXPECT_EQ(without_look_ahead("(?:\\bL)?\""), "(?:(?:\\bL)?\")|(?!)[\\s\\S]{1}");
    // Nothing to take away, or a tail that would swallow the new branch.
    for (const char* plain : {"\\w*", "[ab]", "(?x)a # a comment", "\\Qab", "(unclosed"})
        EXPECT_EQ(without_look_ahead(plain), plain);
}

TEST(Pattern, AMapExpressionThatDoesNotCompileMatchesNothing) {
    std::string problem;
    const map_pattern broken("(unclosed", problem);
    EXPECT_FALSE(broken.usable());
    EXPECT_NE(problem.find("(unclosed"), std::string::npos);
    EXPECT_FALSE(broken.found_in("(unclosed"));
    const map_pattern file(R"(\.go$)", problem);
    EXPECT_TRUE(file.found_in("src/main.go"));
    EXPECT_FALSE(file.found_in("main.golang"));
}

}  // namespace
}  // namespace mivo
