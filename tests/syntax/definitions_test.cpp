// The language definitions kept in data/syntax, tested as code: each one
// loads, and a table of sample lines gives the style of their key tokens.
// Lines of one sample are highlighted in turn, each from the state the one
// before left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/syntax_fixture.h"

namespace mivo::testing {
namespace {

// Feeds whole sample files to a highlighter and compares the style letters it gives with the ones
// a table expects, then loads every definition in the catalog. In the first test each table entry
// becomes a case of its own: its file name picks the language, its lines are highlighted together,
// and each expected token is located by text search and checked letter by letter. Rows refer to
// lines by zero-based index, so inserting a line into a sample means renumbering the rows after
// it. The second test shares nothing with the table and goes through the catalog's entries with
// both values of the UTF-8 flag.
struct token_style {
    int line;
    std::string token;
    syntax_style style;
    int occurrence = 0;  // which of the token's occurrences in the line
};

// The file name does two jobs: it selects the language, and it becomes the case's name, so two
// samples may not share one.
struct sample {
    std::string file;
    std::vector<std::string> lines;
    std::vector<token_style> tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// sample; a failing case is then described by its file name instead of a dump of the object's
// bytes.
void PrintTo(const sample& s, std::ostream* os) { *os << s.file; }

using enum syntax_style;

const std::vector<sample> samples = {
    {"hello.c",
     {"int main(void) { puts(\"text\"); /* c */ return 0; }"},
     {{0, "int", keyword}, {0, "\"text\"", string}, {0, "/* c */", comment}, {0, "0", number}, {0, "main", normal}}},
    {"main.go",
     {"package main // TODO later", "func f(s string) error {", "\tr := `raw", "still raw` + \"a\\tb\" + 'x'",
      "\treturn nil /* x", "*/ } var n = 0x1F + 1_000 + 3.5e2i"},
     {{0, "package", keyword}, {0, "// ", comment}, {0, "TODO", comment_keyword},
      {1, "func", keyword}, {1, "string", keyword}, {1, "error", keyword},
      {2, "`raw", string}, {3, "still raw`", string}, {3, "\\t", string_escape}, {3, "'x'", string},
      {4, "return", keyword}, {4, "nil", misc}, {4, "/* x", comment}, {5, "*/", comment}, {5, "var", keyword},
      {5, "0x1F", number}, {5, "1_000", number}, {5, "3.5e2i", number}, {5, " n ", normal}}},
    {"lib.rs",
     {"fn main() -> u32 { // a", "let s = \"a\\nb", "c\"; let r = r#\"x \"y\" z\"#;",
      "/* outer /* inner */ still */ println!(\"{}\", 1_000u32);", "#[derive(Debug)] struct S<'a> { c: char }",
      "let c = 'x';"},
     {{0, "fn", keyword}, {0, "u32", keyword}, {0, "// a", comment},
      {1, "\"a", string}, {1, "\\n", string_escape}, {2, "c\"", string}, {2, "let", keyword},
      {2, "r#\"x \"y\" z\"#", string}, {3, " still */", comment}, {3, "println!", misc}, {3, "1_000u32", number},
      {4, "#[derive(Debug)]", misc}, {4, "struct", keyword}, {4, "'a", variable}, {4, "char", keyword},
      {5, "'x'", string}}},
    {"config.yaml",
     {"# settings", "---", "name: \"Mivo\\t\" # the name", "title: 'it''s'", "- key: 12",
      "  list: [1, 2.5, true, null]", "  base: &anchor", "  ref: *anchor", "  tag: !!str 42",
      "url: http://x.org/a#b", "text: \"one", "  two\""},
     {{0, "# settings", comment}, {1, "---", misc}, {2, "name", keyword}, {2, "\"Mivo", string},
      {2, "\\t", string_escape}, {2, "# the name", comment}, {3, "title", keyword}, {3, "''", string_escape},
      {4, "key", keyword}, {4, "12", number}, {5, "2.5", number}, {5, "true", number}, {5, "null", number},
      {6, "&anchor", variable}, {7, "*anchor", variable}, {8, "!!str", misc}, {8, "42", number},
      {9, "http://x.org/a#b", normal}, {10, "\"one", string}, {11, "  two\"", string}}},
    {"package.json",
     {"{ \"name\": \"mivo \\\"x\\\" \\u00e9\", // note", "  \"list\": [1, -2.5e3, true, null], \"bad\": \"\\q\" }"},
     {{0, "\"name\"", keyword}, {0, "\"mivo ", string}, {0, "\\\"", string_escape}, {0, "\\u00e9", string_escape},
      {0, "// note", comment}, {1, "\"list\"", keyword}, {1, "-2.5e3", number}, {1, "true", number},
      {1, "null", number}, {1, "\\q", error}}},
    {"Cargo.toml",
     {"# the manifest", "[package]", "name = \"mivo\\t\" # n", "version.major = 1_000", "[[bin]]",
      "path = 'C:\\x'", "text = \"\"\"", "two \"lines\"", "\"\"\"", "when = 1979-05-27T07:32:00Z", "ok = true"},
     {{0, "# the manifest", comment}, {1, "[package]", misc}, {2, "name", keyword}, {2, "\\t", string_escape},
      {2, "# n", comment}, {3, "version.major", keyword}, {3, "1_000", number}, {4, "[[bin]]", misc},
      {5, "'C:\\x'", string}, {6, "\"\"\"", string}, {7, "two \"lines\"", string}, {8, "\"\"\"", string},
      {9, "1979-05-27T07:32:00Z", number}, {10, "true", number}}},
    {"CMakeLists.txt",
     {"cmake_minimum_required(VERSION 3.20) # TODO", "set(DIRS platform ${CORE} \"x ${y} \\\" z", " next\")",
      "#[[ a block", " comment ]] if(WIN32)", "target_link_libraries(x $<TARGET_FILE:mivo> [=[ raw ]] ]=])",
      "option(A \"doc\" ON)"},
     {{0, "cmake_minimum_required", keyword}, {0, "3.20", number}, {0, "# ", comment}, {0, "TODO", comment_keyword},
      {1, "set", keyword}, {1, "${CORE}", variable}, {1, "\"x ", string}, {1, "${y}", variable},
      {1, "\\\"", string_escape}, {2, " next\"", string}, {3, "#[[ a block", comment}, {4, " comment ]]", comment},
      {4, "if", keyword}, {5, "$<TARGET_FILE", misc}, {5, "[=[ raw ]] ]=]", string}, {6, "ON", number}}},
    {"init.lua",
     {"local x <const> = 0x1p4 -- TODO", "function f(a) return \"a\\tb\", 'c' end", "--[==[ long",
      " comment ]] still ]==] x = [[ s ]] y = nil", "::top:: goto top"},
     {{0, "local", keyword}, {0, "<const>", misc}, {0, "0x1p4", number}, {0, "TODO", comment_keyword},
      {1, "function", keyword}, {1, "\\t", string_escape}, {1, "'c'", string}, {1, "end", keyword},
      {2, "--[==[ long", comment}, {3, " comment ]] still ]==]", comment}, {3, "[[ s ]]", string},
      {3, "nil", number}, {4, "::top::", misc}, {4, "goto", keyword}}},
    {"schema.sql",
     {"SELECT name, 'it''s' AS s FROM t -- FIXME", "where x = 1.5e3 AND \"Quoted\" IS NOT NULL; /* c */",
      "create function f() returns int as $body$ select 1 $body$;", "insert into t values ($1, :name, 'multi",
      "line', 'C:\\');"},
     {{0, "SELECT", keyword}, {0, "'it", string}, {0, "''", string_escape}, {0, "AS", keyword},
      {0, "FIXME", comment_keyword}, {1, "where", keyword}, {1, "1.5e3", number}, {1, "\"Quoted\"", variable},
      {1, "NULL", keyword}, {1, "/* c */", comment}, {2, "returns", keyword}, {2, "int", keyword},
      {2, "$body$ select 1 $body$", string}, {3, "$1", variable}, {3, ":name", variable}, {3, "'multi", string},
      {4, "line'", string}, {4, "'C:\\'", string}}},
    {"tool.py",
     {"def f(x):", "    return True if x is None else nonlocal_name  # c"},
     {{0, "def", keyword}, {1, "True", keyword}, {1, "None", keyword}, {1, "# c", comment}}},
    {"setup.bash",
     {"if [ -n \"$HOME\" ]; then echo hi; fi # c"},
     {{0, "if", keyword}, {0, "$HOME", variable}, {0, "# c", comment}}},
};

// GoogleTest accepts only letters, digits and underscores in a case's name, so "main.go" becomes
// "main_go". Names that differ only in punctuation, such as "a.b" and "a-b", would collide.
std::string name_of(const ::testing::TestParamInfo<sample>& info) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class Definition : public ::testing::TestWithParam<sample> {};

TEST_P(Definition, GivesItsTokensTheirStyles) {
    const sample& s = GetParam();
    auto language = language_for(s.file);
    // Stops the case here, before a highlighter is built on a language that was not found.
    ASSERT_TRUE(language);
    syntax_highlighter highlighter(language);
    // All lines are highlighted before any row is checked, so a line without rows still counts: it
    // passes its state on to the next.
    const std::vector<std::string> letters = styles_of_lines(highlighter, s.lines);
    for (const token_style& t : s.tokens) {
        // A row with a line index out of range throws here, before the unchecked letters[t.line]
        // below is reached.
        const std::string& line = s.lines.at(t.line);
        std::size_t at = line.find(t.token);
        // Each further search starts one byte after the last hit, so "x" with occurrence 1 in "x =
        // x" moves from 0 to 4. The npos test ends the loop in time, as npos + 1 wraps to 0 and
        // would search from the front again.
        for (int n = 0; n < t.occurrence && at != std::string::npos; ++n) at = line.find(t.token, at + 1);
        // A token missing from its line is a mistake in the table; it ends the case, because
        // substr would throw at npos.
        ASSERT_NE(at, std::string::npos) << t.token << " in " << line;
        // Every byte of the token must carry the style: "int" needs three keyword letters in a
        // row. A mismatch is reported and the remaining rows are still checked.
        EXPECT_EQ(letters[t.line].substr(at, t.token.size()), std::string(t.token.size(), style_letter(t.style)))
            << "'" << t.token << "' in\n  " << line << "\n  " << letters[t.line];
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Definition, ::testing::ValuesIn(samples), name_of);

TEST(Definitions, EveryKeptLanguageLoadsInBothCharacterSets) {
    language_catalog catalog(kept_syntax_dirs());
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(catalog.problems().empty()) << catalog.problems().front();
    int kept = 0;
    for (const language_entry& entry : catalog.entries()) {
        const std::string path = catalog.find_file(entry.lang_file);
        EXPECT_FALSE(path.empty()) << entry.name << ": " << entry.lang_file << " is nowhere";
        // Compares path text and counts entries, not distinct files.
        if (path.starts_with(MIVO_SYNTAX_SOURCE_DIR)) ++kept;
        for (bool utf8 : {true, false}) {
            std::string problem;
            EXPECT_TRUE(catalog.load(entry, utf8, problem)) << entry.name << ": " << problem;
        }
    }
    // An exact count, so it has to change whenever a kept definition is added or removed.
    EXPECT_EQ(kept, 8);  // Go, Rust, YAML, JSON, TOML, CMake, Lua, SQL
}

}  // namespace
}  // namespace mivo::testing
