#include "commands/motion.h"
#include "commands/positions.h"

#include <algorithm>
#include <vector>

#include "editor/editor.h"
#include "text/buffer.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

bool on_last_text_row(editor& ed) { return ed.view().cursor_row >= window_last_row(ed); }

void step_to_previous_line(editor& ed) {
    text_view& v = ed.view();
    v.cur_line = v.cur_line->prev_line;
    --v.cur_line_no;
    if (v.cursor_row > 0)
        --v.cursor_row;
    else if (v.top_line->prev_line)
        v.top_line = v.top_line->prev_line;
}

void step_to_next_line(editor& ed) {
    text_view& v = ed.view();
    v.cur_line = v.cur_line->next_line;
    ++v.cur_line_no;
    if (!on_last_text_row(ed))
        ++v.cursor_row;
    else if (v.top_line->next_line)
        v.top_line = v.top_line->next_line;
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

// A line as the word moves see it: a unit for each character (each byte
// without UTF-8), its newline and its NUL. A unit's kind is its byte; in
// UTF-8 a character beyond ASCII is a letter and a stray byte neither a
// letter nor a separator.
class word_view {
public:
    word_view(const editor& ed, const text_line* line) {
        const int n = end_index(line);
        for (int i = 0; i <= n + 1;) {
            starts_.push_back(i);
            if (i >= n || !ed.utf8_text) {
                kinds_.push_back(line->text[i++]);
                continue;
            }
            const text_char c = utf8_char_at(line->text + i, line->text + n);
            kinds_.push_back(c.stray ? '\x80' : c.code >= 0x80 ? 'a' : line->text[i]);
            i += c.size;
        }
    }
    char kind(int k) const { return kinds_[static_cast<std::size_t>(k)]; }
    int start(int k) const { return starts_[static_cast<std::size_t>(k)]; }
    // The unit that holds byte index.
    int unit_at(int index) const {
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
        return static_cast<int>(after - starts_.begin()) - 1;
    }

private:
    std::vector<char> kinds_;
    std::vector<int> starts_;
};

}  // namespace

void cursor_up(editor& ed) {
    if (ed.view().cur_line->prev_line) step_to_previous_line(ed);
    fit_cursor_column(ed);
}

void cursor_down(editor& ed) {
    if (ed.view().cur_line->next_line) step_to_next_line(ed);
    fit_cursor_column(ed);
}

void cursor_left(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index > text_index(0)) {
        v.cur_index = previous_char(ed.utf8_text, v.cur_line, v.cur_index);
    } else if (v.cur_line->prev_line) {
        step_to_previous_line(ed);
        v.cur_index = end_at(v.cur_line);
        v.cursor_col = last_cursor_col;
    }
    place_at_index(ed);
}

void cursor_right(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index < end_at(v.cur_line)) {
        v.cur_index = next_char(ed.utf8_text, v.cur_line, v.cur_index);
    } else if (v.cur_line->next_line) {
        to_line_start(v);
        step_to_next_line(ed);
    }
    place_at_index(ed);
}

void line_start(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index == text_index(0) && v.cur_line->prev_line) step_to_previous_line(ed);
    to_line_start(v);
    ed.redraw_all = true;
}

void line_end(editor& ed) {
    text_view& v = ed.view();
    const text_index old = v.cur_index;
    v.cur_index = end_at(v.cur_line);
    // From column 75 the placement shows a far end at column 75, scrolled.
    v.cursor_col = last_cursor_col;
    if (old == v.cur_index && v.cur_line->next_line) {
        step_to_next_line(ed);
        v.cur_index = end_at(v.cur_line);
    }
    place_at_index(ed);
}

void word_left(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index == text_index(0)) {
        if (v.cur_line->prev_line) {
            step_to_previous_line(ed);
            v.cur_index = end_at(v.cur_line);
        }
    } else {
        // Two characters back: from inside a word to its start, from a
        // word's first character to the previous word's start.
        const word_view line(ed, v.cur_line);
        const int start = line.unit_at(v.cur_index.value()) - 2;
        to_line_start(v);
        for (int k = start; k >= 0; --k) {
            if (is_separator(line.kind(k)) && is_word_char(line.kind(k + 1))) {
                v.cur_index = text_index(line.start(k + 1));
                break;
            }
        }
    }
    place_at_index(ed);
}

void word_right(editor& ed) {
    text_view& v = ed.view();
    const text_index n = end_at(v.cur_line);
    if (v.cur_index == n) {
        if (v.cur_line->next_line) {
            to_line_start(v);
            step_to_next_line(ed);
        }
    } else {
        // The unit after the newline is the NUL, never a word character:
        // trailing separators leave the cursor where it is.
        const word_view line(ed, v.cur_line);
        for (int k = line.unit_at(v.cur_index.value()), last = line.unit_at(n.value()); k <= last; ++k) {
            if (!is_separator(line.kind(k))) {
                v.cur_index = n;
            } else if (is_word_char(line.kind(k + 1))) {
                v.cur_index = text_index(line.start(k + 1));
                break;
            }
        }
    }
    place_at_index(ed);
}

void line_up(editor& ed) {
    push_position(ed);
    cursor_up(ed);
}

void line_down(editor& ed) {
    push_position(ed);
    cursor_down(ed);
}

void word_right_command(editor& ed) {
    word_right(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
