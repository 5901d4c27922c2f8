#include "edit/delete.h"

#include "core/editor.h"
#include "core/fatal_exit.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "edit/line_edit.h"
#include "edit/undelete.h"
#include "screen/video.h"
#include "text/buffer.h"
#include "text/window.h"

namespace mivo {

namespace {

void place_at_index(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    place_column(ed, screen_column(ed, b.cur_line, b.cur_index));
}

// Anything above the blank, the bytes from 128 up included; blanks, tabs and
// the other control characters separate words.
bool is_word_char(char c) { return static_cast<unsigned char>(c) > ' '; }

// The buffer's only line gives way to a fresh empty one; it is not stacked.
void replace_only_line(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer;
    ed.redraw_all = true;
    text_line* fresh = new_line(ed, "\n", 1, 8);
    if (!fresh) fatal_exit(ed, "Fatal System Error");
    move_references(ed, line, 1, fresh, 1, 0);
    b.first_line = b.last_line = b.cur_line = b.top_line = fresh;
    // hscroll too: the cursor's column 0 must be the start of the line.
    b.cursor_row = b.cursor_col = b.cur_index = b.hscroll = 0;
    b.cur_line_no = 1;
    b.line_count = 1;
    free_line(ed, line);
}

// Takes `line`, which has at least one neighbour, out of the chain; the
// cursor goes to the line below, or to the one above when it was the last.
void unlink_cursor_line(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer;
    --b.line_count;
    text_line* above = line->prev_line;
    text_line* below = line->next_line;
    if (above && below) {
        if (b.top_line == line) b.top_line = below;
        above->next_line = below;
        below->prev_line = above;
        b.cur_line = below;
    } else if (below) {
        below->prev_line = nullptr;
        b.cur_line = b.first_line = b.top_line = below;
    } else {
        ed.redraw_all = true;
        --b.cur_line_no;
        above->next_line = nullptr;
        b.cur_line = b.last_line = above;
        // The view moves back a line where it can; the cursor keeps its row.
        if (b.top_line->prev_line)
            b.top_line = b.top_line->prev_line;
        else if (b.cursor_row > 0)
            --b.cursor_row;
    }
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
        replace_only_line(ed, line);
        return;
    }
    const std::int32_t line_no = b.cur_line_no;
    unlink_cursor_line(ed, line);
    move_references(ed, line, line_no, b.cur_line, b.cur_line_no, 0);
    fit_cursor_column(ed);
    undel_push(ed, line);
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
