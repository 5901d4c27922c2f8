#include "text/motion.h"

#include "core/editor.h"
#include "text/buffer.h"
#include "text/window.h"

namespace mivo {

bool on_last_text_row(editor& ed) { return ed.cur_buffer->cursor_row >= window_last_row(ed); }

void step_to_previous_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    b.cur_line = b.cur_line->prev_line;
    --b.cur_line_no;
    if (b.cursor_row > 0)
        --b.cursor_row;
    else if (b.top_line->prev_line)
        b.top_line = b.top_line->prev_line;
}

void step_to_next_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    b.cur_line = b.cur_line->next_line;
    ++b.cur_line_no;
    if (!on_last_text_row(ed))
        ++b.cursor_row;
    else if (b.top_line->next_line)
        b.top_line = b.top_line->next_line;
}

namespace {

// Digits, capitals, small letters and the punctuation between them.
bool is_word_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x30 && u <= 0x7A;
}

// Control characters, the blank and the punctuation below the digits.
// Bytes from 0x7B up are neither word characters nor separators.
bool is_separator(char c) { return static_cast<unsigned char>(c) <= 0x2F; }

}  // namespace

void cursor_up(editor& ed) {
    if (ed.cur_buffer->cur_line->prev_line) step_to_previous_line(ed);
    fit_cursor_column(ed);
}

void cursor_down(editor& ed) {
    if (ed.cur_buffer->cur_line->next_line) step_to_next_line(ed);
    fit_cursor_column(ed);
}

void cursor_left(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.cur_index > 0) {
        --b.cur_index;
    } else if (b.cur_line->prev_line) {
        step_to_previous_line(ed);
        b.cur_index = end_index(b.cur_line);
        b.cursor_col = last_cursor_col;
    }
    place_at_index(ed);
}

void cursor_right(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.cur_index < end_index(b.cur_line)) {
        ++b.cur_index;
    } else if (b.cur_line->next_line) {
        b.cur_index = b.cursor_col = b.hscroll = 0;
        step_to_next_line(ed);
    }
    place_at_index(ed);
}

void line_start(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.cur_index == 0 && b.cur_line->prev_line) step_to_previous_line(ed);
    b.cursor_col = b.hscroll = b.cur_index = 0;
    ed.redraw_all = true;
}

void line_end(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int old = b.cur_index;
    b.cur_index = end_index(b.cur_line);
    // From column 75 the placement shows a far end at column 75, scrolled.
    b.cursor_col = last_cursor_col;
    if (old == b.cur_index && b.cur_line->next_line) {
        step_to_next_line(ed);
        b.cur_index = end_index(b.cur_line);
    }
    place_at_index(ed);
}

void word_left(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.cur_index == 0) {
        if (b.cur_line->prev_line) {
            step_to_previous_line(ed);
            b.cur_index = end_index(b.cur_line);
        }
    } else {
        // Two bytes back: from inside a word to its start, from a word's
        // first character to the previous word's start.
        const char* text = b.cur_line->text;
        const int start = b.cur_index - 2;
        b.cursor_col = b.hscroll = b.cur_index = 0;
        for (int i = start; i >= 0; --i) {
            if (is_separator(text[i]) && is_word_char(text[i + 1])) {
                b.cur_index = i + 1;
                break;
            }
        }
    }
    place_at_index(ed);
}

void word_right(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int n = end_index(b.cur_line);
    if (b.cur_index == n) {
        if (b.cur_line->next_line) {
            b.cursor_col = b.hscroll = b.cur_index = 0;
            step_to_next_line(ed);
        }
    } else {
        // Byte n + 1 is the NUL, never a word character: trailing separators
        // leave the cursor where it is.
        const char* text = b.cur_line->text;
        for (int i = b.cur_index; i <= n; ++i) {
            if (!is_separator(text[i])) {
                b.cur_index = n;
            } else if (is_word_char(text[i + 1])) {
                b.cur_index = i + 1;
                break;
            }
        }
    }
    place_at_index(ed);
}

}  // namespace mivo
