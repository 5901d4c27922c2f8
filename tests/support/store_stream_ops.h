// The operations of the store's stream driver (tests/support/store_stream_driver.h).
// Each reads its arguments from the bytes, carries them out on the store and
// changes the models the same way; one that finds nothing to do (no second
// line to unlink, no chain to link) does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "support/store_stream_state.h"

namespace mivo::testing {

// A line number from 1 to count; the first and the last come often.
std::int32_t pick_line(byte_source& in, std::int32_t count);
// From 0 to most; both ends come often.
int pick_upto(byte_source& in, int most);
// Bytes for a line (any byte but a newline): mostly short, sometimes longer
// than any room of the pool, up to lines of hundreds of kilobytes.
std::string pick_text(byte_source& in);
// An end for a line: LF, CR LF, or with `last` sometimes none.
line_end pick_end(byte_source& in, bool last);

namespace store_ops {

using state = store_stream_driver::state;

// The primitives (store_stream_edits.cpp).
void replace_text(state& s, byte_source& in);
void split(state& s, byte_source& in);
void join(state& s, byte_source& in);
void link_new(state& s, byte_source& in);    // lines made now, or kept out of the buffers
void link_held(state& s, byte_source& in);   // a run unlinked or made before
void link_read(state& s, byte_source& in);   // lines cut out of a block as a file's are
void link_built(state& s, byte_source& in);  // lines built in a block of their own, as a paste's
void copy(state& s, byte_source& in);        // copies of lines kept out of the buffers, as a register's
void set_end(state& s, byte_source& in);
void new_end(state& s, byte_source& in);  // the end a line gets where nothing gives one
void unlink(state& s, byte_source& in);
void clear(state& s, byte_source& in);      // all lines but one go, and it gives way to an empty one

// The history (store_stream_history.cpp).
void undo(state& s, byte_source& in);
void redo(state& s, byte_source& in);
void replay_squeezed(state& s, byte_source& in);  // with next to nothing left in the budget
void open_group(state& s, byte_source& in);
void close_group(state& s, byte_source& in);
void loaded(state& s, byte_source& in);   // take_as_loaded
void reading(state& s, byte_source& in);  // file_reading begins or ends

// Reading the buffers (store_stream_reads.cpp).
void search(state& s, byte_source& in);  // a search through lines, against the model's
void spans(state& s, byte_source& in);   // the bytes of lines as a save takes them

// What points into the buffers, and the store (store_stream_places.cpp).
void move_view(state& s, byte_source& in);
void leave_view(state& s, byte_source& in);
void block(state& s, byte_source& in);
void switch_buffer(state& s, byte_source& in);
void reopen(state& s, byte_source& in);
void free_held(state& s, byte_source& in);
void squeeze(state& s, byte_source& in);  // bytes taken from the budget, or given back

}  // namespace store_ops

// Undoes slot k's buffer to its oldest step and redoes it to its newest,
// each replay an operation of its own (`byte`: where the stream stands).
std::string undo_and_redo_all(store_stream_driver::state& s, int k, std::size_t byte);

}  // namespace mivo::testing
