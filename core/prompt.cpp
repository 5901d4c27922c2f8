#include "core/prompt.h"

#include <vector>
#include <utility>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/text_cells.h"
#include "core/video.h"
#include "platform/directory.h"
#include "platform/utf8_char.h"

namespace mivo {

namespace {

struct prompt_field {
    console& con;
    int row, col, maxlen;
    bool digits_only;
    bool scrolls;
    std::string& buf;
    int index = 0;
    bool insert = false;
    bool escaped = false;
    int first = 0;  // the first character shown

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

    // A scrolling field goes on showing from where it did while the cursor
    // is on the row from there; else it shows the cursor in its first or its
    // last cell. Only the characters between the two are looked at.
    void keep_cursor_in_field() {
        const int before_cursor = con.geometry.cols - col - 1;  // characters that fit left of it
        if (index <= first || before_cursor <= 0) {
            first = index;
            return;
        }
        std::vector<int> starts(static_cast<std::size_t>(before_cursor));  // of the last characters, round
        int count = 0;
        for (int i = first; i < index; i += char_size(i)) starts[count++ % before_cursor] = i;
        if (count > before_cursor) first = starts[count % before_cursor];
    }

    // Returns the screen column of the cursor. Every character takes one
    // column: a wide one shows as "?".
    int show(msg question) {
        show_message(con, question);
        if (scrolls) keep_cursor_in_field();
        const char* const end = buf.data() + buf.size();
        int cursor = -1, c = col;
        for (int i = first; i < static_cast<int>(buf.size()) && (!scrolls || c < con.geometry.cols); ++c) {
            if (i == index) cursor = c;
            int size = 1;
            put_cell(con, row, c, text_cell_at(con, buf.data() + i, end, con.attr_message, size));
            i += size;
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
        case key::esc: escaped = true; return true;
        case key::enter: buf.resize(index); return true;
        default:
            if (code < 128) type(code);
        }
        return false;
    }
};

std::optional<std::string> run_prompt(console& con, int col, int maxlen, bool digits_only, bool scrolls,
                                      std::string buf, msg question) {
    if (static_cast<int>(buf.size()) > maxlen) buf.resize(maxlen);
    prompt_field field{con, con.message_row(), col, maxlen, digits_only, scrolls, buf};
    show_message(con, question);
    set_cursor_shape(con, con.cursor_normal);
    set_cursor(con, field.row, col);
    for (bool done = false; !done;) {
        set_cursor(con, field.row, field.show(question));
        done = field.act(get_input(con));
    }
    set_cursor_shape(con, con.insert_mode ? con.cursor_insert : con.cursor_normal);
    if (field.escaped || buf.starts_with('\x01')) return std::nullopt;
    return buf;
}

}  // namespace

std::optional<std::string> prompt_line(console& con, int col, int maxlen, bool digits_only,
                                       std::string offered, msg question) {
    return run_prompt(con, col, maxlen, digits_only, false, std::move(offered), question);
}

std::optional<std::string> prompt_name(console& con, int col, std::string offered, msg question) {
    return run_prompt(con, col, longest_path, false, true, std::move(offered), question);
}

}  // namespace mivo

namespace mivo {

bool ask_yes(console& con, msg question) {
    show_message(con, question);
    const int answer = get_key(con);
    return answer == 'Y' || answer == 'y';
}

}  // namespace mivo
