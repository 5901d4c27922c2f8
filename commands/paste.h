// A bracketed paste is text, not keys: nothing of it is looked up in the
// binding table, and auto-indent is off for it, so pasted lines keep their
// own indentation. In insert mode the whole text goes in at once, as a few
// changes of the store whatever its size (its lines as one run); in
// overwrite mode it goes in as typing does, a character at a time.
// Characters the text cannot take are left out (typing.h's rule), and the
// message row says how many.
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
