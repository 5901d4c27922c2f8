#include "commands/paste.h"

#include <string>

#include "core/messages.h"
#include "editor/editor.h"
#include "commands/typing.h"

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

// How many characters the text could not take, on the message row.
void tell_left_out(editor& ed, int left_out) {
    if (left_out == 0) return;
    const std::string text = " " + std::to_string(left_out) +
                             message_text(left_out == 1 ? msg::char_left_out : msg::chars_left_out);
    show_message_text(ed, text.c_str());
}

}  // namespace

void insert_pasted(editor& ed, const key_event& in) {
    indent_off off(ed);
    tell_left_out(ed, insert_one(ed, in) ? 0 : 1);
}

key_event insert_paste(editor& ed) {
    indent_off off(ed);
    int left_out = 0;
    for (;;) {
        const key_event in = get_paste_input(ed);
        if (in.paste != paste_part::text) {
            tell_left_out(ed, left_out);
            return in.paste == paste_part::end ? key_event{} : in;
        }
        if (!insert_one(ed, in)) ++left_out;
    }
}

}  // namespace mivo
