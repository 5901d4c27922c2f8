#include "commands/replace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "commands/line_edit.h"
#include "commands/search.h"
#include "core/video.h"
#include "text/buffer.h"
#include "text/change.h"
#include "commands/positions.h"
#include "view/window.h"

namespace mivo {

namespace {

int text_length(const std::string& text) { return static_cast<int>(std::strlen(text.c_str())); }

// The window is shown at once with the cursor on the match, before the text
// under it changes.
void show_found(editor& ed) {
    const text_view& v = ed.view();
    draw_window(ed, ed.current_window());
    set_cursor(ed, ed.current_window().top_row + v.cursor_row, v.cursor_col.value());
    show_message(ed, msg::found);
}

}  // namespace

// The result is that of deleting old_text and inserting new_text at the
// cursor, and nothing changes unless all of it can be done. A match that ends
// with the line's newline joins the next line on first; the joined line's
// room is then taken large enough for the replacement as well.
void replace_found(editor& ed, const std::string& old_text, const std::string& new_text) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const std::int32_t no = v.cur_line_no;
    const int at = v.cur_index.value();
    // The line's end counts as one character after its text.
    const int length = b.length(no) + 1;
    const int old_count = std::min(text_length(old_text), length - at);
    const int new_count = text_length(new_text);
    const bool takes_newline = old_count > 0 && at + old_count == length;
    const int plain = old_count - (takes_newline ? 1 : 0);
    const int inserted = new_count - plain;
    if (takes_newline && no < b.line_count()) {
        if (change::join_next(ed.store, b, no, std::max(inserted, 0)) != change_result::done) {
            show_message(ed, msg::no_memory);
            return;
        }
    }
    const change_result result = change::replace_chars(ed.store, b, no, v.cur_index, plain,
                                                       std::string_view(new_text.c_str(), new_count));
    if (result != change_result::done) {
        show_message(ed, msg::no_memory);
        return;
    }
    draw_cur_line(ed);
}

bool ask_replace_text(editor& ed) {
    // An empty answer replaces with nothing; only Esc stops.
    std::optional<std::string> answer =
        prompt_line(ed, 18, 62, false, ed.replace_text, msg::replace_with);
    ed.replace_text = answer ? std::move(*answer) : std::string();
    if (answer) return true;
    show_message(ed, msg::help_hint);
    return false;
}

void search_replace_command(editor& ed) {
    if (ask_search_text(ed) && ask_replace_text(ed)) replace_again_command(ed);
}

void replace_again_command(editor& ed) {
    if (!search_text_set(ed)) return;
    text_view& v = ed.view();
    show_message(ed, msg::searching);
    push_position(ed);
    if (!find_text(ed, v.cur_line_no, ed.search_text, v.cur_index + 1, ed.search_up)) {
        show_message(ed, msg::not_found);
        return;
    }
    show_found(ed);
    replace_found(ed, ed.search_text, ed.replace_text);
}

// Starts at the cursor itself: after a replacement the cursor stands on the
// first character of the replacement text.
void reverse_replace_command(editor& ed) {
    if (ed.search_text.empty()) return;
    text_view& v = ed.view();
    show_message(ed, msg::searching);
    if (!find_text(ed, v.cur_line_no, ed.replace_text, v.cur_index, ed.search_up)) {
        show_message(ed, msg::not_found);
        return;
    }
    show_found(ed);
    replace_found(ed, ed.replace_text, ed.search_text);
}

}  // namespace mivo
