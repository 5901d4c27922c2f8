#include "core/prompt.h"

#include "core/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "screen/video.h"

namespace mivo {

namespace {

struct prompt_field {
    editor& ed;
    int row, col, maxlen;
    bool digits_only;
    std::string& buf;
    int index = 0;
    bool insert = false;

    void show(msg question) {
        show_message(ed, question);
        for (std::size_t i = 0; i < buf.size(); ++i)
            put_char(ed, row, col + static_cast<int>(i), static_cast<std::uint8_t>(buf[i]),
                     ed.attr_message);
    }

    void set_insert(bool on) {
        insert = on;
        set_cursor_shape(ed, insert ? ed.cursor_insert : ed.cursor_normal);
    }

    void type(int code) {
        const int length = static_cast<int>(buf.size());
        if (index == length) set_insert(true);
        if (length >= maxlen) return;
        if (digits_only && (code < '0' || code > '9')) return;
        if (insert || index == length)
            buf.insert(buf.begin() + index, static_cast<char>(code));
        else
            buf[index] = static_cast<char>(code);
        ++index;
    }

    // Returns true when the prompt is done. A typed character is text
    // whatever its code: the editing keys and extended keys are keys only.
    bool act(key_event in) {
        if (in.typed) {
            type(in.code);
            return false;
        }
        const int code = in.code;
        const int length = static_cast<int>(buf.size());
        switch (code) {
        case key::ins: set_insert(!insert); break;
        case key::left: if (index > 0) --index; break;
        case key::right: if (index < length) ++index; break;
        case key::home: index = 0; break;
        case key::end: index = length; break;
        case key::backspace:
            if (index > 0) buf.erase(--index, 1);
            break;
        case key::del:
            if (index < length) buf.erase(index, 1);
            break;
        case key::esc: buf.assign(1, prompt_escaped); return true;
        case key::enter: buf.resize(index); return true;
        default:
            if (code < 128) type(code);
        }
        return false;
    }
};

}  // namespace

int prompt_line(editor& ed, int col, int maxlen, bool digits_only, std::string& buf, msg question) {
    if (static_cast<int>(buf.size()) > maxlen) buf.resize(maxlen);
    prompt_field field{ed, ed.message_row(), col, maxlen, digits_only, buf};
    show_message(ed, question);
    set_cursor_shape(ed, ed.cursor_normal);
    set_cursor(ed, field.row, col);
    for (bool done = false; !done;) {
        field.show(question);
        set_cursor(ed, field.row, col + field.index);
        done = field.act(get_input(ed));
    }
    set_cursor_shape(ed, ed.insert_mode ? ed.cursor_insert : ed.cursor_normal);
    return buf.empty() ? 0 : 1;
}

}  // namespace mivo

namespace mivo {

bool ask_yes(editor& ed, msg question) {
    show_message(ed, question);
    const int answer = get_key(ed);
    return answer == 'Y' || answer == 'y';
}

}  // namespace mivo
