#include "core/mouse.h"

#include "core/console.h"
#include "core/video.h"

namespace mivo {

namespace {

constexpr int pixels_per_cell = 8;
constexpr int software_cursor = 0, hardware_cursor = 1;

// The cell under the pointer keeps its character and takes the pop-up
// attribute: a terminal's selection copies what the cells show, so a glyph
// of the pointer's own would be copied in place of the character.
void set_software_pointer(console& con) {
    constexpr std::uint16_t keep_character = 0x00FF;
    con.mouse.text_cursor(software_cursor, keep_character, static_cast<std::uint16_t>(con.attr_popup << 8));
}

}  // namespace

void mouse_check(console& con) {
    con.mouse_present = con.mouse.reset();
    if (!con.mouse_present) return;
    set_software_pointer(con);
}

void mouse_show(console& con) {
    if (con.mouse_present) con.mouse.show();
}

void mouse_hide(console& con) {
    if (con.mouse_present) con.mouse.hide();
}

void poll_mouse(console& con) {
    if (!con.mouse_present) return;
    for (mouse_status s = con.mouse.release_status(0); s.releases > 0;
         s = con.mouse.release_status(0)) {
        if (!con.mouse.shown()) continue;
        mouse_hide(con);
        if (con.hooks) con.hooks->pointer_clicked(s.y / pixels_per_cell, s.x / pixels_per_cell);
        mouse_show(con);
    }
}

void mouse_before_shell(console& con) {
    if (!con.mouse_present) return;
    con.mouse.reset();
    con.mouse.text_cursor(hardware_cursor, 0, 0);
}

void mouse_after_shell(console& con) {
    if (!con.mouse_present) return;
    // A driver that no longer answers leaves mouse_present set and the
    // pointer away.
    if (!con.mouse.reset()) return;
    set_software_pointer(con);
    con.mouse.show();
}

}  // namespace mivo
