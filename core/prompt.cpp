#include "core/prompt.h"

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/video.h"
#include "platform/utf8_char.h"

namespace mivo {

namespace {

struct prompt_field {
    console& con;
    int row, col, maxlen;
    bool digits_only;
    std::string& buf;
    int index = 0;
    bool insert = false;

    // The size of the character at i (every byte is one without UTF-8).
    int char_size(int i) const {
        if (!con.utf8_text) return 1;
        return utf8_char_at(buf.data() + i, buf.data() + buf.size()).size;
    }
    int previous(int i) const {
        int at = 0;
        while (at + char_size(at) < i) at += char_size(at);
        return at;
    }

    // Returns the screen column of the cursor. Every character takes one
    // column: a wide one shows as "?".
    int show(msg question) {
        show_message(con, question);
        const char* const end = buf.data() + buf.size();
        int cursor = -1, c = col;
        for (int i = 0; i < static_cast<int>(buf.size()); ++c) {
            if (i == index) cursor = c;
            const text_char t = con.utf8_text ? utf8_char_at(buf.data() + i, end) : text_char{};
            const auto byte = static_cast<std::uint8_t>(buf[i]);
            const char32_t stand_in = con.utf8_text ? stand_in_glyph(t, byte) : 0;
            put_cell(con, row, c,
                     t.code     ? cell{'?', con.attr_message, t.width == 1 ? t.code : U'?', t.mark}
                     : stand_in ? cell{'?', con.attr_message, stand_in}
                                : cell{byte, con.attr_message});
            i += t.size;
        }
        return cursor < 0 ? c : cursor;
    }

    // Typed text beyond ASCII, in UTF-8: its bytes, when all of them fit.
    void type_unicode(char32_t code) {
        char bytes[4];
        const int size = encode_utf8(code, bytes);
        const int length = static_cast<int>(buf.size());
        if (index == length) set_insert(true);
        if (size <= 0 || digits_only || length + size > maxlen) return;
        if (!insert && index < length) buf.erase(index, char_size(index));
        buf.insert(index, bytes, size);
        index += size;
    }

    void set_insert(bool on) {
        insert = on;
        set_cursor_shape(con, insert ? con.cursor_insert : con.cursor_normal);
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
        if (in.typed && con.utf8_text && in.unicode >= 0x80) {
            type_unicode(in.unicode);
            return false;
        }
        if (in.typed) {
            if (in.code) type(in.code);
            return false;
        }
        const int code = in.code;
        const int length = static_cast<int>(buf.size());
        switch (code) {
        case key::ins: set_insert(!insert); break;
        case key::left: if (index > 0) index = previous(index); break;
        case key::right: if (index < length) index += char_size(index); break;
        case key::home: index = 0; break;
        case key::end: index = length; break;
        case key::backspace:
            if (index > 0) {
                const int from = previous(index);
                buf.erase(from, index - from);
                index = from;
            }
            break;
        case key::del:
            if (index < length) buf.erase(index, char_size(index));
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

int prompt_line(console& con, int col, int maxlen, bool digits_only, std::string& buf,
                msg question) {
    if (static_cast<int>(buf.size()) > maxlen) buf.resize(maxlen);
    prompt_field field{con, con.message_row(), col, maxlen, digits_only, buf};
    show_message(con, question);
    set_cursor_shape(con, con.cursor_normal);
    set_cursor(con, field.row, col);
    for (bool done = false; !done;) {
        set_cursor(con, field.row, field.show(question));
        done = field.act(get_input(con));
    }
    set_cursor_shape(con, con.insert_mode ? con.cursor_insert : con.cursor_normal);
    return buf.empty() ? 0 : 1;
}

}  // namespace mivo

namespace mivo {

bool ask_yes(console& con, msg question) {
    show_message(con, question);
    const int answer = get_key(con);
    return answer == 'Y' || answer == 'y';
}

}  // namespace mivo
