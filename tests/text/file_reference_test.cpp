// The places that real tools print, read out of their lines: the lines below
// were printed by the tools they name (gcc 12, clang, rustc, Python 3.11, GNU
// make 4.3, grep, node, Perl 5.36, javac and java, valgrind, gcc's ASan; those
// of MSVC, tsc and pytest have the forms their manuals give), each with the
// byte the cursor is on and the place it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/file_reference.h"

namespace mivo::testing {
namespace {

// The cursor's place is a byte index, so each curly quote in gcc's messages counts as three. A
// line number or column of 0 means that the line gives none that can be used.
struct place_case {
    const char* tool;
    std::string line;
    int at;
    std::string name;  // empty: the line names nothing there
    int line_no;
    int column;
};

const place_case place_cases[] = {
    {"gcc error", "bad.c:3:11: error: \xe2\x80\x98y\xe2\x80\x99 undeclared (first use in this function)", 0,
     "bad.c", 3, 11},
    {"gcc error, cursor on the message", "bad.c:4:11: error: expected \xe2\x80\x98;\xe2\x80\x99 before", 30,
     "bad.c", 4, 11},
    {"gcc function line", "bad.c: In function \xe2\x80\x98main\xe2\x80\x99:", 0, "bad.c", 0, 0},
    {"gcc function line, on the quoted name", "bad.c: In function \xe2\x80\x98main\xe2\x80\x99:", 22, "", 0, 0},
    {"gcc source excerpt", "    3 |   int x = y;", 4, "", 0, 0},
    {"gcc include chain", "In file included from /usr/include/stdio.h:27,", 3, "/usr/include/stdio.h", 27, 0},
    {"gcc include chain, continued", "                 from main.c:1:", 20, "main.c", 1, 0},
    {"clang error", "bad.c:3:11: error: use of undeclared identifier 'y'", 5, "bad.c", 3, 11},
    {"clang summary", "2 errors generated.", 0, "", 0, 0},
    {"rustc arrow", " --> src/main.rs:2:13", 1, "src/main.rs", 2, 13},
    {"rustc excerpt", "2 |     let a = b;", 0, "", 0, 0},
    {"python traceback", "  File \"/tmp/fr/x.py\", line 3, in <module>", 0, "/tmp/fr/x.py", 3, 0},
    {"python frozen module", "  File \"<frozen runpy>\", line 198, in _run_module_as_main", 5, "", 0, 0},
    {"make recipe failed", "make: *** [Makefile:2: all] Error 1", 0, "Makefile", 2, 0},
    {"make syntax error", "Makefile2:2: *** missing separator.  Stop.", 30, "Makefile2", 2, 0},
    {"grep -n", "bad.c:3:  int x = y;", 12, "bad.c", 3, 0},
    {"grep -rn", "./src/x.py:2:    return 1/0", 0, "./src/x.py", 2, 0},
    {"grep -n, a place in the text", "notes.txt:12: see util.c:40 first", 19, "util.c", 40, 0},
    {"grep -n, a bare name in the text", "notes.txt:12: see util.h first", 20, "util.h", 0, 0},
    {"go", "./main.go:5:2: undefined: x", 3, "./main.go", 5, 2},
    {"node first line", "/tmp/fr/a.js:2", 0, "/tmp/fr/a.js", 2, 0},
    {"node stack", "    at Object.<anonymous> (/tmp/fr/a.js:2:3)", 4, "/tmp/fr/a.js", 2, 3},
    {"node internal stack", "    at Module._compile (node:internal/modules/cjs/loader:1521:14)", 0, "", 0, 0},
    {"perl", "Global symbol \"$y\" requires explicit package name at s.pl line 2.", 0, "s.pl", 2, 0},
    {"javac", "A.java:1: error: cannot find symbol", 0, "A.java", 1, 0},
    {"java stack", "\tat Main.run(Main.java:1)", 1, "Main.java", 1, 0},
    {"valgrind", "==24118==    by 0x10915A: main (o.c:2)", 0, "o.c", 2, 0},
    {"valgrind, a library", "==24118==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)",
     60, "/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so", 0, 0},
    {"asan", "    #0 0x558ff8c681cd in main /tmp/fr/o.c:2", 0, "/tmp/fr/o.c", 2, 0},
    {"msvc", "a.cpp(12): error C2065: 'y': undeclared identifier", 0, "a.cpp", 12, 0},
    {"msvc with a column", "a.cpp(12,5): error C2065: 'y': undeclared identifier", 2, "a.cpp", 12, 5},
    {"tsc", "src/a.ts(3,5): error TS2322: Type 'string' is not assignable", 0, "src/a.ts", 3, 5},
    {"pytest", "tests/test_x.py:12: AssertionError", 0, "tests/test_x.py", 12, 0},
    {"a clock", "12:30:45 build started", 0, "", 0, 0},
    {"an address", "see https://example.com:8080/x", 10, "//example.com", 0, 0},
    {"a sentence's full stop", "read the file setup.py.", 18, "setup.py", 0, 0},
    {"a version", "version 1.2.3", 9, "", 0, 0},
    {"line zero", "a.c:0: nothing", 0, "a.c", 0, 0},
    {"letters after the number", "a.c:12abc", 0, "a.c", 0, 0},
    {"a line number too large", "a.c:99999999999:", 0, "a.c", 0, 0},
    {"a UTF-8 name", "caf\xc3\xa9.c:7:1: warning", 0, "caf\xc3\xa9.c", 7, 1},
};

// Makes a test of each row, so that one failing line does not hide the others and is reported
// under its tool.
class FilePlaceAt : public ::testing::TestWithParam<place_case> {};

TEST_P(FilePlaceAt, ReadsThePlaceAToolPrinted) {
    const place_case& c = GetParam();
    const auto p = file_place_at(c.line, text_index(c.at));
    if (c.name.empty()) {
        // The name is read only when the check fails, and in that case p does hold a place.
        EXPECT_FALSE(p.has_value()) << p->name;
        return;
    }
    // Ends the test here if there is no place, since the checks below dereference p.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->line, c.line_no);
    EXPECT_EQ(p->column, c.column);
    // Neither function is given the cursor, and the table has no answer for them, so only their
    // agreement is checked: the quick test must say yes exactly when named_place finds something.
    EXPECT_EQ(holds_named_place(c.line), named_place(c.line).has_value());
}

INSTANTIATE_TEST_SUITE_P(Tools, FilePlaceAt, ::testing::ValuesIn(place_cases), [](const auto& info) {
    std::string name;
    // A test name may hold only letters, digits and underscores, so "grep -n, a place in the text"
    // becomes grep__n__a_place_in_the_text. Names must still differ after this, so a new row needs
    // more than other punctuation to set it apart. The cast is needed because isalnum is undefined
    // for negative values, which bytes above 127 can be as plain char.
    for (const char c : std::string(info.param.tool)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// gcc's output for a file with two errors, as `gcc -c bad.c 2>&1 | mivo -`
// shows it: going from place to place skips the note that repeats its
// error's place and every line that names none.
TEST(NamedPlace, GoingFromPlaceToPlaceThroughGccOutput) {
    const std::vector<std::string> output = {
        "bad.c: In function \xe2\x80\x98main\xe2\x80\x99:",
        "bad.c:3:11: error: \xe2\x80\x98y\xe2\x80\x99 undeclared (first use in this function)",
        "    3 |   int x = y;",
        "      |           ^",
        "bad.c:3:11: note: each undeclared identifier is reported only once for each function it appears in",
        "bad.c:4:11: error: expected \xe2\x80\x98;\xe2\x80\x99 before \xe2\x80\x98}\xe2\x80\x99 token",
        "    4 |   return 0",
        "      |           ^",
        "      |           ;",
        "    5 | }",
        "      | ~          ",
    };
    std::vector<std::string> visited;
    std::optional<file_place> last;
    for (const std::string& line : output) {
        const auto p = named_place(line);
        // Compared only with the last place visited, so a place that returns after another one
        // would be visited again. The line "In function" is no stop either: it names bad.c without
        // a number, and named_place gives nothing for it, although file_place_at opens the file
        // there.
        if (!p || (last && p->same_place(*last))) continue;
        visited.push_back(p->name + ":" + std::to_string(p->line) + ":" + std::to_string(p->column));
        // Set only for a visited place, so a run of notes repeating one error is skipped as a
        // whole.
        last = p;
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"bad.c:3:11", "bad.c:4:11"}));
}

TEST(MakeDirectory, IsTheOneEnteredAboveAndNotLeft) {
    const std::vector<std::string> output = {
        "make: Entering directory '/src'",            // 1
        "make[1]: Entering directory '/src/lib'",     // 2
        "a.c:1:1: error: x",                          // 3
        "make[1]: Leaving directory '/src/lib'",      // 4
        "b.c:2:1: error: y",                          // 5
        "make[1]: Entering directory `/src/old dir'",  // 6: an older make's quotes, a blank
        "c.c:3:1: error: z",                          // 7
    };
    // Takes line numbers from 1, as the comments in the list count them. The views it returns stay
    // valid because output outlives every call.
    const auto line_at = [&](std::int32_t n) { return std::string_view(output[static_cast<std::size_t>(n - 1)]); };
    EXPECT_EQ(make_directory_above(line_at, 1), "");
    EXPECT_EQ(make_directory_above(line_at, 3), "/src/lib");
    EXPECT_EQ(make_directory_above(line_at, 5), "/src");
    // The innermost directory wins while /src is still open too. Its name runs up to the closing
    // quote, so the blank in it is kept.
    EXPECT_EQ(make_directory_above(line_at, 7), "/src/old dir");
}

TEST(ResolvePlaceName, IsRelativeToMakeTheBufferOrTheStart) {
    // The directories are given in the order buffer's file, starting directory, make's directory,
    // and an empty string means that there is none.
    struct resolve_case {
        std::string name;
        place_directories directories;
        std::string path;
    };
    // An absolute name is kept as it is. Any other goes below make's directory if there is one,
    // else below the directory of the buffer's file, else below the starting one. A relative
    // directory from make is itself placed by the same rule: lib with the log in /home/me gives
    // /home/me/lib/a.c. A leading ./ is dropped while ../ stays in the path, and below the root
    // there is a single slash, /bad.c.
    const resolve_case cases[] = {
        {"bad.c", {"/home/me/build.log", "/start", ""}, "/home/me/bad.c"},
        {"./src/x.py", {"/home/me/build.log", "/start", ""}, "/home/me/src/x.py"},
        {"../inc/a.h", {"/home/me/build.log", "/start", ""}, "/home/me/../inc/a.h"},
        {"/usr/include/stdio.h", {"/home/me/build.log", "/start", ""}, "/usr/include/stdio.h"},
        {"bad.c", {"", "/start", ""}, "/start/bad.c"},           // read from standard input
        {"bad.c", {"", "/", ""}, "/bad.c"},
        {"bad.c", {"/build.log", "/start", ""}, "/bad.c"},
        {"a.c", {"", "/start", "/src/lib"}, "/src/lib/a.c"},     // make said where it went
        {"a.c", {"/home/me/log", "/start", "lib"}, "/home/me/lib/a.c"},
    };
    for (const resolve_case& c : cases) EXPECT_EQ(resolve_place_name(c.name, c.directories), c.path) << c.name;
}

}  // namespace
}  // namespace mivo::testing
