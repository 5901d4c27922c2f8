// The buffer list and the split screen: the commands that change which buffer
// and which window the cursor is in, and the ones that close, open and rename
// a buffer.
//
// The current window's cursor state lives in the current buffer itself; the
// record of the other window keeps a copy of its own (view/window.h), so each
// window keeps its place even when both show the same buffer. Only the
// current window is drawn; the other keeps what was drawn there last.
#pragma once

namespace mivo {

struct editor;
struct edit_buffer;

void split_or_zoom(editor& ed);        // Alt-O: split at the cursor's row, or one window again
void other_window(editor& ed);         // Alt-J
void next_buffer(editor& ed);          // F9, wrapping to the first
void previous_buffer(editor& ed);      // Alt-F9, wrapping to the last
void close_buffer_command(editor& ed); // F4, asking first when the buffer is modified
void open_empty_buffer(editor& ed);    // Alt-F3: a new empty buffer after the current one
void rename_buffer(editor& ed);        // Alt-R

// Another buffer in the current window: it is shown where it was left, fitted
// to the window it lands in (drawn by the next pass of the loop).
void show_in_current_window(editor& ed, edit_buffer* buffer);

// Removes the current buffer: the one before it (after it, for the first)
// becomes current, fitted to the window; the other window of a split that
// showed the removed buffer shows the new current one. Without buffers left
// the editor is told to end.
void close_current_buffer(editor& ed);

}  // namespace mivo
