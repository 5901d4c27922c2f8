// The key table: one row for every key the command loop knows, and all that
// is said of the key anywhere is in its row.
//
//   code          command          name      help screen     flags
//   key::alt_f2   save_and_keep    "Alt-F2"  "Save, go on"   hides_pointer
//   key::ctrl_l   (none: typed)    "Ctrl-L"  "Form feed"
//
// The command loop carries a key out from its row; the README's Keys table and
// the help file (data/MIVO.HLP) are checked against the rows by a test
// (tests/shell/key_table_test.cpp), and the random key streams send the keys
// of the rows. A code without a row types its character when it is above 31;
// other control codes are ignored. A click of the mouse has its command too.
#pragma once

#include <span>
#include <string_view>

namespace mivo {

struct editor;

using command = void (*)(editor&);

// What the loop does around a key's command, and what a random key stream
// must know of it.
namespace key_flag {
// A prompt, a list or a pop-up of its own: the mouse pointer is hidden
// while the command runs.
inline constexpr unsigned hides_pointer = 1u << 0;
// May end the editor at once (Ctrl-C, Alt-X).
inline constexpr unsigned leaves_editor = 1u << 1;
// Closes the buffer, which ends the editor when it is the last (F2, F4).
inline constexpr unsigned closes_buffer = 1u << 2;
}  // namespace key_flag

struct key_binding {
    int code;                       // core/keyboard.h
    command run;                    // null: the key types its code
    std::string_view command_name;  // the command's name in the source
    std::string_view name;          // as the README and the help screen spell it: "Alt-F2"
    // Its line on the help screen, without the key: "Save, go on". Keys that
    // share a line there ("F9/Alt-F9 Next/previous") give the same text; a
    // key with two lines gives both, a '\n' between them.
    std::string_view help;
    unsigned flags = 0;
};

// Every row, in the help screen's order.
std::span<const key_binding> key_bindings();
// The row of a key code, or null.
const key_binding* binding_of(int code);
// The command bound to a key code, or null.
command binding_for(int code);
// The key types its character: it has no command and is above 31 or is
// Ctrl-L.
bool types_text(int code);
// Carries out one key as the command loop does.
void dispatch_key(editor& ed, int code);
// Gives the editor the command that a click carries out.
void bind_click(editor& ed);

}  // namespace mivo
