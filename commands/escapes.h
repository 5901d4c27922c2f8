// Leaving the editor for the command interpreter without ending it, and the
// quit question of Ctrl-C.
//
//   F10       one command typed on the message row, run as
//             `interpreter -c command`; the editor's screen comes back as
//             soon as it ends, with no pause (its output stays on the
//             terminal's own screen)
//   Alt-F10   the interpreter, interactively, until the user leaves it
//
// For both the terminal is handed over in its normal state and taken back
// with a full repaint; an interpreter that cannot be started, or a command
// that fails, returns quietly. While the interpreter runs, Ctrl-C and Ctrl-Backslash
// reach it and not the editor.
#pragma once

namespace mivo {

struct editor;

void ask_to_quit(editor& ed);      // Ctrl-C
void run_dos_command(editor& ed);  // F10
void run_dos_shell(editor& ed);    // Alt-F10

}  // namespace mivo
