#include "commands/motion.h"
#include "commands/positions.h"

#include <algorithm>
#include <string_view>

#include "editor/editor.h"
#include "text/buffer.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

bool on_last_text_row(editor& ed) { return ed.view().cursor_row >= window_last_row(ed); }

void step_to_previous_line(editor& ed) {
    text_view& v = ed.view();
    --v.cur_line_no;
    if (v.cursor_row > 0)
        --v.cursor_row;
    else if (v.top_no > 1)
        --v.top_no;
}

void step_to_next_line(editor& ed) {
    text_view& v = ed.view();
    ++v.cur_line_no;
    if (!on_last_text_row(ed))
        ++v.cursor_row;
    else if (v.top_no < v.buffer()->line_count())
        ++v.top_no;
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
// without UTF-8), then its end and one past it. A unit's kind is its byte;
// in UTF-8 a character beyond ASCII is a letter and a stray byte neither a
// letter nor a separator; the line's end is a separator, what lies past it
// neither. Units are stepped over one at a time, so a long line costs only
// the way the cursor goes.
class word_units {
public:
    word_units(const editor& ed, std::string_view line) : line_(line), utf8_(ed.utf8_text) {}

    int end() const { return static_cast<int>(line_.size()); }
    char kind(int at) const {
        if (at == end()) return '\n';
        if (at > end()) return 0;
        if (!utf8_) return line_[static_cast<std::size_t>(at)];
        const text_char c = utf8_char_at(line_.data() + at, line_.data() + line_.size());
        return c.stray ? '\x80' : c.code >= 0x80 ? 'a' : line_[static_cast<std::size_t>(at)];
    }
    int next(int at) const { return at >= end() ? at + 1 : next_char(utf8_, line_, text_index(at)).value(); }
    int previous(int at) const {
        return at > end() ? at - 1 : previous_char(utf8_, line_, text_index(at)).value();
    }
    int unit_at(int index) const { return char_start(utf8_, line_, text_index(index)).value(); }

private:
    std::string_view line_;
    bool utf8_;
};

}  // namespace

namespace {

const edit_buffer& shown(editor& ed) { return *ed.cur_buffer(); }
std::string_view cursor_line(editor& ed) { return shown(ed).line(ed.view().cur_line_no); }
bool has_previous_line(editor& ed) { return ed.view().cur_line_no > 1; }
bool has_next_line(editor& ed) { return ed.view().cur_line_no < shown(ed).line_count(); }

}  // namespace

void cursor_up(editor& ed) {
    if (has_previous_line(ed)) step_to_previous_line(ed);
    fit_cursor_column(ed);
}

void cursor_down(editor& ed) {
    if (has_next_line(ed)) step_to_next_line(ed);
    fit_cursor_column(ed);
}

void cursor_left(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index > text_index(0)) {
        v.cur_index = previous_char(ed.utf8_text, cursor_line(ed), v.cur_index);
    } else if (has_previous_line(ed)) {
        step_to_previous_line(ed);
        v.cur_index = shown(ed).end_at(v.cur_line_no);
        v.cursor_col = last_cursor_col(ed);
    }
    place_at_index(ed);
}

void cursor_right(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index < shown(ed).end_at(v.cur_line_no)) {
        v.cur_index = next_char(ed.utf8_text, cursor_line(ed), v.cur_index);
    } else if (has_next_line(ed)) {
        to_line_start(v);
        step_to_next_line(ed);
    }
    place_at_index(ed);
}

void cursor_to_line_start(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index == text_index(0) && has_previous_line(ed)) step_to_previous_line(ed);
    to_line_start(v);
    ed.redraw_all = true;
}

void cursor_to_line_end(editor& ed) {
    text_view& v = ed.view();
    const text_index old = v.cur_index;
    v.cur_index = shown(ed).end_at(v.cur_line_no);
    // From column 75 the placement shows a far end at column 75, scrolled.
    v.cursor_col = last_cursor_col(ed);
    if (old == v.cur_index && has_next_line(ed)) {
        step_to_next_line(ed);
        v.cur_index = shown(ed).end_at(v.cur_line_no);
    }
    place_at_index(ed);
}

void word_left(editor& ed) {
    text_view& v = ed.view();
    if (v.cur_index == text_index(0)) {
        if (has_previous_line(ed)) {
            step_to_previous_line(ed);
            v.cur_index = shown(ed).end_at(v.cur_line_no);
        }
    } else {
        // Two characters back: from inside a word to its start, from a
        // word's first character to the previous word's start.
        const word_units line(ed, cursor_line(ed));
        const int here = line.unit_at(v.cur_index.value());
        to_line_start(v);
        if (here > 0) {
            int k = line.previous(here);
            for (int after = here; k > 0;) {
                after = k;
                k = line.previous(k);
                if (is_separator(line.kind(k)) && is_word_char(line.kind(after))) {
                    v.cur_index = text_index(after);
                    break;
                }
            }
        }
    }
    place_at_index(ed);
}

void word_right(editor& ed) {
    text_view& v = ed.view();
    const text_index n = shown(ed).end_at(v.cur_line_no);
    if (v.cur_index == n) {
        if (has_next_line(ed)) {
            to_line_start(v);
            step_to_next_line(ed);
        }
    } else {
        // The unit after the line's end is never a word character: trailing
        // separators leave the cursor where it is.
        const word_units line(ed, cursor_line(ed));
        for (int k = line.unit_at(v.cur_index.value()); k <= n.value(); k = line.next(k)) {
            if (!is_separator(line.kind(k))) {
                v.cur_index = n;
            } else if (is_word_char(line.kind(line.next(k)))) {
                v.cur_index = text_index(line.next(k));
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
