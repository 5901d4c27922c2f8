// The text window: drawing the current window's rows from a first line and a
// horizontal offset, the status row, and the mapping between text indices and
// display columns (tab expansion) with the horizontal scrolling rule.
//
// Rows of a window:  top_row .. bottom_row-2  text
//                    bottom_row-1             message row
//                    bottom_row               status row
#pragma once

#include <cstdint>

namespace mivo {

struct editor;
struct edit_buffer;
struct text_line;

struct edit_window {
    edit_buffer* win_buffer = nullptr;
    text_line* win_line = nullptr;  // the cursor state below is kept only
    int top_row = 0;                // while the window is not current
    int win_index = 0;
    std::int32_t win_line_no = 1;
    int bottom_row = 24;
    int win_row = 0;
};

// The cursor never goes right of this screen column; moving beyond scrolls.
inline constexpr int last_cursor_col = 75;

void draw_window(editor& ed, text_line* first, int skip);
void draw_status_line(editor& ed);
int screen_column(const editor& ed, const text_line* line, int index);
int text_index(const editor& ed, const text_line* line, int column);
void place_column(editor& ed, int column);
void fit_cursor_column(editor& ed);
// The cursor column follows cur_index (place_column of its display column).
void place_at_index(editor& ed);
// Last text row of the current window, counted from its first row.
int window_last_row(editor& ed);

}  // namespace mivo
