#include "text/files.h"

#include "shell/editor.h"

namespace mivo {

void load_file(editor& ed) { ed.io_msg = 0; }

}  // namespace mivo
