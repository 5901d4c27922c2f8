#include "support/rule_check.h"

#include "file/file_record.h"

#include "editor/editor.h"
#include "text/buffer_check.h"
#include "view/view_check.h"
#include "view/window.h"

namespace mivo::testing {

std::string editor_fault(editor& ed) {
    for (const edit_buffer* b = ed.store.buffer_list; b; b = b->next()) {
        std::string fault = buffer_fault(*b);
        // A buffer that is not current kept its view as it left it; only the
        // current one has a window to fit.
        if (fault.empty() && b != ed.cur_buffer()) fault = view_fault(ed, b->last_view, 1 << 30);
        if (fault.empty() && b == ed.cur_buffer()) fault = view_fault(ed, ed.view(), window_last_row(ed));
        if (!fault.empty()) return "buffer " + file_of(*b).name + ": " + fault;
    }
    return {};
}

}  // namespace mivo::testing
