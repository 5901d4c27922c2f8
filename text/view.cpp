/*
 * Ties a view's line fields to the buffer it shows, as marks added on showing and removed on
 * leaving.
 */
#include "text/view.h"

#include "text/buffer.h"

namespace mivo {

void take_cursor_place(view_place& v, std::int32_t its_no) {
    // Tested before cur_line_no changes: with both at 8, both become its_no; a top_no of 3 stays.
    if (v.top_no == v.cur_line_no) v.top_no = its_no;
    v.cur_line_no = its_no;
}

text_view& text_view::operator=(const text_view& other) {
    if (this == &other) return *this;
    if (other.buffer_)
        show(*other.buffer_, other);
    else
        leave();
    return *this;
}

void text_view::show(edit_buffer& b, const view_place& place) {
    if (buffer_ != &b) {
        leave();
        buffer_ = &b;
        add_mark(b, {&cur_line_no, &cur_index});
        add_mark(b, {&top_no});
    }
    // Assigns the place alone, so buffer_ and the marks set above stay.
    static_cast<view_place&>(*this) = place;
}

void text_view::leave() {
    if (!buffer_) return;
    remove_mark(*buffer_, &cur_line_no);
    remove_mark(*buffer_, &top_no);
    buffer_ = nullptr;
}

}  // namespace mivo
