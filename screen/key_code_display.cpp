#include "screen/key_code_display.h"

#include <cstdio>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/video.h"

namespace mivo {

void show_key_code(console& con) {
    show_message(con, msg::enter_key_combination);
    hide_cursor(con);
    const int k = get_key(con);
    char text[40];
    const int length = std::snprintf(text, sizeof text, "Hex : %2X Dec : %2d Char : %c ", k, k, k);
    // Cell by cell: the glyph of any code shows, and the rest of the row
    // keeps what message 64 left there.
    const int row = con.message_row();
    for (int col = 0; col < length; ++col)
        put_char(con, row, col, static_cast<std::uint8_t>(text[col]), con.attr_message);
}

}  // namespace mivo
