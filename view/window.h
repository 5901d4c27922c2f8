// The text windows: drawing a window's rows from its view, and the
// horizontal scrolling rule. The cursor functions work on the
// current window's view.
//
// Rows of a window:  top_row .. bottom_row-2  text
//                    bottom_row-1             message row
//                    bottom_row               status row
#pragma once

#include <cstdint>

#include "text/view.h"

namespace mivo {

struct text_screen;
struct edit_buffer;

// A window: the rows it takes on the screen and the view it shows there.
struct edit_window {
    text_view view;
    int top_row = 0;
    int bottom_row = 24;
};

// The cursor never goes right of this screen column, the width less 5 (the
// PC's 75 of 80); moving beyond scrolls.
screen_col last_cursor_col(const text_screen& screen);

// Draws the window's text rows from its view's first line, scrolled by its
// view's hscroll, the view's cursor line highlighted. The current window
// gives up at a waiting key (redraw_pending then asks for the rest).
void draw_window(text_screen& screen, const edit_window& w);
// Draws line no of b into a screen row, scrolled by hscroll, in attr.
void draw_line(text_screen& screen, int row, edit_buffer& b, std::int32_t no, display_col hscroll,
               std::uint8_t attr);
// (The mapping between indices and display columns is view/columns.h's.)
// Puts the cursor of the current view at display column `column`, scrolling
// the view where the cursor would leave the screen.
void place_column(text_screen& screen, display_col column);
void fit_cursor_column(text_screen& screen);
// The cursor column follows cur_index (place_column of its display column),
// in the current view or in the one given.
void place_at_index(text_screen& screen);
void place_at_index(text_screen& screen, text_view& v);
// Last text row of the current window, counted from its first row.
int window_last_row(text_screen& screen);

}  // namespace mivo
