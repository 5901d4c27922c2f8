// Every rule the editor's text and views keep, checked from the outside
// after each key: each buffer's own (text/buffer_check.h), the current
// window's view on its window (view/view_check.h), and the view every other
// buffer was last shown with.
#pragma once

#include <string>

namespace mivo {
struct editor;
}

namespace mivo::testing {

// The first broken rule, naming its buffer, or empty.
std::string editor_fault(editor& ed);

}  // namespace mivo::testing
