// One character of UTF-8 text as the screen shows it: what the cursor steps
// over, what a deletion removes and what one screen cell shows, wherever the
// text lives (a line of a buffer, a prompt's answer).
//
// A character is one of
//   - an ASCII byte (tabs and control bytes included), as in code page 437;
//   - a valid UTF-8 sequence of a printable character, together with the
//     combining marks after it: as wide as its base (one or two cells); a
//     mark with nothing to stand on is shown over a blank, one cell wide;
//   - a valid sequence of a code that is not drawn (a C1 control, a format
//     code such as U+200B or U+202E, a private or unassigned code): one
//     character, one cell, shown as U+FFFD;
//   - a byte that is not part of a valid sequence: one cell showing the
//     byte's code-page glyph.
// Control bytes, bytes that are no character and codes that are not drawn
// are shown in a distinct attribute, and a glyph that would look blank gets
// a visible stand-in, so that nothing is hidden.
#pragma once

namespace mivo {

struct text_char {
    int size = 1;        // bytes
    int width = 1;       // display cells (a tab follows the tab rule instead)
    char32_t code = 0;   // what is shown; 0: the first byte, as its code-page glyph
    char32_t mark = 0;   // the first combining mark, drawn over `code`
    bool stray = false;  // a byte that is no character, or a code that is not drawn
};

// The character that starts at s (s < end), read as UTF-8.
text_char utf8_char_at(const char* s, const char* end);

// What a cell shows for a character that is not text (code 0, not a tab)
// instead of its first byte's code-page glyph: U+FFFD for a code that is not
// drawn, a visible stand-in for the glyphs that look blank (bytes 0, 32 and
// 255), else 0 (the byte's own glyph).
char32_t stand_in_glyph(const text_char& c, unsigned char first);

// The UTF-8 bytes of a character; returns their count (0 for no character).
int encode_utf8(char32_t code, char (&out)[4]);

}  // namespace mivo
