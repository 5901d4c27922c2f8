#include "screen/key_code_display.h"

#include <cstdio>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/video.h"

namespace mivo {

void show_key_code(editor& ed) {
    show_message(ed, msg::enter_key_combination);
    hide_cursor(ed);
    const int k = get_key(ed);
    char text[40];
    const int length = std::snprintf(text, sizeof text, "Hex : %2X Dec : %2d Char : %c ", k, k, k);
    ed.prompt_buf.assign(text, static_cast<std::size_t>(length));
    // Cell by cell: the glyph of any code shows, and the rest of the row
    // keeps what message 64 left there.
    const int row = ed.message_row();
    for (int col = 0; col < length; ++col)
        put_char(ed, row, col, static_cast<std::uint8_t>(ed.prompt_buf[col]), ed.attr_message);
    ed.prompt_buf.clear();
}

}  // namespace mivo
