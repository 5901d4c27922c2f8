#include "commands/line_edit.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "commands/typing.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/line_cells.h"
#include "text/utf8_text.h"

namespace mivo {

namespace {

// The line with its number: the cursor's, known without a walk.
line_at numbered(const editor& ed, const edit_buffer& b, text_line* line) {
    const text_view& v = ed.view();
    return {line, line == v.cur_line ? v.cur_line_no : number_of(b, line)};
}

}  // namespace

int line_store_char(editor& ed, text_line* line, text_index index, int ch) {
    const char c = static_cast<char>(ch);
    return line_store_text(ed, line, index, {&c, 1});
}

int line_store_text(editor& ed, text_line* line, text_index index, std::string_view bytes) {
    edit_buffer& b = *ed.cur_buffer();
    // A keystroke counts as a change even where the line refuses it.
    b.pristine = false;
    count_as_changed(b);
    const int length = line_length(line);
    if (ed.insert_mode && length >= full_line_length) return 0;
    if (index == text_index(length - 1) && !ed.insert_mode) set_insert_mode(ed, true);
    const int overwritten = ed.insert_mode ? 0 : next_char(ed.utf8_text, line, index) - index;
    const int size = static_cast<int>(bytes.size());
    // A character of several bytes goes in whole or not at all.
    if (length - overwritten + size > full_line_length && size > 1) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    if (change::replace_chars(ed.store, b, numbered(ed, b, line), index, overwritten, bytes) !=
        change_result::done) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    return 1;
}

void delete_char(editor& ed, text_line* line, text_index index) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    if (index < end_at(line)) {
        // A smaller room that cannot be had costs nothing but the message:
        // the character stays deleted.
        const int size = next_char(ed.utf8_text, line, index) - index;
        if (change::replace_chars(ed.store, b, numbered(ed, b, line), index, size, {}) ==
            change_result::kept_larger_room)
            show_message(ed, msg::no_memory);
        draw_cur_line(ed);
        return;
    }
    // Without memory for the joined line nothing changes, and the user is
    // told; a join past the largest room a line can have is refused silently,
    // as a full line is.
    if (!line->next_line) return;
    const change_result joined = change::join_next(ed.store, b, {line, v.cur_line_no});
    if (joined == change_result::no_memory) show_message(ed, msg::no_memory);
    if (joined != change_result::done) return;
    ed.redraw_all = true;
}

int split_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    text_line* line = v.cur_line;
    b.pristine = false;
    const int length = line_length(line);
    if (length >= full_line_length) return 0;
    if (v.cur_index == text_index(length - 1) && !ed.insert_mode) set_insert_mode(ed, true);
    if (!ed.insert_mode) return 1;
    count_as_changed(b);  // also when memory then refuses the new line
    if (change::split_line(ed.store, b, {line, v.cur_line_no}, v.cur_index) != change_result::done) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    return 1;
}

void draw_cur_line(editor& ed) {
    const edit_buffer& b = *ed.cur_buffer();
    const text_view& v = ed.view();
    const std::uint8_t attr = b.block_on ? ed.attr_block : ed.attr_text | ed.attr_highlight;
    put_line_cells(ed, ed.current_window().top_row + v.cursor_row, v.hscroll.value(), v.cur_line->text, attr,
                   ed.attr_text);
}

}  // namespace mivo
