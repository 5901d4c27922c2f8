#include "core/keyboard.h"

#include "editor/editor.h"
#include "core/macros.h"
#include "core/messages.h"
#include "core/mouse.h"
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
    const int code = reg && ed.macro_pos < macro_reg_size ? reg[ed.macro_pos] : 0;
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
        poll_mouse(ed);
        ed.pc.wait_for_input(idle_timeout_ms(ed));
    }
    return true;
}

// A full register ends the definition. In the command loop (and in a paste,
// which hands what is not text to the loop) the key becomes the Alt-M that
// ends it, and is lost; in a dialog, where an Alt-M would mean nothing and
// every later key would turn into one too, the definition ends here and the
// dialog gets its key.
key_event record_key(editor& ed, key_event in, bool to_command_loop) {
    std::uint8_t* reg = ed.macro_reg[ed.cur_macro].get();
    if (!reg) return in;
    if (ed.macro_pos >= macro_key_limit) {
        if (to_command_loop) return {key::alt_m, false};
        end_definition(ed);  // keeps 509 keys, as the Alt-M would
        return in;
    }
    reg[ed.macro_pos++] = static_cast<std::uint8_t>(in.code);
    reg[ed.macro_pos] = 0;
    return in;
}

key_event event_of(const key_input& in) {
    const bool text = in.type == key_input::kind::typed || in.type == key_input::kind::pasted;
    // A character the code page lacks has no code (byte 0 would read as an
    // extended key).
    const int code = text && (in.key_word & 0xFF) == 0 ? 0 : key_code_of(in.key_word);
    switch (in.type) {
    case key_input::kind::key: return {code, false};
    case key_input::kind::typed: return {code, true, paste_part::none, in.unicode};
    case key_input::kind::paste_begin: return {0, false, paste_part::begin};
    case key_input::kind::pasted: return {code, true, paste_part::text, in.unicode};
    case key_input::kind::paste_end: return {0, false, paste_part::end};
    }
    return {code, false};
}

// What a dialog may take from a paste: its characters, as typed.
bool dialog_input(const key_event& in) {
    if (in.paste == paste_part::begin || in.paste == paste_part::end) return false;
    return in.paste != paste_part::text || in.code != key::enter;
}

enum class reader { dialog, command, paste };

// A macro keeps what a paste inserts as key codes; its markers are not keys.
key_event read_input(editor& ed, reader who) {
    if (ed.macro_playing && who != reader::paste) {
        if (const int code = next_played_key(ed)) return {code, false};
    }
    for (;;) {
        if (!wait_for_key(ed, who == reader::command)) return {};
        key_event event = event_of(ed.pc.read_key());
        const bool marker = event.paste == paste_part::begin || event.paste == paste_part::end;
        // While the display is too small it shows a notice, not the screen:
        // what is typed then would act unseen.
        if (!marker && ed.pc.display_rows() < min_rows) continue;
        if (who == reader::dialog) {
            if (!dialog_input(event)) continue;
            event.paste = paste_part::none;
        }
        // A macro keeps codes, and a character the code page lacks has none.
        if (ed.macro_recording && !marker && event.code != 0)
            return record_key(ed, event, who != reader::dialog);
        return event;
    }
}

}  // namespace

int get_key(editor& ed) { return read_input(ed, reader::dialog).code; }

key_event get_input(editor& ed) { return read_input(ed, reader::dialog); }

key_event get_command_input(editor& ed) { return read_input(ed, reader::command); }

key_event get_paste_input(editor& ed) { return read_input(ed, reader::paste); }

// Keyboard repeat rate and delay belong to the terminal; there is nothing to
// set from here.
void set_typematic(editor&) {}

}  // namespace mivo
