#include "commands/settings.h"

#include "editor/buffer_life.h"
#include "editor/editor.h"
#include "editor/file_settings.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "commands/buffers.h"
#include "commands/typing.h"
#include "core/video.h"
#include "view/status_row.h"
#include "view/window.h"

namespace mivo {

void toggle_insert(editor& ed) { set_insert_mode(ed, !ed.insert_mode); }

void toggle_auto_indent(editor& ed) {
    ed.auto_indent = !ed.auto_indent;
    show_message(ed, ed.auto_indent ? msg::autoindent_on : msg::autoindent_off);
}

void toggle_snow_check(editor& ed) {
    ed.snow_check = !ed.snow_check;
    show_message(ed, ed.snow_check ? msg::snow_on : msg::snow_off);
}

void toggle_ignore_case(editor& ed) {
    ed.ignore_case = !ed.ignore_case;
    show_message(ed, ed.ignore_case ? msg::ignore_case_on : msg::ignore_case_off);
}

void toggle_search_up(editor& ed) {
    ed.search_up = !ed.search_up;
    show_message(ed, ed.search_up ? msg::search_up : msg::search_down);
}

void set_tab_width(editor& ed) {
    show_message(ed, msg::enter_tab_value);
    hide_cursor(ed);
    const int code = get_key(ed);
    if (code < '2' || code > '9') return;
    show_message(ed, msg::tabs_changed);
    change_tab_width(ed, code - '0');
}

void cancel_block(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    if (b.block_on) {
        b.block_on = false;
        b.block_end_no = 0;
        b.block_anchor_no = 0;
    }
    show_message(ed, msg::help_hint);
    ed.redraw_all = true;
}

void verbatim_prefix(editor& ed) {
    show_message(ed, msg::next_verbatim);
    ed.verbatim_next = true;
}

namespace {

// The buffer whose work leaving would lose, the current one first: work
// that is not on disk (a buffer saved since its last change loses nothing).
edit_buffer* first_unsaved_buffer(editor& ed) {
    if (ed.cur_buffer()->unsaved()) return ed.cur_buffer();
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next())
        if (b->unsaved()) return b;
    return nullptr;
}

}  // namespace

// Unsaved work in any buffer is asked about, not only the current one's: the
// question is asked over the buffer that holds it, so that the user sees
// what would be lost.
void leave_editor(editor& ed) {
    hide_cursor(ed);
    if (edit_buffer* changed = first_unsaved_buffer(ed)) {
        if (changed != ed.cur_buffer()) {
            show_in_current_window(ed, changed);
            draw_window(ed, ed.current_window());
            draw_status_line(ed);
        }
        show_message(ed, msg::abandon_edits);
        const int answer = get_key(ed);
        if (answer == 'Y' || answer == 'y') {
            ed.quit_requested = true;
            abandon_work(ed);  // the edits are given up on purpose
        }
    } else {
        ed.quit_requested = true;
    }
    show_message(ed, msg::help_hint);
}

void type_key(editor& ed, int code) { insert_char(ed, code); }

}  // namespace mivo
