#include "commands/tools.h"

#include "editor/editor.h"
#include "screen/ascii_table.h"
#include "screen/calculator.h"
#include "screen/help.h"
#include "screen/key_code_display.h"

namespace mivo {

void help_command(editor& ed) {
    // The clock box would be drawn over the help text while it waits.
    const bool clock_was_on = ed.clock_on;
    ed.clock_on = false;
    const bool shown = show_help(ed, ed.frames, ed.help);
    ed.clock_on = clock_was_on;
    if (shown) ed.redraw_all = true;
}

void calculator_command(editor& ed) { run_calculator(ed, ed.frames, ed.calc); }

void ascii_table_command(editor& ed) { show_ascii_table(ed, ed.frames, ed.ascii_page); }

void key_code_command(editor& ed) {
    show_key_code(ed);
    ed.previous_answer.clear();  // the answer it shares with the prompts, as on the PC
}

void toggle_clock(editor& ed) {
    ed.clock_on = !ed.clock_on;
    if (!ed.clock_on) ed.redraw_all = true;
}

}  // namespace mivo
