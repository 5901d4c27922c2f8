// Ctrl-V: reads one key and shows its key code in hexadecimal and decimal,
// with its glyph, on the message row until the next key.
#pragma once

namespace mivo {

struct editor;

void show_key_code(editor& ed);

}  // namespace mivo
