// One line at a time: the spans a line gets from the state it starts in, and
// the lines the highlighter leaves alone (not UTF-8, too long to colour all).
#include <gtest/gtest.h>

#include <string>

#include "syntax/syntax_fixture.h"

namespace mivo::testing {
namespace {

using namespace std::string_literals;

// Gives one letter for each byte, and a space where no span lies, so an expected string lines up
// with the line's bytes. The end state is dropped here.
std::string letters(syntax_highlighter& h, std::string_view line, syntax_state start = first_line_state,
                    byte_range shown = {}) {
    std::vector<style_span> spans;
    h.highlight(line, start, spans, shown);
    return style_letters(line, spans);
}

TEST(Highlighter, CarriesACommentAndAStringFromLineToLine) {
    syntax_highlighter c(language_for("a.c"));
    EXPECT_EQ(styles_of_lines(c, {"int x = 1; /* c", "still */ \"s\\n\" 'a'", "return 0;"}),
              (std::vector<std::string>{"kkk     n  cccc", "cccccccc ssees sss", "kkkkkk n "}));
    // highlight and end_state must agree on where a line ends up. States are compared as plain
    // values, so an open comment keeps its exact state and a closed one comes back to
    // first_line_state itself.
    std::vector<style_span> spans;
    const syntax_state in_comment = c.highlight("/* open", first_line_state, spans);
    EXPECT_NE(in_comment, first_line_state);
    EXPECT_EQ(c.end_state("/* open", first_line_state), in_comment);
    EXPECT_EQ(c.end_state("no end yet", in_comment), in_comment);
    EXPECT_EQ(c.end_state("closed */", in_comment), first_line_state);
}

TEST(Highlighter, SpansAreOrderedAndNeverEmptyOrNormal) {
    syntax_highlighter c(language_for("a.c"));
    std::vector<style_span> spans;
    for (const char* line : {"#include <stdio.h>", "a = \"\" + '' + 0x1F; // x", "/**/ /* */", "\"\\\\\\\"\""}) {
        c.highlight(line, first_line_state, spans);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_LT(spans[i].begin, spans[i].end) << line;
            EXPECT_NE(spans[i].style, syntax_style::normal) << line;
            if (i > 0) {
                EXPECT_LE(spans[i - 1].end, spans[i].begin) << line;
                EXPECT_FALSE(spans[i - 1].end == spans[i].begin && spans[i - 1].style == spans[i].style) << line;
            }
        }
    }
}

TEST(Highlighter, AnyByteIsText) {
    syntax_highlighter c(language_for("a.c", false));
    // The s suffix keeps the text beyond the NUL; as a plain C string the line would end after x.
    const std::string line = "a \"x\0y\r\" b /* \xff"s;
    EXPECT_EQ(letters(c, line), "  ssssss   cccc");
}

TEST(Highlighter, LeavesALineThatIsNotUtf8Uncoloured) {
    syntax_highlighter utf8(language_for("a.c", true));
    syntax_highlighter cp437(language_for("a.c", false));
    const syntax_state in_comment = utf8.end_state("/*", first_line_state);
    // A byte UTF-8 never uses, a two-byte lead followed by a space, and an encoded surrogate.
    for (const std::string& line : {"int x; /* \xff"s, "int \xc3 x;"s, "\"\xed\xa0\x80\""s}) {
        for (syntax_state start : {first_line_state, in_comment}) {
            // A leftover span, so that an empty vector afterwards shows it was cleared rather than
            // left untouched.
            std::vector<style_span> spans{{0, 1, syntax_style::keyword}};
            EXPECT_EQ(utf8.highlight(line, start, spans), start) << line;
            EXPECT_TRUE(spans.empty()) << line;
            EXPECT_EQ(utf8.end_state(line, start), start) << line;
        }
    }
    EXPECT_EQ(letters(cp437, "int \xc3 x;"), "kkk     ");
}

TEST(Highlighter, ColoursWholeUtf8Characters) {
    syntax_highlighter c(language_for("a.c"));
    // The library's escape takes a backslash and one byte; the character
    // whose first byte that is goes with it.
    EXPECT_EQ(letters(c, "\"\\\xc3\xa9\" /* \xe2\x82\xac */"), "seees ccccccccc");
}

TEST(Highlighter, ColoursALongLineOnlyWhereShownAndKeepsItsState) {
    syntax_highlighter c(language_for("a.c"));
    std::string line(long_line_bytes + 100, 'x');
    line.replace(10, 2, "/*");  // would open a comment, if the line were highlighted
    line.replace(50000, 14, " int y = 42; ");
    std::vector<style_span> spans;
    EXPECT_EQ(c.highlight(line, first_line_state, spans, {49990, 50020}), first_line_state);
    EXPECT_EQ(spans, (std::vector<style_span>{{50001, 50004, syntax_style::keyword},
                                              {50009, 50011, syntax_style::number}}));
    EXPECT_EQ(c.end_state(line, first_line_state), first_line_state);
    const syntax_state in_comment = c.end_state("/*", first_line_state);
    c.highlight(line, in_comment, spans, {50000, 50010});
    EXPECT_EQ(spans, (std::vector<style_span>{{50000, 50010, syntax_style::comment}}));
    // Not shown, not coloured; a shown part cut inside a character takes it whole.
    c.highlight(line, first_line_state, spans, {0, 0});
    EXPECT_TRUE(spans.empty());
    line.replace(60000, 5, "\"\xe2\x82\xac\"");
    // The euro sign fills bytes 60001 to 60003, so a range ending at 60002 is widened to 60004,
    // and the one below that begins at 60002 goes back to 60001.
    c.highlight(line, first_line_state, spans, {60000, 60002});
    EXPECT_EQ(spans, (std::vector<style_span>{{60000, 60004, syntax_style::string}}));
    c.highlight(line, in_comment, spans, {60002, 60005});
    EXPECT_EQ(spans, (std::vector<style_span>{{60001, 60005, syntax_style::comment}}));
}

TEST(Highlighter, TakesAStateNotItsOwnAsTheFirstLines) {
    syntax_highlighter c(language_for("a.c"));
    EXPECT_EQ(letters(c, "int x;", 12345), "kkk   ");
    EXPECT_EQ(letters(c, "int x;", -7), "kkk   ");
}

}  // namespace
}  // namespace mivo::testing
