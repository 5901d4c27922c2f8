// Where things go on a screen of `rows` rows and `cols` columns (rows >= 21,
// cols >= 80; 25 x 80 is the PC's own screen, and every rule below gives the
// PC's positions there). The text windows, the message row and the status
// row take every column; the pop-ups keep the PC's columns 0 .. 79.
//
//   one window            rows 0 .. rows-3 text, rows-2 message, rows-1 status
//   split at cursor row s allowed for 4 <= s <= rows-8:
//                         window 0 bottom_row s+2, window 1 top_row s+3,
//                         window 1 bottom_row rows-1
//   cursor                stays left of screen column cols-4 (the PC's 75)
//   mouse click           lands on text rows up to rows-3
//   picker                height at most rows-2, at most rows-3 visible entries,
//                         bottom at most rows-4 entries after top (PgUp/PgDn
//                         step likewise)
//   frame_full            rows 0 .. rows-1, columns 0 .. cols-1; the save
//                         area holds rows x cols cells
//   help screen           the help file's 25 rows on rows 0..24 (rows beyond 24
//                         blank); on fewer rows as many as fit, scrolled by
//                         Up, Down, PgUp and PgDn
//   calculator            moves within rows 0 .. rows-3; End/PgDn put it on
//                         rows rows-16 .. rows-3
//   banner, ASCII table, clock: fixed places, as on the PC
#pragma once

#include "platform/machine.h"

namespace mivo {

struct screen_geometry {
    int rows = pc_rows;
    int cols = pc_cols;

    int single_bottom_row() const { return rows - 1; }
    int last_text_row() const { return rows - 3; }
    bool split_allowed(int s) const { return s >= 4 && s <= rows - 8; }
    int split_upper_bottom_row(int s) const { return s + 2; }
    int split_lower_top_row(int s) const { return s + 3; }
    int split_lower_bottom_row() const { return rows - 1; }
    int last_click_row() const { return rows - 3; }
    int picker_max_height() const { return rows - 2; }
    int picker_visible_entries() const { return rows - 3; }
    int picker_page_step() const { return rows - 4; }
    int calc_lowest_row() const { return rows - 3; }
    int calc_bottom_top_row() const { return rows - 16; }
    int last_col() const { return cols - 1; }
    int last_cursor_col() const { return cols - 5; }
    int cells() const { return rows * cols; }
};

}  // namespace mivo
