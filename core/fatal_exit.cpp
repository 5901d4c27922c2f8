/*
 * Ends the program by throwing program_exit, after releasing the display and printing the reason.
 */
#include "core/fatal_exit.h"

#include "core/console.h"
#include "core/video.h"

namespace mivo {

void fatal_exit(console& con, const char* text) {
    set_cursor_shape(con, con.cursor_normal);
    con.pc.release_display();
    con.pc.write_stdout(text);
    throw program_exit{};
}

}  // namespace mivo
