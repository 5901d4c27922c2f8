// Where a window stands in a buffer: its first line, the cursor's line with
// its number and the index of the character under the cursor, the cursor's
// row below the first line and its screen column, and how far the text is
// scrolled to the left:
//
//   top_no       ......  row 0 of the window
//      |                 ...
//   cur_line_no  ......  row cursor_row; the cursor at screen column
//                        cursor_col, on the character at cur_index
//                        (display column hscroll + cursor_col)
//
// A text_view shows one buffer at a time and registers its two lines as
// marks on it (text/buffer.h), so the primitives keep them right while the
// view is not current too. Each window owns one; every buffer keeps the view
// it was last shown with. Assigning copies the place and follows the other
// view's buffer.
#pragma once

#include <cstdint>

#include "text/units.h"

namespace mivo {

struct edit_buffer;

struct view_place {
    std::int32_t top_no = 1;       // the window's first line
    std::int32_t cur_line_no = 1;  // the cursor's line
    text_index cur_index{};   // the character under the cursor
    int cursor_row = 0;       // rows below the window's first text row
    screen_col cursor_col{};  // its display column less hscroll
    display_col hscroll{};    // display columns scrolled off to the left
};

// The cursor goes to the start of its line, the view scrolled back to the
// line's start.
inline void to_line_start(view_place& v) {
    v.cur_index = {};
    v.cursor_col = {};
    v.hscroll = {};
}

// Lines linked into the buffer right before the view's cursor line take its
// place: the cursor goes onto the first of them (number its_no, its row
// kept), and so does the view's first line when it stood on the cursor's
// line.
void take_cursor_place(view_place& v, std::int32_t its_no);

class text_view : public view_place {
public:
    text_view() = default;
    ~text_view() { leave(); }
    text_view(const text_view&) = delete;
    text_view& operator=(const text_view& other);

    edit_buffer* buffer() const { return buffer_; }
    // Shows b from `place` (a view of b; the default place is its first line).
    void show(edit_buffer& b, const view_place& place);
    // Shows no buffer any more (before its buffer is destroyed).
    void leave();

private:
    edit_buffer* buffer_ = nullptr;
};

}  // namespace mivo
