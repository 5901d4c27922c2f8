// A bracketed paste is text, not keys: every character goes in through
// insert_text_char (tabs too) and every line end through break_line in the
// insert mode of the moment, with auto-indent off for the paste, so pasted
// lines keep their own indentation. Nothing of it is looked up in the binding
// table. Characters the text cannot take are left out, and the message row
// says how many.
#pragma once

#include "core/keyboard.h"

namespace mivo {

struct editor;

// One pasted character outside a paste's markers (their start was taken by a
// dialog): inserted as it would be inside them.
void insert_pasted(editor& ed, const key_event& in);

// Called when a paste begins: inserts its text up to its end. Returns the
// event that ended it when that was not the paste's end (for the caller to
// carry out), else an event with code 0.
key_event insert_paste(editor& ed);

}  // namespace mivo
