#include "commands/typing.h"

#include <algorithm>
#include <string>

#include "editor/editor.h"
#include "core/messages.h"
#include "commands/line_edit.h"
#include "core/video.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

namespace {

// After a tab was stored: the cursor goes to the next tab stop, the display
// columns tab_width - 1, 2 * tab_width - 1, ...
void advance_to_tab_stop(editor& ed) {
    text_view& v = ed.view();
    const int column = shown_at(v.hscroll, v.cursor_col).value();
    const display_col stop(((column + 1) / ed.tab_width + 1) * ed.tab_width - 1);
    if (on_screen(stop, v.hscroll) <= last_cursor_col(ed)) {
        v.cursor_col = on_screen(stop, v.hscroll);
    } else {
        v.cursor_col = last_cursor_col(ed);
        v.hscroll = scroll_showing(stop, last_cursor_col(ed));
    }
}

// The leading blanks and control characters of the line above, when that
// line holds text (a character above '!'); stored until one is refused.
void copy_indentation(editor& ed) {
    text_view& v = ed.view();
    const std::string_view above = ed.cur_buffer()->line(v.cur_line_no - 1);
    const auto from = [](unsigned char least) {
        return [least](char c) { return static_cast<unsigned char>(c) >= least; };
    };
    // Looked at only as far as its text begins: the line may be very long.
    if (std::find_if(above.begin(), above.end(), from('!' + 1)) == above.end()) return;
    // A copy: the line above may move in memory as the line below changes.
    const std::string indentation(above.begin(), std::find_if(above.begin(), above.end(), from('!')));
    for (const char c : indentation) {
        if (!line_store_char(ed, v.cur_line_no, v.cur_index, c)) return;
        ++v.cur_index;
    }
}

}  // namespace

void set_insert_mode(editor& ed, bool on) {
    ed.insert_mode = on;
    set_cursor_shape(ed, on ? ed.cursor_insert : ed.cursor_normal);
    show_message(ed, on ? msg::insert_on : msg::insert_off);
}

void insert_char(editor& ed, int ch) {
    // The cursor follows a tab to its stop, not one column on.
    if (ch == '\t') {
        insert_tab(ed);
        return;
    }
    text_view& v = ed.view();
    // In UTF-8 a byte above 127 (Alt-V), or any byte put inside a character,
    // may join the bytes around it into other characters: the cursor goes
    // past whatever character the new byte ends up in, at its display column.
    const edit_buffer& b = *ed.cur_buffer();
    const auto inside_a_character = [&] {
        const std::string_view line = b.line(v.cur_line_no);
        if (v.cur_index >= b.end_at(v.cur_line_no)) return false;
        const auto at = static_cast<unsigned char>(line[static_cast<std::size_t>(v.cur_index.value())]);
        return (at & 0xC0) == 0x80 && char_start(true, line, v.cur_index) != v.cur_index;
    };
    const bool regroups = ed.utf8_text && (ch >= 0x80 || inside_a_character());
    if (!line_store_char(ed, v.cur_line_no, v.cur_index, ch)) return;
    if (regroups) {
        const std::string_view line = b.line(v.cur_line_no);
        v.cur_index = next_char(true, line, char_start(true, line, v.cur_index));
        place_at_index(ed);
        draw_cur_line(ed);
        return;
    }
    ++v.cur_index;
    if (v.cursor_col >= last_cursor_col(ed)) {
        ++v.hscroll;
        v.cursor_col = last_cursor_col(ed);
        ed.redraw_all = true;
    } else {
        draw_cur_line(ed);
        ++v.cursor_col;
    }
}

void insert_unicode_char(editor& ed, char32_t code) {
    char bytes[4];
    const int size = encode_utf8(code, bytes);
    if (size <= 0) return;
    text_view& v = ed.view();
    if (!line_store_text(ed, v.cur_line_no, v.cur_index, {bytes, static_cast<std::size_t>(size)})) return;
    v.cur_index += size;
    place_at_index(ed);
    draw_cur_line(ed);
}

bool insert_text_char(editor& ed, const key_event& in) {
    if (ed.utf8_text && in.unicode >= 0x80) {
        insert_unicode_char(ed, in.unicode);
        return true;
    }
    if (in.unicode >= 0x80 && (in.code < 0x20 || in.code == 0x7F)) return false;
    insert_char(ed, in.code);
    return true;
}

void insert_tab(editor& ed) {
    text_view& v = ed.view();
    if (!line_store_char(ed, v.cur_line_no, v.cur_index, '\t')) return;
    ++v.cur_index;
    advance_to_tab_stop(ed);
    draw_cur_line(ed);
    ed.redraw_all = true;
}

void break_line(editor& ed) {
    text_view& v = ed.view();
    const int split = split_line(ed);
    if (split && v.cur_line_no < ed.cur_buffer()->line_count()) {
        // In overwrite mode inside a line nothing was broken: the cursor
        // only goes to the next line.
        step_to_next_line(ed);
        ed.redraw_all = true;
    }
    v.cur_index = {};
    if (ed.auto_indent && v.cur_line_no > 1) copy_indentation(ed);
    place_at_index(ed);
}

void delete_left(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index > text_index(0)) {
        v.cur_index = previous_char(ed.utf8_text, ed.cur_buffer()->line(v.cur_line_no), v.cur_index);
        delete_char(ed, v.cur_line_no, v.cur_index);
        place_at_index(ed);
        return;
    }
    if (v.cur_line_no <= 1) return;
    step_to_previous_line(ed);
    v.cur_index = ed.cur_buffer()->end_at(v.cur_line_no);
    // From column 75 the placement shows a joint beyond it at column 75.
    v.cursor_col = last_cursor_col(ed);
    delete_char(ed, v.cur_line_no, v.cur_index);
    place_at_index(ed);
}

void delete_at_cursor(editor& ed) {
    text_view& v = ed.view();
    delete_char(ed, v.cur_line_no, v.cur_index);
}

}  // namespace mivo
