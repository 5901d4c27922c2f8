#include "core/keyboard.h"

#include "core/console.h"
#include "core/macros.h"
#include "core/messages.h"
#include "core/mouse.h"
#include "platform/term_input.h"

namespace mivo {

int key_code_of(std::uint16_t key_word) {
    const int character = key_word & 0xFF;
    if (character != 0) return character;
    return ((key_word >> 8) | 0x80) & 0xFF;
}

namespace {

// A key from the macro being played, or 0 when the keyboard takes over.
int next_played_key(console& con) {
    if (con.play_steps < macro_key_limit && con.pc.key_waiting()) {
        end_playback(con);
        return 0;
    }
    if (!playback_has_key(con)) {
        // A register that plays a register and reached the limit plays
        // itself, most likely: say why it stopped.
        const bool stopped = con.play_chained && con.play_steps >= macro_key_limit;
        end_playback(con);
        show_message(con, stopped ? msg::macro_stopped_at_limit : msg::help_hint);
        return 0;
    }
    ++con.play_steps;
    return con.macro_reg[con.cur_macro].get()[con.macro_pos++];
}

// Returns false when the wait was given up because the display changed size.
bool wait_for_key(console& con, bool stop_on_resize) {
    while (!con.pc.key_waiting()) {
        if (stop_on_resize && display_size_changed(con)) return false;
        if (con.hooks) con.hooks->while_idle();
        poll_mouse(con);
        con.pc.wait_for_input(con.hooks ? con.hooks->idle_timeout_ms() : -1);
    }
    return true;
}

// A full register ends the definition. In the command loop (and in a paste,
// which hands what is not text to the loop) the key becomes the Alt-M that
// ends it, and is lost; in a dialog, where an Alt-M would mean nothing and
// every later key would turn into one too, the definition ends here and the
// dialog gets its key.
key_event record_key(console& con, key_event in, bool to_command_loop) {
    std::uint8_t* reg = con.macro_reg[con.cur_macro].get();
    if (!reg) return in;
    if (con.macro_pos >= macro_key_limit) {
        if (to_command_loop) return {key::alt_m, false};
        end_definition(con);  // keeps 509 keys, as the Alt-M would
        return in;
    }
    reg[con.macro_pos++] = static_cast<std::uint8_t>(in.code);
    reg[con.macro_pos] = 0;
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
    case key_input::kind::pasted_text: return {0, false, paste_part::run};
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
key_event read_input(console& con, reader who) {
    if (con.macro_playing && who != reader::paste) {
        if (const int code = next_played_key(con)) return {code, false};
    }
    for (;;) {
        key_event event;
        if (!con.pasted_chars.empty()) {
            event = con.pasted_chars.front();
            con.pasted_chars.pop_front();
        } else {
            if (!wait_for_key(con, who == reader::command)) return {};
            event = event_of(con.pc.read_key());
        }
        if (event.paste == paste_part::run) {
            event.text = con.pc.take_pasted_text();
            // While the display is too small what is pasted goes unseen, as keys do (below).
            if (event.text.empty() || con.pc.display_rows() < min_rows) continue;
            if (who == reader::paste && !con.macro_recording) return event;
            // Elsewhere, and for a recorded macro, a character at a time.
            std::vector<key_input> chars;
            pasted_keys(event.text, chars);
            for (const key_input& c : chars) con.pasted_chars.push_back(event_of(c));
            continue;
        }
        const bool marker = event.paste == paste_part::begin || event.paste == paste_part::end;
        // While the display is too small it shows a notice, not the screen:
        // what is typed then would act unseen.
        if (!marker && con.pc.display_rows() < min_rows) continue;
        if (who == reader::dialog) {
            if (!dialog_input(event)) continue;
            event.paste = paste_part::none;
        }
        // A macro keeps codes, and a character the code page lacks has none;
        // nor is one whose code is a control code's (the arrow's 26) kept,
        // which would play back as that control key.
        const bool control_glyph = event.typed && event.unicode >= 0x80 &&
                                   (event.code < 0x20 || event.code == 0x7F);
        if (con.macro_recording && !marker && event.code != 0 && !control_glyph)
            return record_key(con, event, who != reader::dialog);
        return event;
    }
}

}  // namespace

int get_key(console& con) { return read_input(con, reader::dialog).code; }

key_event get_input(console& con) { return read_input(con, reader::dialog); }

key_event get_command_input(console& con) { return read_input(con, reader::command); }

key_event get_paste_input(console& con) { return read_input(con, reader::paste); }

}  // namespace mivo
