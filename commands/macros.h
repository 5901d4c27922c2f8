// The keyboard-macro commands: the Alt-M menu (define, load, save, print), the
// Alt-M that ends a definition, and Alt-0 .. Alt-9, which play a register.
#pragma once

#include "core/macros.h"

namespace mivo {

struct editor;

void macro_menu(editor& ed);  // Alt-M
// Alt-0 .. Alt-9: execute register n.
template <int n>
void execute_register(editor& ed) {
    execute_macro(ed, n);
}

}  // namespace mivo
