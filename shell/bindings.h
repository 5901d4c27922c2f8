// The fixed key bindings: a table from key code to command. A code without a
// binding is typed as a character when it is above 31 or is Ctrl-L; other
// control codes are ignored. A click of the mouse has its command too.
#pragma once

namespace mivo {

struct editor;

using command = void (*)(editor&);

// The command bound to a key code, or null.
command binding_for(int code);
// The key types its character: it has no binding and is above 31 or Ctrl-L.
bool types_text(int code);
// Carries out one key as the command loop does.
void dispatch_key(editor& ed, int code);
// Gives the editor the command that a click carries out.
void bind_click(editor& ed);

}  // namespace mivo
