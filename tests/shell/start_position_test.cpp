// Start-up puts each file's cursor where the command line asked, as Alt-G
// does, and takes a buffer's text from standard input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/cursor_readout.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

class StartPosition : public file_test {};

std::string numbered_text(int n) {
    std::string text;
    for (const std::string& line : numbered_lines(n)) text += line + "\n";
    return text;
}

// What is asked for (line, column, text encoding) and what the status row must then show. Lines
// and columns count from 1; column 0 asks for none and shows as 1.
struct position_case {
    std::string text;
    std::int32_t line;
    int column;
    bool utf8;
    long shown_line, shown_column;
    std::string what;
};

TEST_F(StartPosition, TheLineAndColumnAskedFor) {
    const position_case cases[] = {
        {numbered_text(100), 20, 0, false, 20, 1, "a line"},
        {numbered_text(100), 20, 4, false, 20, 4, "and a column"},
        {numbered_text(100), 500, 3, false, 100, 3, "beyond the end: the last line, as Alt-G"},
        {numbered_text(5), 2, 40, false, 2, 7, "a column beyond the line: its end"},
        {"\tx = 1;\n", 1, 2, false, 1, 4, "a tab is one character"},
        {"\xc3\xa4\xc3\xb6x\n", 1, 3, true, 1, 3, "a UTF-8 character is one"},
    };
    for (const position_case& c : cases) {
        editor_harness h;
        // Has to be set before the file is loaded, and each case gets a fresh editor so that no
        // position carries over.
        h.ed.utf8_text = c.utf8;
        write("f.txt", c.text);
        start_file file{path("f.txt"), c.line, c.column};
        h.start_files({file});
        h.pass();
        const status_figures at = read_status(h);
        EXPECT_EQ(at.line_no, c.shown_line) << c.what;
        EXPECT_EQ(at.column, c.shown_column) << c.what;
    }
}

TEST_F(StartPosition, TheLineIsShownInTheMiddleOfTheWindowAsAltGShowsIt) {
    write("f.txt", numbered_text(100));
    editor_harness by_key;
    by_key.start({path("f.txt")});
    by_key.keys({key::alt_g});
    by_key.type("40\r");
    editor_harness by_command_line;
    by_command_line.start_files({{path("f.txt"), 40}});
    by_command_line.pass();
    // The 23 text rows only; the message row below them may differ, as one editor was given keys
    // and the other was not.
    for (int row = 0; row < 23; ++row) EXPECT_EQ(by_command_line.row(row), by_key.row(row)) << row;
    EXPECT_EQ(cursor_spot(by_command_line), cursor_spot(by_key));
}

TEST_F(StartPosition, EachFileKeepsItsOwnPosition) {
    write("a.txt", numbered_text(50));
    write("b.txt", numbered_text(50));
    editor_harness h;
    h.start_files({{path("a.txt"), 30}, {path("b.txt"), 12, 3}});
    h.pass();
    EXPECT_EQ(read_status(h).line_no, 30) << "the first file is current";
    h.keys({key::f9});
    EXPECT_EQ(read_status(h).line_no, 12);
    EXPECT_EQ(read_status(h).column, 3);
}

TEST_F(StartPosition, StandardInputBecomesANewUnnamedBuffer) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The length is given because a string made from the bare literal would end at the NUL, after
    // 6 of the 24 bytes.
    const std::string text = numbered_text(98) + std::string("a NUL \0 and a bare\r CR\r\n", 24) +
                             "\x1a is text in UTF-8\n" + "no line end at the last";
    // Nobody reads the pipe yet, so the whole text must fit in it or this call would block; it is
    // under a kilobyte. The plain name `write` would be the fixture's, which writes files.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Without this the reader would never see the end of the text and would wait for more.
    close(ends[1]);
    editor_harness h;
    start_file from_stdin{"ignored"};
    from_stdin.text_fd = ends[0];
    from_stdin.line = 7;
    h.start_files({from_stdin});
    // 98 numbered lines and three more: the bare CR and the NUL stay inside their line, and the
    // unfinished last line counts.
    EXPECT_EQ(buffer_lines(h.ed).size(), 101u);
    EXPECT_EQ(buffer_lines(h.ed).back(), "no line end at the last");
    EXPECT_EQ(read_status(h).line_no, 7);
    EXPECT_NE(h.status_row().find("NEWFILE"), std::string::npos);
    EXPECT_EQ(h.message(), " File Loaded - OK");
    EXPECT_EQ(fcntl(ends[0], F_GETFD), -1) << "the descriptor is closed once read";
    h.keys({key::alt_x});
    EXPECT_EQ(h.message(), " Abandon Edits - Are You REALLY Sure ?? (Y/N)")
        << "the text is nowhere else: leaving asks";
    EXPECT_TRUE(h.ed.cur_buffer()->unsaved()) << "and a hang-up keeps it";
    h.keys({'n', key::alt_f2});
    EXPECT_EQ(h.message(), " Rename Buffer To :") << "a name is asked for on saving";
    h.type(path("out.txt") + "\r");
    EXPECT_EQ(read("out.txt"), text) << "every byte and each line's own end";
}

}  // namespace
}  // namespace mivo::testing
