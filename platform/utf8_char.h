// One character of UTF-8 text as the screen shows it: what the cursor steps
// over, what a deletion removes and what one screen cell shows, wherever the
// text lives (a line of a buffer, a prompt's answer).
//
// A character is one of
//   - an ASCII byte (tabs and control bytes included), as in code page 437;
//   - a valid UTF-8 sequence of a printable character, together with the
//     combining marks after it: as wide as its base (one or two cells); a
//     mark with nothing to stand on is shown over a blank, one cell wide;
//   - a byte that is not part of such a sequence (invalid UTF-8, or a control
//     or unassigned code): one cell showing the byte's code-page glyph in a
//     distinct attribute, so that nothing is hidden.
#pragma once

namespace mivo {

struct text_char {
    int size = 1;        // bytes
    int width = 1;       // display cells (a tab follows the tab rule instead)
    char32_t code = 0;   // what is shown; 0: the first byte, as its code-page glyph
    char32_t mark = 0;   // the first combining mark, drawn over `code`
    bool stray = false;  // a byte that is no character
};

// The character that starts at s (s < end), read as UTF-8.
text_char utf8_char_at(const char* s, const char* end);

// The UTF-8 bytes of a character; returns their count (0 for no character).
int encode_utf8(char32_t code, char (&out)[4]);

}  // namespace mivo
