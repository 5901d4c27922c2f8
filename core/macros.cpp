#include "core/macros.h"

#include "editor/editor.h"
#include "core/messages.h"

namespace mivo {

bool start_definition(editor& ed, int n) {
    macro_register& reg = ed.macro_reg[n];
    if (!reg.take(ed.budget)) {
        show_message(ed, msg::no_memory);
        return false;
    }
    ed.cur_macro = n;
    ed.macro_pos = 0;
    reg.get()[0] = 0;
    ed.macro_recording = true;
    show_message(ed, msg::macro_recording);
    return true;
}

void end_definition(editor& ed) {
    ed.macro_recording = false;
    // The Alt-M came from the keyboard and was recorded last: drop it. One
    // that a playback handed over was not recorded, and cur_macro and
    // macro_pos are the playback's own, so both are left alone.
    if (!ed.macro_playing) {
        std::uint8_t* keys = ed.macro_reg[ed.cur_macro].get();
        if (keys && ed.macro_pos > 0) keys[ed.macro_pos - 1] = 0;
        ed.macro_pos = 0;
        ed.cur_macro = 0;
    }
    show_message(ed, msg::macro_defined);
}

void execute_macro(editor& ed, int n) {
    ed.cur_macro = n;
    if (ed.macro_reg[n]) {
        ed.macro_pos = 0;
        ed.macro_playing = true;
        ed.play_steps = 0;
        show_message(ed, msg::macro_playing);
        return;
    }
    ed.macro_recording = false;
    ed.macro_playing = false;
    ed.play_steps = 0;
    show_message(ed, msg::macro_not_defined);
}

void free_macros(editor& ed) {
    for (macro_register& reg : ed.macro_reg) reg.release();
    ed.macro_recording = false;
    ed.macro_playing = false;
    ed.play_steps = 0;
    ed.macro_pos = 0;
}

}  // namespace mivo
