#include "core/keyboard.h"

#include "core/editor.h"
#include "core/messages.h"
#include "screen/clock.h"

namespace mivo {

int key_code_of(std::uint16_t key_word) {
    const int character = key_word & 0xFF;
    if (character != 0) return character;
    return ((key_word >> 8) | 0x80) & 0xFF;
}

namespace {

void end_playback(editor& ed) {
    ed.macro_playing = false;
    ed.play_steps = 0;
}

// A key from the macro being played, or 0 when the keyboard takes over.
int next_played_key(editor& ed) {
    if (ed.play_steps >= macro_key_limit) {
        end_playback(ed);
        show_message(ed, msg::help_hint);
        return 0;
    }
    if (ed.pc.key_waiting()) {
        end_playback(ed);
        return 0;
    }
    const std::uint8_t* reg = ed.macro_reg[ed.cur_macro].get();
    const int code = reg ? reg[ed.macro_pos] : 0;
    if (code != 0) {
        ++ed.macro_pos;
        ++ed.play_steps;
        return code;
    }
    end_playback(ed);
    show_message(ed, msg::help_hint);
    return 0;
}

// How long the wait may sleep: the clock wants to wake when its second changes.
int idle_timeout_ms(editor& ed) {
    if (!ed.clock_on) return -1;
    return clock_wait_ms(ed);
}

// Returns false when the wait was given up because the display changed size.
bool wait_for_key(editor& ed, bool stop_on_resize) {
    while (!ed.pc.key_waiting()) {
        if (stop_on_resize && display_size_changed(ed)) return false;
        if (ed.clock_on) draw_clock(ed);
        ed.pc.wait_for_input(idle_timeout_ms(ed));
    }
    return true;
}

// A full register ends the definition: the key becomes the Alt-M that ends it.
key_event record_key(editor& ed, key_event in) {
    std::uint8_t* reg = ed.macro_reg[ed.cur_macro].get();
    if (!reg) return in;
    if (ed.macro_pos >= macro_key_limit) return {key::alt_m, false};
    reg[ed.macro_pos++] = static_cast<std::uint8_t>(in.code);
    reg[ed.macro_pos] = 0;
    return in;
}

key_event read_input(editor& ed, bool stop_on_resize) {
    if (ed.macro_playing) {
        if (const int code = next_played_key(ed)) return {code, false};
    }
    if (!wait_for_key(ed, stop_on_resize)) return {};
    const key_input in = ed.pc.read_key();
    const bool typed = in.type == key_input::kind::typed;
    // A typed character the code page lacks has no code (byte 0 would read
    // as an extended key).
    const int code = typed && (in.key_word & 0xFF) == 0 ? 0 : key_code_of(in.key_word);
    const key_event event{code, typed, in.unicode};
    // A macro keeps codes, and a character the code page lacks has none.
    if (ed.macro_recording && event.code != 0) return record_key(ed, event);
    return event;
}

}  // namespace

int get_key(editor& ed) { return read_input(ed, false).code; }

key_event get_input(editor& ed) { return read_input(ed, false); }

key_event get_command_input(editor& ed) { return read_input(ed, true); }

// Keyboard repeat rate and delay belong to the terminal; there is nothing to
// set from here.
void set_typematic(editor&) {}

}  // namespace mivo
