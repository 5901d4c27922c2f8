#include "core/macros.h"

#include <utility>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"

namespace mivo {

bool macro_register::take(memory_budget& budget) {
    if (keys_) return true;
    budget_block held(budget, macro_reg_size);
    if (!held.held()) return false;
    keys_ = std::make_unique<std::uint8_t[]>(macro_reg_size);
    held_ = std::move(held);
    return true;
}

void macro_register::release() {
    keys_.reset();
    held_.release();
}

bool start_definition(console& con, int n) {
    macro_register& reg = con.macro_reg[n];
    if (!reg.take(con.budget)) {
        show_message(con, msg::no_memory);
        return false;
    }
    con.cur_macro = n;
    con.macro_pos = 0;
    reg.get()[0] = 0;
    con.macro_recording = true;
    show_message(con, msg::macro_recording);
    return true;
}

void end_definition(console& con) {
    con.macro_recording = false;
    // The Alt-M came from the keyboard and was recorded last: drop it. One
    // that a playback handed over was not recorded, and cur_macro and
    // macro_pos are the playback's own, so both are left alone.
    if (!con.macro_playing) {
        std::uint8_t* keys = con.macro_reg[con.cur_macro].get();
        if (keys && con.macro_pos > 0) keys[con.macro_pos - 1] = 0;
        con.macro_pos = 0;
        con.cur_macro = 0;
    }
    show_message(con, msg::macro_defined);
}

void execute_macro(console& con, int n) {
    con.cur_macro = n;
    if (con.macro_reg[n]) {
        // An Alt-digit that a playback handed over goes on with its count: a
        // register that plays itself, directly or through another, would
        // otherwise never end.
        con.play_chained = con.macro_playing;
        if (!con.macro_playing) con.play_steps = 0;
        con.macro_pos = 0;
        con.macro_playing = true;
        show_message(con, msg::macro_playing);
        return;
    }
    con.macro_recording = false;
    end_playback(con);
    show_message(con, msg::macro_not_defined);
}

void free_macros(console& con) {
    for (macro_register& reg : con.macro_reg) reg.release();
    con.macro_recording = false;
    end_playback(con);
    con.macro_pos = 0;
}

bool playback_has_key(const console& con) {
    if (con.play_steps >= macro_key_limit) return false;
    const std::uint8_t* reg = con.macro_reg[con.cur_macro].get();
    return reg && con.macro_pos < macro_reg_size && reg[con.macro_pos] != 0;
}

void end_playback(console& con) {
    con.macro_playing = false;
    con.play_chained = false;
    con.play_steps = 0;
}

}  // namespace mivo
