#include "commands/undo.h"

#include <algorithm>

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "text/history.h"
#include "commands/positions.h"
#include "view/window.h"

namespace mivo {

namespace {

// The cursor goes to where the change was. A line already on the screen
// keeps the view; any other is shown in the middle of the window, as a
// numbered line is.
void show_change(editor& ed, const replay_spot& spot) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const std::int32_t no = std::clamp(spot.no, 1, b.line_count());
    const int row = no >= v.top_no && no - v.top_no <= window_last_row(ed) ? no - v.top_no : -1;
    v.cur_line_no = no;
    if (row >= 0)
        v.cursor_row = row;
    else
        centre_cursor_line(ed);
    v.cur_index = text_index(std::clamp(spot.index, 0, b.length(no)));
    place_at_index(ed);
}

void replay_command(editor& ed, bool undoing) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    replay_spot spot{v.cur_line_no, v.cur_index.value()};
    const replay_result result = replay_step(ed.store, b, undoing, spot);
    if (result == replay_result::nothing) {
        show_message(ed, undoing ? msg::nothing_to_undo : msg::nothing_to_redo);
        return;
    }
    if (result == replay_result::no_memory) show_message(ed, msg::no_memory);
    // A replay counts as a change even where memory stopped it early.
    count_as_changed(b);
    leave_pristine(b);
    // Remembered positions keep to lines that exist.
    for (int i = 0; i < b.pos_count; ++i) b.pos_stack[i] = std::min(b.pos_stack[i], b.line_count());
    show_change(ed, spot);
    ed.redraw_all = true;
}

}  // namespace

void undo_command(editor& ed) { replay_command(ed, true); }

void redo_command(editor& ed) { replay_command(ed, false); }

}  // namespace mivo
