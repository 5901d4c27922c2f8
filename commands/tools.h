// The pop-up tools as commands of the command loop:
//
//   F1      help_command         the help screen
//   Alt-C   calculator_command   the programmer's calculator
//   Alt-T   ascii_table_command  the ASCII table
//   Ctrl-V  key_code_command     the key code of the next key
//   Alt-K   toggle_clock         the clock box on or off
//
// The tools themselves are in screen/; these give them the editor's state.
#pragma once

namespace mivo {

struct editor;

void help_command(editor& ed);
void calculator_command(editor& ed);
void ascii_table_command(editor& ed);
void key_code_command(editor& ed);
void toggle_clock(editor& ed);

}  // namespace mivo
