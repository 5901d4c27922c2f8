/*
 * Edits the text of the cursor's line and the chain of lines around it. A line's text ends in a
 * newline and a NUL; line_length counts the newline but not the NUL, so the newline sits at length
 * - 1 and the text needs length + 1 bytes of room. Deleting, joining and splitting take
 * b.cur_line_no as the number of the line they work on or redraw the cursor's line, so the line
 * passed in must be that one. They also correct the other window's cursor when it shows the same
 * buffer.
 */
#include "edit/line_edit.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"
#include "core/messages.h"
#include "edit/typing.h"
#include "screen/video.h"
#include "text/buffer.h"

namespace mivo {

namespace {

// The smallest multiple of 8 above n.
std::uint16_t steps_of_8(int n) { return static_cast<std::uint16_t>(8 * (n / 8 + 1)); }

// As the Ins key does it: cursor shape and message 13.
void switch_insert_on(editor& ed) {
    if (!ed.insert_mode) set_insert_mode(ed, true);
}

// The other window's record, when it shows this buffer.
edit_window* other_view_of(editor& ed, const edit_buffer& b) {
    edit_window& other = ed.other_window();
    return ed.split_mode && other.win_buffer == &b ? &other : nullptr;
}

// The other window's record, when its cursor is on this line.
edit_window* other_cursor_on(editor& ed, const text_line* line) {
    edit_window* other = other_view_of(ed, *ed.cur_buffer);
    return other && other->win_line == line ? other : nullptr;
}

void delete_one_char(editor& ed, text_line* line, int index) {
    edit_buffer& b = *ed.cur_buffer;
    const int length = line_length(line);
    // The length - index bytes moved include the closing NUL.
    std::memmove(line->text + index, line->text + index + 1, length - index);
    b.modified = true;
    // The other window's cursor stays on its character, and within the line.
    if (edit_window* other = other_cursor_on(ed, line); other && other->win_index > index)
        --other->win_index;
    // The shortened line needs exactly length bytes with its NUL: from length 8, 7 characters
    // remain and 8 bytes hold them; from length 9 the result is 16.
    const std::uint16_t fitting = steps_of_8(length - 1);
    if (line->capacity > fitting && !resize_line(ed, line, fitting)) show_message(ed, msg::no_memory);
    draw_cur_line(ed);
}

void join_next_line(editor& ed, text_line* line, int index) {
    edit_buffer& b = *ed.cur_buffer;
    text_line* next = line->next_line;
    if (!next) return;
    const int l1 = line_length(line);
    const int l2 = line_length(next);
    // The first line's newline is overwritten, which makes room for the NUL: the joined text needs
    // l1 + l2 bytes.
    const std::uint16_t joined = steps_of_8(l1 + l2);
    // Failure returns before either line or the chain has been touched.
    if (joined != line->capacity && !resize_line(ed, line, joined)) return;
    std::memcpy(line->text + index, next->text, l2 + 1);
    line->next_line = next->next_line;
    if (next->next_line)
        next->next_line->prev_line = line;
    else
        b.last_line = line;
    // Comes after the copy, because the other cursor is limited to the end of the joined text, and
    // before free_line, so that nothing refers to the freed line. With index 4, a cursor at 2 in
    // the lower line moves to 6.
    move_references(ed, next, b.cur_line_no + 1, line, b.cur_line_no, index);
    free_line(ed, next);
    --b.line_count;
    b.modified = true;
    ed.redraw_all = true;
}

}  // namespace

// gone_no is the number the removed line had; heir_no is the heir's number once the line is out.
// offset is where the removed line's text now starts in the heir, 0 when its text is dropped.
void move_references(editor& ed, text_line* gone, std::int32_t gone_no, text_line* heir,
                     std::int32_t heir_no, int offset) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.top_line == gone) b.top_line = heir;
    if (b.cur_line == gone) b.cur_line = heir;
    if (b.block_end == gone) b.block_end = heir;
    // Only numbers above gone_no drop by one; references to the removed line itself take heir_no
    // below.
    shift_line_numbers_below(ed, gone_no, -1);
    if (b.block_anchor == gone) {
        b.block_anchor = heir;
        b.block_anchor_no = heir_no;
    }
    if (edit_window* other = other_cursor_on(ed, gone)) {
        other->win_line = heir;
        other->win_line_no = heir_no;
        other->win_index = std::min(other->win_index + offset, end_index(heir));
    }
}

void shift_line_numbers_below(editor& ed, std::int32_t no, int delta) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.block_anchor && b.block_anchor_no > no) b.block_anchor_no += delta;
    if (edit_window* other = other_view_of(ed, b); other && other->win_line_no > no)
        other->win_line_no += delta;
}

int line_store_char(editor& ed, text_line* line, int index, int ch) {
    edit_buffer& b = *ed.cur_buffer;
    b.pristine = false;
    b.modified = true;
    const int length = line_length(line);
    if (ed.insert_mode && length >= full_line_length) return 0;
    // At the newline, overwriting would destroy the line's end, so insert mode takes over.
    if (index == length - 1) switch_insert_on(ed);
    if (!ed.insert_mode) {
        line->text[index] = static_cast<char>(ch);
        return 1;
    }
    // One more character plus the NUL needs length + 2 bytes: capacity 8 still takes a character
    // at length 6, but at length 7 it grows to 16.
    if (line->capacity <= length + 1 && !resize_line(ed, line, line->capacity + 8)) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    std::memmove(line->text + index + 1, line->text + index, length - index + 1);
    line->text[index] = static_cast<char>(ch);
    return 1;
}

void delete_char(editor& ed, text_line* line, int index) {
    if (index < end_index(line))
        delete_one_char(ed, line, index);
    else
        join_next_line(ed, line, index);
}

// Returns 0 when the split is refused or memory runs out, and 1 otherwise, including overwrite
// mode inside a line, where the text stays as it is. The buffer's own cursor is not moved here.
int split_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    text_line* line = b.cur_line;
    b.pristine = false;
    const int i = b.cur_index;
    const int length = line_length(line);
    if (length >= full_line_length) return 0;
    const bool at_end = i == length - 1;
    if (at_end) switch_insert_on(ed);
    if (!ed.insert_mode) return 1;
    b.modified = true;
    const char* rest = at_end ? "\n" : line->text + i;
    const int rest_length = at_end ? 1 : length - i;
    // The second half is made before the line is cut, so a failed allocation leaves the text
    // whole.
    text_line* node = new_line(ed, rest, rest_length, at_end ? 8 : steps_of_8(length + 1 - i));
    if (!node) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    line->text[i] = '\n';
    line->text[i + 1] = '\0';
    link_line(ed, line, node, 0);
    // Must run before the other cursor gets its new number below; afterwards that number would
    // count as below the split and be raised twice.
    shift_line_numbers_below(ed, b.cur_line_no, +1);
    // The other window's cursor goes with its character into the second half.
    if (edit_window* other = other_cursor_on(ed, line); other && other->win_index > i) {
        other->win_line = node;
        // Split at 4, a cursor at 6 lands on index 2 of the new line.
        other->win_index -= i;
        other->win_line_no = b.cur_line_no + 1;
    }
    return 1;
}

// Inserts node above line when before is nonzero, else below it, and updates the buffer's first or
// last line at the ends of the chain. Line numbers are left alone; split_line shifts them itself.
void link_line(editor& ed, text_line* line, text_line* node, int before) {
    edit_buffer& b = *ed.cur_buffer;
    if (before) {
        node->next_line = line;
        node->prev_line = line->prev_line;
        if (line->prev_line) {
            line->prev_line->next_line = node;
        } else {
            b.first_line = node;
            b.top_line = node;
        }
        line->prev_line = node;
    } else {
        node->prev_line = line;
        node->next_line = line->next_line;
        if (line->next_line)
            line->next_line->prev_line = node;
        else
            b.last_line = node;
        // Set last, since the old next_line is needed until the neighbour points back at node.
        line->next_line = node;
    }
}

void draw_cur_line(editor& ed) {
    const edit_buffer& b = *ed.cur_buffer;
    // The highlight is bits laid over the text attribute: 0x17 with 0x08 gives 0x1F.
    const std::uint8_t attr = b.block_on ? ed.attr_block : ed.attr_text | ed.attr_highlight;
    put_string(ed, ed.current_window().top_row + b.cursor_row, 0, b.hscroll, b.cur_line->text, attr,
               ed.attr_text);
}

}  // namespace mivo
