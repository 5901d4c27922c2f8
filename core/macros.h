// The ten keyboard-macro registers and the state that recording and playback
// share (console.h: macro_reg, cur_macro, macro_pos, macro_recording,
// macro_playing, play_steps). get_key records and plays key by key; these
// start and end definitions and executions.
//
// A register holds key codes, one byte each, ended by a 0 byte: at most 509
// recorded keys, at most 511 loaded from a file. A playback takes at most
// macro_key_limit keys. The undo of a whole playback relies on
// macro_playing staying set from the Alt-digit until get_key ends it.
#pragma once

namespace mivo {

struct console;

// Most keys a register loaded from a file holds (the block less its 0 byte).
inline constexpr int macro_loaded_limit = 511;

// Starts recording into register n (0..9) from its first byte, taking the
// register when it is absent. False (message 7, nothing recorded) when there
// is no memory for it; otherwise message 37.
bool start_definition(console& con, int n);
// Ends the running definition the way the Alt-M that ends it asks: the
// register keeps every key recorded before that Alt-M. Message 39.
void end_definition(console& con);
// The Alt-digit commands: plays register n (message 38), or, when it is
// absent, stops any definition or playback (message 43).
void execute_macro(console& con, int n);
// Makes every register absent; a definition or playback running ends.
void free_macros(console& con);

// Whether the playback has a key left to give: its register goes on and it
// has taken fewer than macro_key_limit keys.
bool playback_has_key(const console& con);
// Ends the playback running (the keyboard takes over).
void end_playback(console& con);

}  // namespace mivo
