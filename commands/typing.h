// Typing: a character at the cursor (inserted, or overwriting in overwrite
// mode), Tab, Enter with auto-indent, Backspace and Del. Each keeps the
// cursor's screen column within 0..75, scrolling the view beyond it.
#pragma once

#include "core/keyboard.h"

namespace mivo {

struct editor;

// Insert or overwrite, as the Ins key switches it: the cursor shape and
// message 13 or 14 follow.
void set_insert_mode(editor& ed, bool on);

void insert_char(editor& ed, int ch);
// A typed character as its UTF-8 bytes (buffers in UTF-8).
void insert_unicode_char(editor& ed, char32_t code);
// A typed or pasted character (its code and what the terminal sent): in
// UTF-8 text beyond ASCII as its bytes. Code page 437 text takes neither a
// character the code page lacks nor one whose glyph there is that of a
// control code (the smiling face 1, the bullet 7, the arrow 26, the house
// 127), so that no typed character becomes a control byte: false then, and
// nothing is inserted. (The verbatim key inserts any code on purpose.)
bool insert_text_char(editor& ed, const key_event& in);
void insert_tab(editor& ed);
void break_line(editor& ed);   // Enter
void delete_left(editor& ed);  // Backspace
void delete_at_cursor(editor& ed);  // Del

}  // namespace mivo
