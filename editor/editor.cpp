#include "editor/editor.h"

#include "core/messages.h"
#include "editor/buffer_life.h"
#include "editor/file_settings.h"
#include "screen/clock.h"
#include "file/file_record.h"
#include "text/buffer.h"

namespace mivo {

namespace {

std::string name_of_file(const edit_buffer& b) { return file_of(b).name; }

}  // namespace

editor::editor(machine& machine_) : text_screen(machine_) {
    hooks = &link_;
    buffer_name = name_of_file;
    // The journals hear first: at a hang-up they are on the disk before the
    // slower recovery files are written.
    events.listen(journals);
    events.keep(follow_file_settings(*this));
    events.listen(recovery_files);
}

editor::~editor() {
    // An editor that ends without shut-down (a test's, a batch run's) keeps
    // its journals as a killed one would, while the buffers are there to be summed.
    end_editor(*this, editor_end::asked);
    hooks = nullptr;
    playback_step.reset();
    for (edit_window& w : windows) w.view.leave();
    store.pool.close();  // the pool takes every line with it, registers' too
}

int editor::console_link::current_message_row() const { return ed.current_window().bottom_row - 1; }

void editor::console_link::while_idle() {
    if (ed.clock_on) draw_clock(ed);
    if (ed.journals.idle(ed.store.buffer_list)) show_message(ed, msg::journal_not_kept);
}

// The clock wants to wake when its second changes; a journal, when its
// records are due on the disk.
int editor::console_link::idle_timeout_ms() {
    const int clock = ed.clock_on ? clock_wait_ms(ed) : -1;
    const int journal = ed.journals.idle_timeout_ms();
    return clock < 0 || (journal >= 0 && journal < clock) ? journal : clock;
}

void editor::console_link::pointer_clicked(int row, int col) {
    if (ed.click_action) ed.click_action(ed, row, col);
}

}  // namespace mivo
