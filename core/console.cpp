#include "core/console.h"

namespace mivo {

console::console(machine& machine_)
    : video_attributes(attributes_for_mode(3)), pc(machine_), budget(machine_.memory_available()) {}

bool display_size_changed(const console& con) {
    const int rows = con.pc.display_rows();
    return rows >= min_rows && rows != con.geometry.rows;
}

}  // namespace mivo
