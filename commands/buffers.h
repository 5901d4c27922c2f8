// The buffer list: the commands that change which buffer the current window
// shows (F9, Alt-F9, Ctrl-F9), and the ones that close (F4), open (Alt-F3)
// and rename (Alt-R) a buffer. Each buffer comes back where it was last
// shown (editor/buffer_windows.h).
#pragma once

namespace mivo {

struct editor;
struct edit_buffer;

void next_buffer(editor& ed);          // F9, wrapping to the first
void previous_buffer(editor& ed);      // Alt-F9, wrapping to the last
void close_buffer_command(editor& ed); // F4, asking first when the buffer is modified
void open_empty_buffer(editor& ed);    // Alt-F3: a new empty buffer after the current one
void rename_buffer(editor& ed);        // Alt-R
void pick_buffer(editor& ed);          // Ctrl-F9: choose a buffer from a list

// Another buffer in the current window: it is shown where it was left, fitted
// to the window it lands in (drawn by the next pass of the loop).
void show_in_current_window(editor& ed, edit_buffer* buffer);

// Removes the current buffer: the one before it (after it, for the first)
// becomes current, fitted to the window; the other window of a split that
// showed the removed buffer shows the new current one. Without buffers left
// the editor is told to end.
void close_current_buffer(editor& ed);

}  // namespace mivo
