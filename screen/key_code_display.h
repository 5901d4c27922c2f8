// Ctrl-V: reads one key and shows its key code in hexadecimal and decimal,
// with its glyph, on the message row until the next key.
#pragma once

#include <string>

namespace mivo {

struct console;

// The text is formatted in `scratch` (the editor's shared answer room),
// which is left empty.
void show_key_code(console& con, std::string& scratch);

}  // namespace mivo
