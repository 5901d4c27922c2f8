// Every key the editor reads comes from get_key: it turns the BIOS key word
// into the 8-bit key code (the character, or the scan code | 0x80 for
// extended keys), does the idle work while waiting (through the console's
// hooks, core/console_hooks.h), and plays back or records keyboard macros,
// so a macro replays whole dialogues. Keys that arrive while the display is
// too small for the screen are dropped.
//
// A typed character (text the terminal sent) and a key can share a code: 132
// is both a-umlaut and Ctrl-PgUp. Dialogs take the code alone; the command
// loop and the prompt also learn which of the two it was. A macro stores codes
// only, so what it plays back is always keys.
#pragma once

#include <cstdint>
#include <string>

namespace mivo {

struct console;

// Key codes the editor refers to by name.
namespace key {
inline constexpr int ctrl_c = 3, ctrl_d = 4, ctrl_e = 5, ctrl_g = 7, backspace = 8, tab = 9,
                     ctrl_l = 12, enter = 13, ctrl_r = 18, ctrl_s = 19, ctrl_t = 20, ctrl_v = 22, ctrl_y = 25,
                     ctrl_z = 26, esc = 27;
inline constexpr int alt_9 = 128, alt_0 = 129, ctrl_pgup = 132, alt_w = 145, alt_e = 146,
                     alt_r = 147, alt_t = 148, alt_u = 150, alt_i = 151, alt_o = 152, alt_p = 153,
                     alt_a = 158, alt_s = 159, alt_d = 160, alt_g = 162, alt_j = 164, alt_k = 165,
                     alt_l = 166, alt_x = 173, alt_c = 174, alt_v = 175, alt_b = 176, alt_n = 177,
                     alt_m = 178;
inline constexpr int f1 = 187, f2 = 188, f3 = 189, f4 = 190, f5 = 191, f6 = 192, f7 = 193,
                     f8 = 194, f9 = 195, f10 = 196;
inline constexpr int home = 199, up = 200, pgup = 201, left = 203, right = 205, end = 207,
                     down = 208, pgdn = 209, ins = 210, del = 211;
inline constexpr int shift_f3 = 214, ctrl_f9 = 230, alt_f2 = 233, alt_f3 = 234, alt_f6 = 237,
                     alt_f8 = 239, alt_f9 = 240, alt_f10 = 241, ctrl_left = 243,
                     ctrl_right = 244, ctrl_end = 245, ctrl_pgdn = 246, ctrl_home = 247;
inline constexpr int alt_1 = 248;  // Alt-1 .. Alt-8 are 248 .. 255

// The Alt-digit that plays keyboard-macro register n (0..9).
constexpr int alt_digit(int n) { return n == 0 ? alt_0 : n == 9 ? alt_9 : alt_1 + n - 1; }
}  // namespace key

// The key code of a BIOS key word.
int key_code_of(std::uint16_t key_word);

// Where a key event stands in a bracketed paste.
enum class paste_part : std::uint8_t {
    none,   // a key or a typed character
    begin,  // a paste starts (code 0)
    text,   // one pasted character (typed is set; 13 is a line end)
    run,    // pasted characters, many at once (code 0; `text` holds them as
            // the machine's pasted_text run does: UTF-8, every line end a CR)
    end,    // the paste is over (code 0)
};

// A key code, and whether it came as a typed character rather than a key.
struct key_event {
    int code = 0;
    bool typed = false;
    paste_part paste = paste_part::none;
    char32_t unicode = 0;  // typed or pasted: the character (code is 0 when the code page lacks it)
    std::string text{};    // a run's characters
};

// Dialogs see a paste as typed characters: its markers and line ends are left
// out, so that nothing pasted can answer or end a dialog.
int get_key(console& con);
// get_key with the typed flag, for the prompt.
key_event get_input(console& con);
// get_input for the command loop, with the paste markers and line ends: also
// gives up waiting, returning code 0 with no paste part, when the display
// changed size, so that the screen is laid out again at once (a dialog's own
// get_key keeps its layout until it closes).
key_event get_command_input(console& con);
// The next event of a paste under way: a run of pasted characters (one
// character at a time while a macro is recorded, which keeps each), or its
// end. Waits for it (the terminal ends a paste whose end marker is lost).
key_event get_paste_input(console& con);

// The most keys a definition stores and a playback takes.
inline constexpr int macro_key_limit = 510;

}  // namespace mivo
