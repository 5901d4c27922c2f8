#include "core/fatal_exit.h"

#include "editor/editor.h"
#include "core/video.h"

namespace mivo {

void fatal_exit(editor& ed, const char* text) {
    set_cursor_shape(ed, ed.cursor_normal);
    ed.pc.release_display();
    ed.pc.write_stdout(text);
    throw program_exit{};
}

}  // namespace mivo
