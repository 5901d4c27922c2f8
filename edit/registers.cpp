/*
 * Copies runs of lines into numbered registers and pastes them back above the cursor's line. A
 * register holds its own chain of copies, so later edits to the buffer leave it alone; a paste
 * copies that chain again, so the same register can be pasted repeatedly. The commands first read
 * a key for the register number, and a key that is no digit leaves both registers and text as they
 * were.
 */
#include "edit/registers.h"

#include "core/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "edit/line_edit.h"
#include "screen/video.h"
#include "text/buffer.h"
#include "text/motion.h"
#include "text/window.h"

namespace mivo {

namespace {

// A detached copy with the source's capacity, or null when memory is out.
text_line* copy_line(editor& ed, const text_line* line) {
    return new_line(ed, line->text, static_cast<std::size_t>(line_length(line)), line->capacity);
}

}  // namespace

copy_result copy_to_register(editor& ed, const text_line* first, const text_line* last, int n) {
    clear_register(ed, n);
    show_message(ed, msg::copying_text);
    text_line* tail = copy_line(ed, first);
    if (!tail) {
        show_message(ed, msg::no_memory);
        return copy_result::nothing;
    }
    // The register takes the chain before the loop runs, so a copy cut short by lack of memory
    // still keeps the lines made so far.
    ed.text_reg[n] = tail;
    // Ends once last is copied, or at the end of the chain if last is not met; first equal to last
    // copies one line.
    for (const text_line* line = first; line != last && line->next_line;) {
        line = line->next_line;
        text_line* copy = copy_line(ed, line);
        if (!copy) {
            show_message(ed, msg::no_memory);
            return copy_result::cut_short;
        }
        copy->prev_line = tail;
        tail->next_line = copy;
        tail = copy;
    }
    show_message(ed, msg::help_hint);
    return copy_result::whole;
}

void clear_register(editor& ed, int n) {
    if (ed.text_reg[n]) {
        show_message(ed, msg::removing_buffer);
        release_chain(ed, ed.text_reg[n]);
        show_message(ed, msg::buffer_removed);
    } else {
        show_message(ed, msg::help_hint);
    }
    ed.text_reg[n] = nullptr;
}

int paste_lines(editor& ed, const text_line* head) {
    edit_buffer& b = *ed.cur_buffer;
    show_message(ed, msg::copying_text);
    text_line* const below = b.cur_line;
    // Taken before anything is linked: with the cursor's line at the top of the view, the copies
    // would otherwise land above it, out of sight.
    const bool view_starts_here = b.top_line == below;
    int copies = 0;
    text_line* first = nullptr;
    for (const text_line* line = head; line; line = line->next_line) {
        text_line* copy = copy_line(ed, line);
        if (!copy) {
            show_message(ed, msg::no_memory);
            break;
        }
        // Each copy goes directly above the old cursor line, so after the
        // ones before it: the register's order is kept.
        link_line(ed, below, copy, 1);
        if (!first) first = copy;
        ++copies;
    }
    // Running out of memory part way keeps the copies already linked; only a paste of none returns
    // 0, with the buffer not marked modified.
    if (!first) return 0;
    b.modified = true;
    b.pristine = false;
    if (view_starts_here) b.top_line = first;
    b.line_count += copies;
    b.cur_line = first;
    // The first copy takes the cursor's number; every line from there down
    // moved by the number of copies.
    shift_line_numbers_below(ed, b.cur_line_no - 1, copies);
    fit_cursor_column(ed);
    return 1;
}

int read_register_number(editor& ed) {
    show_message(ed, msg::register_number);
    const int code = get_key(ed);
    return code >= '0' && code <= '9' ? code - '0' : -1;
}

void insert_register(editor& ed) {
    const int n = read_register_number(ed);
    // Shown before the paste, so that a no-memory message from paste_lines is not overwritten.
    show_message(ed, msg::help_hint);
    if (n >= 0 && ed.text_reg[n]) paste_lines(ed, ed.text_reg[n]);
}

void insert_register_command(editor& ed) {
    push_position(ed);
    hide_cursor(ed);
    insert_register(ed);
}

void clear_register_command(editor& ed) {
    hide_cursor(ed);
    const int n = read_register_number(ed);
    if (n >= 0) clear_register(ed, n);
}

}  // namespace mivo
