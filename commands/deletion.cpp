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
line_run unlink_cursor_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const bool last = v.cur_line_no == b.line_count();
    const bool view_starts_here = v.top_no == v.cur_line_no;
    line_run gone = change::unlink_lines(ed.store, b, v.cur_line_no, 1);
    if (!last) return gone;
    ed.redraw_all = true;
    // The view moves back a line where it can and the cursor keeps its row;
    // a view that began at the deleted line already begins at the new last.
    if (view_starts_here) return gone;
    if (v.top_no > 1)
        --v.top_no;
    else if (v.cursor_row > 0)
        --v.cursor_row;
    return gone;
}

// Removes bytes from..to of the cursor's line at once, the cursor left at `from`.
void delete_span(editor& ed, text_index from, text_index to) {
    text_view& v = ed.view();
    // A line read from a file gets a room of its own for the change, which
    // the heap may refuse: then nothing is deleted, and the user is told.
    if (to > from &&
        change::replace_chars(ed.store, *ed.cur_buffer(), v.cur_line_no, from, to - from, {}) != change_result::done) {
        show_message(ed, msg::no_memory);
        return;
    }
    v.cur_index = from;
    place_at_index(ed);
    draw_cur_line(ed);
}

}  // namespace

void delete_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    const std::int32_t line = ed.view().cur_line_no;
    // The marking's anchor goes with its line: the marking is over. A kept
    // mark (block_on clear) must not point at a stacked line either.
    if (b.block_anchor_no == line) {
        if (b.block_on) ed.redraw_all = true;
        b.block_anchor_no = 0;
        b.block_on = false;
    }
    if (b.line_count() == 1) {
        replace_only_line(ed);
        return;
    }
    line_run gone = unlink_cursor_line(ed);
    fit_cursor_column(ed);
    undel_push(ed, std::move(gone));
}

// The word at the cursor and one blank after it; the bytes of a word are
// those above the blank, so a UTF-8 character is always taken whole.
void delete_word(editor& ed) {
    text_view& v = ed.view();
    const std::string_view text = ed.cur_buffer()->line(v.cur_line_no);
    const auto n = static_cast<int>(text.size());
    if (v.cur_index.value() >= n) return;
    const auto at = [&](int i) { return text[static_cast<std::size_t>(i)]; };
    int start = v.cur_index.value();
    while (is_word_char(at(start)) && start > 0) --start;
    if (!is_word_char(at(start))) ++start;
    int end = start;
    while (end < n && is_word_char(at(end))) ++end;
    if (end < n && at(end) == ' ') ++end;
    delete_span(ed, text_index(start), text_index(end));
}

void delete_to_end(editor& ed) {
    const text_view& v = ed.view();
    delete_span(ed, v.cur_index, ed.cur_buffer()->end_at(v.cur_line_no));
}

void delete_to_start(editor& ed) { delete_span(ed, text_index(0), ed.view().cur_index); }

void delete_menu(editor& ed) {
    hide_cursor(ed);
    show_message(ed, msg::delete_menu);
    int choice = get_key(ed);
    if (choice >= 'a' && choice <= 'z') choice -= 'a' - 'A';
    switch (choice) {
    case 'L':
        delete_line(ed);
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
    delete_line(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
