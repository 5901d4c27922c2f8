// Replacing one match at a time: F5 asks for a search text and its
// replacement and replaces the next match, F6 replaces the next match again,
// and Alt-F6 reverses a replacement by finding the replacement text (at the
// cursor or beyond) and putting the search text back. There is no question
// before a replacement. (Replacing every match at once: replace_all.h.)
#pragma once

#include <string>

namespace mivo {

struct editor;

// Replaces the characters at the cursor, a match of old_text, by new_text,
// inserting whatever insert_mode is; the cursor stays where it is, now on the
// first character of new_text. A replacement that finds no memory is not
// made: message 7, and the line stays as it was.
void replace_found(editor& ed, const std::string& old_text, const std::string& new_text);

// The replacement prompt of F5 and Ctrl-R (an empty replacement is one).
// False when it was left with Esc: the replacement is then cleared and
// message 0 shown.
bool ask_replace_text(editor& ed);

void search_replace_command(editor& ed);   // F5
void replace_again_command(editor& ed);    // F6
void reverse_replace_command(editor& ed);  // Alt-F6

}  // namespace mivo
