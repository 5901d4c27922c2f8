#include "editor/editor.h"

#include "screen/clock.h"
#include "text/buffer.h"

namespace mivo {

editor::editor(machine& machine_) : text_screen(machine_) { hooks = &link_; }

editor::~editor() {
    hooks = nullptr;
    playback_step.reset();
    for (edit_window& w : windows) w.view.leave();
    store.pool.close();  // the pool takes every line with it, registers' too
    for (text_line*& head : text_reg) head = nullptr;
}

int editor::console_link::current_message_row() const { return ed.current_window().bottom_row - 1; }

void editor::console_link::while_idle() {
    if (ed.clock_on) draw_clock(ed);
}

// The clock wants to wake when its second changes.
int editor::console_link::idle_timeout_ms() { return ed.clock_on ? clock_wait_ms(ed) : -1; }

void editor::console_link::pointer_clicked(int row, int col) {
    if (ed.click_action) ed.click_action(ed, row, col);
}

}  // namespace mivo
