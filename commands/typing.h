// Typing: a character at the cursor (inserted, or overwriting in overwrite
// mode), Tab, Enter with auto-indent, Backspace and Del. Each keeps the
// cursor's screen column within 0..75, scrolling the view beyond it.
#pragma once

namespace mivo {

struct editor;

// Insert or overwrite, as the Ins key switches it: the cursor shape and
// message 13 or 14 follow.
void set_insert_mode(editor& ed, bool on);

void insert_char(editor& ed, int ch);
// A typed character as its UTF-8 bytes (buffers in UTF-8).
void insert_unicode_char(editor& ed, char32_t code);
void insert_tab(editor& ed);
void break_line(editor& ed);   // Enter
void delete_left(editor& ed);  // Backspace
void delete_at_cursor(editor& ed);  // Del

}  // namespace mivo
