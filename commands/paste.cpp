#include "commands/paste.h"

#include <string>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "editor/editor.h"
#include "commands/typing.h"
#include "platform/term_input.h"
#include "platform/utf8_char.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/run_builder.h"
#include "view/window.h"

namespace mivo {

namespace {

// Auto-indent off while a paste goes in; back as it was however it ends.
class indent_off {
public:
    explicit indent_off(editor& ed) : ed_(ed), was_(ed.auto_indent) { ed.auto_indent = false; }
    ~indent_off() { ed_.auto_indent = was_; }
    indent_off(const indent_off&) = delete;
    indent_off& operator=(const indent_off&) = delete;

private:
    editor& ed_;
    bool was_;
};

// False when the character was left out (typing.h).
bool insert_one(editor& ed, const key_event& in) {
    if (in.code != key::enter) return insert_text_char(ed, in);
    break_line(ed);
    return true;
}

// The paste's next input. The keyboard hands a paste its text as runs, and
// drops what comes while the display is too small for the screen (a notice
// shows instead, and the text would go in unseen): so too a run.
key_event next_paste_input(editor& ed) {
    for (;;) {
        key_event in = get_paste_input(ed);
        if (in.paste != paste_part::run || ed.pc.display_rows() >= min_rows) return in;
    }
}

// A pasted character as the buffer's bytes, a line end as a newline; false
// when the text cannot take it (typing.h's rule for code page 437).
bool append_pasted(const editor& ed, const key_event& in, std::string& text) {
    if (in.code == key::enter) {
        text += '\n';
        return true;
    }
    if (ed.utf8_text && in.unicode >= 0x80) {
        char bytes[4];
        const int size = encode_utf8(in.unicode, bytes);
        if (size <= 0) return false;
        text.append(bytes, static_cast<std::size_t>(size));
        return true;
    }
    if (in.unicode >= 0x80 && (in.code < 0x20 || in.code == 0x7F)) return false;
    text += static_cast<char>(in.code);
    return true;
}

// The bytes of the UTF-8 sequence that starts with b (the decoder passes
// valid ones only).
std::size_t sequence_size(unsigned char b) { return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1; }

// A run of pasted text (UTF-8, every line end a CR) as the buffer's bytes,
// by typing.h's rules; returns how many characters the text could not take.
int append_run(const editor& ed, std::string_view run, std::string& text) {
    if (ed.utf8_text) {  // every byte as it came, the line ends made newlines
        const std::size_t from = text.size();
        text.append(run);
        char* const end = text.data() + text.size();
        for (char* cr = text.data() + from;
             (cr = static_cast<char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))); ++cr)
            *cr = '\n';
        return 0;
    }
    int left_out = 0;
    for (std::size_t i = 0; i < run.size();) {
        const auto b = static_cast<unsigned char>(run[i]);
        if (b < 0x80) {
            text += b == '\r' ? '\n' : static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t size = std::min(sequence_size(b), run.size() - i);
        if (ed.utf8_text) {
            text.append(run.substr(i, size));
        } else {
            std::vector<key_input> keys;
            pasted_keys(run.substr(i, size), keys);
            const int code = keys.empty() ? 0 : keys.front().key_word & 0xFF;
            if (code >= 0x20 && code != 0x7F) text += static_cast<char>(code);
            else ++left_out;
        }
        i += size;
    }
    return left_out;
}

// A run's characters one by one, as pasted characters come outside a run.
std::vector<key_event> run_characters(const key_event& run) {
    std::vector<key_input> keys;
    pasted_keys(run.text, keys);
    std::vector<key_event> events;
    for (const key_input& k : keys)
        events.push_back({(k.key_word & 0xFF) == 0 ? 0 : key_code_of(k.key_word), true, paste_part::text, k.unicode});
    return events;
}

// The cursor's row follows the lines it went down, as Enter after Enter
// would have taken it.
void follow_lines_down(editor& ed, std::int32_t lines) {
    text_view& v = ed.view();
    v.cursor_row = static_cast<int>(std::min<std::int64_t>(std::int64_t{v.cursor_row} + lines, window_last_row(ed)));
    v.top_no = v.cur_line_no - v.cursor_row;
}

// The pasted text goes in at the cursor in a few changes, whatever its size:
// the cursor's line is split, the first line's text and the last one's go
// onto its two halves, and the lines between go in as one run. Each new
// line ends as the line it was split from. False when memory ran out (what
// went in stays in).
bool insert_text(editor& ed, std::string_view text) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const std::int32_t no = v.cur_line_no;
    const std::size_t first_break = text.find('\n');
    if (first_break == text.npos) {
        if (change::replace_chars(ed.store, b, no, v.cur_index, 0, text) != change_result::done) return false;
        v.cur_index += static_cast<int>(text.size());
        return true;
    }
    if (change::split_line(ed.store, b, no, v.cur_index) != change_result::done) return false;
    if (change::replace_chars(ed.store, b, no, v.cur_index, 0, text.substr(0, first_break)) != change_result::done)
        return false;
    const line_end end = b.end_of(no);
    const std::size_t last_break = text.rfind('\n');
    run_builder middle(ed.store);
    middle.reserve(last_break - first_break);
    for (std::size_t from = first_break + 1; from <= last_break;) {
        const std::size_t to = text.find('\n', from);
        if (!middle.add(text.substr(from, to - from), end)) return false;
        from = to + 1;
    }
    const std::int32_t lines = middle.count();
    change::link_lines(ed.store, b, no + 1, middle.finish());
    const std::int32_t tail = no + 1 + lines;
    const std::string_view last = text.substr(last_break + 1);
    if (change::replace_chars(ed.store, b, tail, text_index(0), 0, last) != change_result::done) return false;
    v.cur_line_no = tail;
    v.cur_index = text_index(static_cast<int>(last.size()));
    follow_lines_down(ed, tail - no);
    return true;
}

// How many characters the text could not take, on the message row.
void tell_left_out(editor& ed, int left_out) {
    if (left_out == 0) return;
    std::string text(1, ' ');
    text += std::to_string(left_out);
    text += message_text(left_out == 1 ? msg::char_left_out : msg::chars_left_out);
    show_message_text(ed, text.c_str());
}

}  // namespace

void insert_pasted(editor& ed, const key_event& in) {
    indent_off off(ed);
    if (in.paste != paste_part::run) {
        tell_left_out(ed, insert_one(ed, in) ? 0 : 1);
        return;
    }
    int left_out = 0;
    for (const key_event& c : run_characters(in))
        if (!insert_one(ed, c)) ++left_out;
    tell_left_out(ed, left_out);
}

key_event insert_paste(editor& ed) {
    indent_off off(ed);
    int left_out = 0;
    // Overwriting goes character by character, as typing does.
    if (!ed.insert_mode) {
        for (;;) {
            const key_event in = next_paste_input(ed);
            if (in.paste == paste_part::run) {
                for (const key_event& c : run_characters(in))
                    if (!insert_one(ed, c)) ++left_out;
                continue;
            }
            if (in.paste != paste_part::text) {
                tell_left_out(ed, left_out);
                return in.paste == paste_part::end ? key_event{} : in;
            }
            if (!insert_one(ed, in)) ++left_out;
        }
    }
    std::string text;
    key_event ended;
    for (;;) {
        const key_event in = next_paste_input(ed);
        if (in.paste == paste_part::run) {
            left_out += append_run(ed, in.text, text);
            continue;
        }
        if (in.paste != paste_part::text) {
            if (in.paste != paste_part::end) ended = in;
            break;
        }
        if (!append_pasted(ed, in, text)) ++left_out;
    }
    edit_buffer& b = *ed.cur_buffer();
    leave_pristine(b);
    if (!text.empty() && !insert_text(ed, text)) show_message(ed, msg::no_memory);
    place_at_index(ed);
    ed.redraw_all = true;
    tell_left_out(ed, left_out);
    return ended;
}

}  // namespace mivo
