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
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    ed.redraw_all = true;
    if (!change::replace_only_line(ed.store, b)) fatal_exit(ed, "Fatal System Error");
    // hscroll too: the cursor's column 0 must be the start of the line.
    v.cursor_row = 0;
    to_line_start(v);
}

// Takes the cursor's line, which has at least one neighbour, out of the
// chain: the line below takes the cursor's place (the primitive moves every
// reference there), or the one above when it was the last line.
text_line* unlink_cursor_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const bool last = !v.cur_line->next_line;
    const bool view_starts_here = v.top_line == v.cur_line;
    text_line* gone = change::unlink_lines(ed.store, b, {v.cur_line, v.cur_line_no}, 1).first;
    if (!last) return gone;
    ed.redraw_all = true;
    // The view moves back a line where it can and the cursor keeps its row;
    // a view that began at the deleted line already begins at the new last.
    if (view_starts_here) return gone;
    if (v.top_line->prev_line)
        v.top_line = v.top_line->prev_line;
    else if (v.cursor_row > 0)
        --v.cursor_row;
    return gone;
}

}  // namespace

void delete_line(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer();
    // The marking's anchor goes with its line: the marking is over. A kept
    // mark (block_on clear) must not point at a stacked line either.
    if (b.block_anchor == line) {
        if (b.block_on) ed.redraw_all = true;
        b.block_anchor = nullptr;
        b.block_on = false;
    }
    if (!line->prev_line && !line->next_line) {
        replace_only_line(ed);
        return;
    }
    text_line* gone = unlink_cursor_line(ed);
    fit_cursor_column(ed);
    undel_push(ed, gone);
}

void delete_word(editor& ed) {
    text_view& v = ed.view();
    const char* text = v.cur_line->text;
    if (v.cur_index >= end_at(v.cur_line)) return;
    int i = v.cur_index.value();
    while (is_word_char(text[i]) && i > 0) --i;
    v.cur_index = text_index(is_word_char(text[i]) ? i : i + 1);
    // delete_char may move the text to a smaller room: read it afresh.
    while (is_word_char(v.cur_line->text[v.cur_index.value()])) delete_char(ed, v.cur_line, v.cur_index);
    if (v.cur_line->text[v.cur_index.value()] == ' ') delete_char(ed, v.cur_line, v.cur_index);
    place_at_index(ed);
}

void delete_to_end(editor& ed) {
    text_view& v = ed.view();
    const text_index from = v.cur_index;
    v.cur_index = end_at(v.cur_line);
    while (v.cur_index > from) {
        --v.cur_index;
        delete_char(ed, v.cur_line, v.cur_index);
        place_at_index(ed);
    }
}

void delete_to_start(editor& ed) {
    text_view& v = ed.view();
    while (v.cur_index > text_index(0)) {
        --v.cur_index;
        delete_char(ed, v.cur_line, v.cur_index);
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
        delete_line(ed, ed.view().cur_line);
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
    delete_line(ed, ed.view().cur_line);
    ed.redraw_all = true;
}

}  // namespace mivo
