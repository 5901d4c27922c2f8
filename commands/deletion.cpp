#include "commands/deletion.h"

#include "editor/editor.h"
#include "core/fatal_exit.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "commands/line_edit.h"
#include "commands/undelete.h"
#include "core/video.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/window.h"

namespace mivo {

namespace {

// Anything above the blank, the bytes from 128 up included; blanks, tabs and
// the other control characters separate words.
bool is_word_char(char c) { return static_cast<unsigned char>(c) > ' '; }

// The buffer's only line gives way to a fresh empty one; it is not stacked.
void replace_only_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    ed.redraw_all = true;
    if (!change::replace_only_line(ed, b)) fatal_exit(ed, "Fatal System Error");
    // hscroll too: the cursor's column 0 must be the start of the line.
    b.cursor_row = b.cursor_col = b.cur_index = b.hscroll = 0;
}

// Takes the cursor's line, which has at least one neighbour, out of the
// chain: the line below takes the cursor's place (the primitive moves every
// reference there), or the one above when it was the last line.
text_line* unlink_cursor_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const bool last = !b.cur_line->next_line;
    const bool view_starts_here = b.top_line == b.cur_line;
    text_line* gone = change::unlink_lines(ed, b, {b.cur_line, b.cur_line_no}, 1).first;
    if (!last) return gone;
    ed.redraw_all = true;
    // The view moves back a line where it can and the cursor keeps its row;
    // a view that began at the deleted line already begins at the new last.
    if (view_starts_here) return gone;
    if (b.top_line->prev_line)
        b.top_line = b.top_line->prev_line;
    else if (b.cursor_row > 0)
        --b.cursor_row;
    return gone;
}

}  // namespace

void delete_line(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer;
    // The marking's anchor goes with its line: the marking is over. A kept
    // mark (block_on clear) must not point at a stacked line either.
    if (b.block_anchor == line) {
        if (b.block_on) ed.redraw_all = true;
        b.block_anchor = nullptr;
        b.block_on = false;
    }
    b.modified = true;
    if (!line->prev_line && !line->next_line) {
        replace_only_line(ed);
        return;
    }
    text_line* gone = unlink_cursor_line(ed);
    fit_cursor_column(ed);
    undel_push(ed, gone);
}

void delete_word(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const char* text = b.cur_line->text;
    if (b.cur_index >= end_index(b.cur_line)) return;
    int i = b.cur_index;
    while (is_word_char(text[i]) && i > 0) --i;
    b.cur_index = is_word_char(text[i]) ? i : i + 1;
    // delete_char may move the text to a smaller room: read it afresh.
    while (is_word_char(b.cur_line->text[b.cur_index])) delete_char(ed, b.cur_line, b.cur_index);
    if (b.cur_line->text[b.cur_index] == ' ') delete_char(ed, b.cur_line, b.cur_index);
    place_at_index(ed);
}

void delete_to_end(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int from = b.cur_index;
    b.cur_index = end_index(b.cur_line);
    while (b.cur_index > from) {
        --b.cur_index;
        delete_char(ed, b.cur_line, b.cur_index);
        place_at_index(ed);
    }
}

void delete_to_start(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    while (b.cur_index > 0) {
        --b.cur_index;
        delete_char(ed, b.cur_line, b.cur_index);
        place_at_index(ed);
    }
}

void delete_menu(editor& ed) {
    hide_cursor(ed);
    show_message(ed, msg::delete_menu);
    int choice = get_key(ed);
    if (choice >= 'a' && choice <= 'z') choice -= 'a' - 'A';
    switch (choice) {
    case 'L':
        delete_line(ed, ed.cur_buffer->cur_line);
        fit_cursor_column(ed);
        break;
    case 'E': delete_to_end(ed); break;
    case 'B': delete_to_start(ed); break;
    case 'W': delete_word(ed); break;
    default: break;
    }
    ed.redraw_all = true;
}

void delete_line_command(editor& ed) {
    delete_line(ed, ed.cur_buffer->cur_line);
    ed.redraw_all = true;
}

}  // namespace mivo
