#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/positions.h"
#include "support/editor_harness.h"
#include "text/change.h"
#include "text/run_builder.h"
#include "view/window.h"

namespace mivo::testing {
namespace {

TEST(ColumnMapping, TabsFollowStopsAtMultiplesOfTheTabWidth) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {"\tX", "ab\tc\td"});
    edit_buffer& b = *h.ed.cur_buffer();
    const std::int32_t tab_x = 1, mixed = 2;
    EXPECT_EQ(display_column(h.ed, b, tab_x, text_index(1)), display_col(3));
    EXPECT_EQ(index_at(h.ed, b, tab_x, display_col(0)), text_index(0));
    for (int col : {1, 2, 3}) EXPECT_EQ(index_at(h.ed, b, tab_x, display_col(col)), text_index(1)) << col;
    EXPECT_EQ(index_at(h.ed, b, tab_x, display_col(40)), text_index(2)) << "beyond the end: the end-of-line index";
    EXPECT_EQ(display_column(h.ed, b, mixed, text_index(3)), display_col(3));
    EXPECT_EQ(display_column(h.ed, b, mixed, text_index(5)), display_col(7));
    h.ed.tab_width = 8;
    EXPECT_EQ(display_column(h.ed, b, mixed, text_index(3)), display_col(7));
}

struct scroll_case {
    int cursor_col, hscroll, column;  // before, and the new display column
    int want_col, want_hscroll;
};

TEST(PlaceColumn, KeepsTheCursorWithinColumnSeventyFive) {
    const scroll_case cases[] = {
        {10, 0, 20, 20, 0},     // right, no scrolling
        {75, 0, 76, 75, 1},     // right past 75 scrolls by one
        {40, 0, 300, 40, 260},  // a far jump keeps the screen column
        {2, 10, 11, 2, 9},      // left near the edge scrolls back by one
        {20, 10, 15, 5, 10},    // left, still tab_width from the edge
        {5, 3, 4, 4, 0},        // the whole line fits from its start
    };
    for (const scroll_case& c : cases) {
        editor_harness h;
        h.start({"x"});
        h.ed.view().cursor_col = screen_col(c.cursor_col);
        h.ed.view().hscroll = display_col(c.hscroll);
        h.ed.redraw_all = false;
        place_column(h.ed, display_col(c.column));
        EXPECT_EQ(h.ed.view().cursor_col, screen_col(c.want_col)) << c.column;
        EXPECT_EQ(h.ed.view().hscroll, display_col(c.want_hscroll)) << c.column;
        EXPECT_TRUE(h.ed.redraw_all);
    }
}

TEST(FitCursorColumn, AnIndexPastTheNewLinesEndGoesToItsEnd) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {"0123456789abcdefghij", "\t\t\t\tabc", "short"});
    text_view& v = h.ed.view();
    v.cur_index = text_index(15);
    place_column(h.ed, display_col(15));
    v.cur_line_no = 3;
    fit_cursor_column(h.ed);
    EXPECT_EQ(v.cur_index, text_index(5));
    EXPECT_EQ(v.cursor_col, screen_col(5));
    v.cur_index = text_index(4);
    place_column(h.ed, display_col(4));
    v.cur_line_no = 2;
    fit_cursor_column(h.ed);
    EXPECT_EQ(v.cur_index, text_index(2)) << "column 4 falls on the second tab's blanks";
    EXPECT_EQ(v.cursor_col, screen_col(7));
}

TEST(DrawWindow, TextRowsCursorLineAndBlankRest) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {"first", "second", "third"});
    text_view& v = h.ed.view();
    v.cur_line_no = 2;
    v.cursor_row = 1;
    h.pass();
    EXPECT_EQ(h.trimmed(0), "first");
    EXPECT_EQ(h.at(0, 0).attr, 0x17);
    EXPECT_EQ(h.at(1, 0).attr, 0x1F) << "the cursor's line is bright";
    EXPECT_EQ(h.at(1, 6).attr, 0x1F) << "its newline is one cell of text";
    EXPECT_EQ(h.at(1, 7).attr, 0x17) << "the rest of the row is plain";
    for (int r = 3; r <= 22; ++r) {
        EXPECT_EQ(h.trimmed(r), "") << r;
        EXPECT_EQ(h.at(r, 40).attr, 0x17) << r;
    }
}

TEST(DrawWindow, HorizontalScrollShowsItsColumnsOnly) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {std::string(100, 'a') + "END", "short"});
    h.check_invariants = false;  // a scrolled view with the cursor left where it was
    h.ed.view().hscroll = display_col(50);
    h.pass();
    EXPECT_EQ(h.trimmed(0), std::string(50, 'a') + "END");
    EXPECT_EQ(h.trimmed(1), "") << "a line ending left of the scroll shows an empty row";
}

TEST(DrawWindow, MarkedBlockRunsFromAnchorToCursorLine) {
    editor_harness h;
    h.start({"x"});
    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i) lines.push_back("line " + std::to_string(i));
    fill_buffer(h.ed, lines);
    edit_buffer& b = *h.ed.cur_buffer();
    text_view& v = h.ed.view();
    // Anchor on line 9, cursor on line 5, both visible.
    b.block_on = true;
    b.block_anchor_no = 9;
    v.cur_line_no = 5;
    v.cursor_row = 4;
    h.ed.redraw_all = true;
    h.pass();
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(h.at(r, 0).attr, r >= 4 && r <= 8 ? 0x71 : 0x17) << "row " << r;
    // Anchor above the window's first row, cursor further down.
    v.top_no = 11;
    v.cur_line_no = 15;
    v.cursor_row = 4;
    h.ed.redraw_all = true;
    h.pass();
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(h.at(r, 0).attr, r <= 4 ? 0x71 : 0x17) << "row " << r;
}

TEST(DrawWindow, AKeyWaitingStopsTheRedrawUntilLater) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {"one", "two"});
    h.pc.push_code(key::ctrl_s);
    h.pc.push_code(key::ctrl_s);
    h.pc.push_pause();
    h.ed.redraw_all = true;
    // Drawn once the typed-ahead keys are served and the editor waits.
    h.pass();
    EXPECT_EQ(h.trimmed(0), "one");
    EXPECT_EQ(h.trimmed(1), "two");
    EXPECT_FALSE(h.ed.redraw_pending);
}

TEST(StatusRow, FieldsAtTheirColumns) {
    editor_harness h;
    h.start({"src/some_long_directory/file_name.c"});
    fill_buffer(h.ed, {"a", "b", "c"});
    h.check_invariants = false;  // figures set by hand
    h.ed.view().cur_line_no = 2;
    h.ed.view().cursor_col = screen_col(4);
    h.ed.view().hscroll = display_col(3);
    h.pass();
    const std::string row = h.status_row();
    EXPECT_EQ(row.substr(0, 14), " Row: 2    / 3");
    EXPECT_EQ(row.substr(20, 7), "Col:  8");
    EXPECT_EQ(row.substr(32, 4), "MEM:");
    EXPECT_EQ(row.substr(46, 4), "IAsD");
    EXPECT_EQ(row.substr(52, 6), "File :");
    EXPECT_EQ(row.substr(59, 21), "irectory/file_name.c ") << "the last 20 characters";
    for (int c = 0; c < 80; ++c) EXPECT_EQ(h.at(24, c).attr, 0x70);
}

TEST(StatusRow, FlagsFollowTheSettings) {
    editor_harness h;
    h.start({"x"});
    h.keys({key::ins, key::alt_i, key::ctrl_s, key::ctrl_d});
    EXPECT_EQ(h.status_row().substr(46, 4), "O SU");
}

// Figures are written over the template's blanks; one moves what follows it
// only when it would otherwise overwrite it, and only as far as it must, but
// a label keeps a blank before it however wide the figure ahead of it.
TEST(StatusRow, FiguresFillTheirBlanksBeforePushingTheNextField) {
    struct figures {
        std::int32_t line, count;
        int column;
        const char* start;  // the row from column 0
    };
    const figures cases[] = {
        {1, 1, 1, " Row: 1    / 1      Col:  1     MEM:"},
        {12345, 12345, 1, " Row: 12345/ 12345  Col:  1     MEM:"},
        {32767, 32767, 76, " Row: 32767/ 32767  Col:  76    MEM:"},
        {99999, 1234567, 123456, " Row: 99999/ 1234567 Col: 123456 MEM:"},
        {123456, 1234567, 1, " Row: 123456/1234567 Col: 1     MEM:"},
        {12000000, 12000000, 1, " Row: 12000000/12000000 Col:1   MEM:"},
        {12345678, 12345678, 1234567, " Row: 12345678/12345678 Col:1234567 MEM:"},
    };
    // One buffer, grown from case to case to the next count of lines.
    editor_harness h(25, 3, 5ull << 30);
    h.start({"x"});
    h.check_invariants = false;  // figures set by hand
    edit_buffer& b = *h.ed.cur_buffer();
    for (const figures& f : cases) {
        run_builder more(h.ed.store);
        while (b.line_count() + more.count() < f.count) ASSERT_TRUE(more.add({}, line_end::lf));
        change::link_lines(h.ed.store, b, b.line_count() + 1, more.finish());
        text_view& v = h.ed.view();
        v.cur_line_no = f.line;
        v.hscroll = display_col(f.column - 1);
        h.ed.redraw_all = true;
        h.pass();
        const std::string row = h.status_row();
        const std::string start = f.start;
        EXPECT_EQ(row.substr(0, start.size()), start);
        if (f.column < 1000000) {
            EXPECT_EQ(row.substr(46, 4), "IAsD") << "5 GiB is shown in KiB within its blanks: " << row;
            EXPECT_EQ(row.substr(52, 8), "File : x") << row;
        }
    }
}

}  // namespace
}  // namespace mivo::testing
