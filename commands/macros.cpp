#include "commands/macros.h"

#include <optional>
#include <string>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/macros.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "screen/frames.h"
#include "core/video.h"
#include "file/macro_file.h"
#include "commands/file_picker.h"

namespace mivo {

namespace {

int upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

void define_macro(editor& ed) {
    show_message(ed, msg::define_macro_register);
    const int code = get_key(ed);
    if (code < '0' || code > '9') {
        show_message(ed, msg::help_hint);
        return;
    }
    start_definition(ed, code - '0');
}

void load_macro_file(editor& ed) {
    const picked_file picked = pick_file(ed);
    // The name chosen from a list is what a macro save offers next.
    if (picked.listed_name) ed.macro_file_default = *picked.listed_name;
    if (!has_answer(picked.path)) {
        show_message(ed, msg::help_hint);
        return;
    }
    show_message(ed, msg::loading_file);
    hide_cursor(ed);
    load_macros(ed.files, *picked.path);
    show_message(ed, ed.io_msg);
}

void save_macro_file(editor& ed) {
    const std::optional<std::string> name =
        prompt_name(ed, 19, ed.macro_file_default, msg::save_macro_name);
    if (has_answer(name)) {
        show_message(ed, msg::saving_file);
        save_macros(ed.files, *name);
        show_message(ed, ed.io_msg);
    } else {
        show_message(ed, msg::help_hint);
    }
    ed.macro_file_default.clear();
}

// The listing goes to standard output, which is a console teletype over the
// whole screen: every key byte shows as its glyph (a recorded Enter returns
// to the start of the line, a Backspace moves back), none reaches the
// terminal itself.
std::string macro_listing(const editor& ed) {
    std::string text = "** Mivo Macro Definitions **";
    for (int n = 0; n < register_count; ++n) {
        text += "\nMacro # " + std::to_string(n) + " ==> ";
        const std::uint8_t* keys = ed.macro_reg[n].get();
        if (!keys) {
            text += "Macro NOT Defined";
            continue;
        }
        for (int i = 0; i < macro_reg_size && keys[i] != 0; ++i) text += static_cast<char>(keys[i]);
    }
    text += "\n\nPress Any Key to Return :";
    return text;
}

void print_macros(editor& ed) {
    save_screen(ed, ed.frames, frame_full);
    set_cursor(ed, 0, 0);
    ed.pc.write_stdout(macro_listing(ed));
    get_key(ed);
    restore_screen(ed, ed.frames, frame_full);
    ed.redraw_all = true;
    show_message(ed, msg::help_hint);
}

}  // namespace

void macro_menu(editor& ed) {
    if (ed.macro_recording) {
        end_definition(ed);
        return;
    }
    hide_cursor(ed);
    show_message(ed, msg::macro_menu);
    switch (upper(get_key(ed))) {
    case 'D': define_macro(ed); break;
    case 'L': load_macro_file(ed); break;
    case 'S': save_macro_file(ed); break;
    case 'P': print_macros(ed); break;
    default: show_message(ed, msg::help_hint);
    }
}

void execute_register(editor& ed, int n) { execute_macro(ed, n); }

}  // namespace mivo
