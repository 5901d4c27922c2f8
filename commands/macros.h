// The keyboard-macro commands: the Alt-M menu (define, load, save, print), the
// Alt-M that ends a definition, and Alt-0 .. Alt-9, which play a register.
#pragma once

namespace mivo {

struct editor;

void macro_menu(editor& ed);  // Alt-M
// Alt-0 .. Alt-9: execute register n.
void execute_register(editor& ed, int n);
template <int n>
void execute_register(editor& ed) {
    execute_register(ed, n);
}

}  // namespace mivo
