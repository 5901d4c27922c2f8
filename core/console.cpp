/*
 * Sets up the console from its machine and tells when the display's size differs from the
 * screen's.
 */
#include "core/console.h"

#include <algorithm>

namespace mivo {

console::console(machine& machine_)
    : video_attributes(attributes_for_mode(3)), pc(machine_), budget(machine_.memory_available()) {}

int display_width(const console& con) {
    return con.pc_screen ? pc_cols : std::max(con.pc.display_cols(), pc_cols);
}

bool display_size_changed(const console& con) {
    const int rows = con.pc.display_rows();
    // Below min_rows no change is reported, even of width.
    return rows >= min_rows && (rows != con.geometry.rows || display_width(con) != con.geometry.cols);
}

}  // namespace mivo
