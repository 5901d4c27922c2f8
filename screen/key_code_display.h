// Ctrl-V: reads one key and shows its key code in hexadecimal and decimal,
// with its glyph, on the message row until the next key.
#pragma once

namespace mivo {

struct console;

void show_key_code(console& con);

}  // namespace mivo
