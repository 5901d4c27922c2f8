// Start-up as a user sees it on a real terminal: the banner, the status row
// and its colours, and the refusal on a terminal that is too narrow.
#include <gtest/gtest.h>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

constexpr int black = 0, blue = 1, light_grey = 7;
// Exactly 27 characters long, the width the tests pass to text_at when they compare it; change
// both together.
constexpr const char* first_status = " Row: 1    / 1      Col:  1";

TEST(Startup, NoFileShowsBannerAndStatusRow) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(7, "Mivo  -  Veko's Text Editor")) << s.row_text(7);
    // The title is 27 characters wide, so centred in 80 columns it starts at column 26 (53 / 2,
    // rounded down).
    EXPECT_EQ(s.text_at(7, 26, 27), "Mivo  -  Veko's Text Editor");
    EXPECT_NE(s.row_text(5).find("\u2550"), std::string::npos) << s.row_text(5);  // double line
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    EXPECT_EQ(s.text_at(24, 0, 27), first_status);
    EXPECT_EQ(s.fg(24, 1), black);
    EXPECT_EQ(s.bg(24, 1), light_grey);
    EXPECT_EQ(s.bg(24, 78), light_grey) << "status row padding";
    EXPECT_EQ(s.text_at(24, 79, 1), " ") << "no mouse pointer until the terminal reports the mouse";
    EXPECT_EQ(s.bg(24, 79), light_grey);
    EXPECT_TRUE(s.alternate_screen());
}

TEST(Startup, FirstKeyClearsBannerAndShowsBlueTextArea) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(7, "Mivo  -  Veko's Text Editor")) << s.row_text(7);
    s.send("\x1b");  // Esc: no block to cancel, the window is drawn again
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(7).find("Mivo") == std::string::npos; }))
        << s.row_text(7);
    // Waited for rather than checked at once, since the terminal's output may arrive in pieces.
    EXPECT_TRUE(s.wait_until([&] { return s.bg(12, 2) == blue; })) << s.bg(12, 2);
    EXPECT_EQ(s.bg(7, 30), blue);
    EXPECT_EQ(s.bg(24, 1), light_grey);
}

TEST(Startup, NarrowTerminalIsRefusedWithoutTakingTheScreen) {
    // One column short of the 80 that the editor needs.
    pty_screen s({.rows = 25, .cols = 79, .env = {}, .args = {}});
    s.start();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_NE(s.printed_text().find("Sorry...This Editor Requires 80 Column Text"), std::string::npos)
        << s.printed_text();
    // Asks about the whole run: a check of the present state would also pass if the editor had
    // entered the alternate screen and left it again.
    EXPECT_FALSE(s.ever_alternate_screen());
}

struct size_case {
    const char* name;
    int rows, cols;
    const char* pinned_rows;  // MIVO_ROWS, "" for none
    int status_row;
};

// GoogleTest finds this by its name and prints the case with it; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const size_case& c, std::ostream* out) { *out << c.name; }

class TerminalSize : public testing::TestWithParam<size_case> {};

TEST_P(TerminalSize, StatusRowIsTheLastScreenRow) {
    const size_case& c = GetParam();
    pty_screen s({.rows = c.rows, .cols = c.cols, .env = {{"MIVO_ROWS", c.pinned_rows}}, .args = {}});
    s.start();
    // Rows count from 0, so 24 rows put the status row on 23. Pinned to 25 on a terminal of 40
    // rows it is on 24, not on 39.
    ASSERT_TRUE(s.wait_for_text(c.status_row, "File : NEWFILE")) << s.row_text(c.status_row);
    EXPECT_EQ(s.text_at(c.status_row, 0, 27), first_status);
    EXPECT_EQ(s.bg(c.status_row, 1), light_grey);
}

// The last argument makes each case's name part of its test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(E2e, TerminalSize,
                         testing::Values(size_case{"Rows24", 24, 80, "", 23},
                                         size_case{"Pinned25OnTallTerminal", 40, 100, "25", 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, NoColorDrawsWithoutColours) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"NO_COLOR", "1"}}, .args = {}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    // Esc takes the banner away, so that the cell checked below belongs to the text area.
    s.send("\x1b");
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(7).find("Mivo") == std::string::npos; }));
    // A colour of -1 means that none was set for the cell.
    EXPECT_EQ(s.bg(12, 2), -1) << "the terminal's own background";
    EXPECT_FALSE(s.reversed(12, 2));
    EXPECT_TRUE(s.reversed(24, 1)) << "a light background is reverse video";
    EXPECT_EQ(s.bg(24, 1), -1);
}

}  // namespace
}  // namespace mivo::e2e
