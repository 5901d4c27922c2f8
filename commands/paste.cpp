#include "commands/paste.h"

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

void insert_one(editor& ed, const key_event& in) {
    if (in.code == key::enter)
        break_line(ed);
    else if (ed.utf8_text && in.unicode >= 0x80)
        insert_unicode_char(ed, in.unicode);
    else
        insert_char(ed, in.code);
}

}  // namespace

void insert_pasted(editor& ed, const key_event& in) {
    indent_off off(ed);
    insert_one(ed, in);
}

key_event insert_paste(editor& ed) {
    indent_off off(ed);
    for (;;) {
        const key_event in = get_paste_input(ed);
        if (in.paste == paste_part::end) return {};
        if (in.paste != paste_part::text) return in;
        insert_one(ed, in);
    }
}

}  // namespace mivo
