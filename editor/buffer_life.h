// A buffer's life, from its opening to its closing, and the editor's end:
// the only place that raises the buffer events (file/buffer_events.h), so
// that whatever follows a buffer (its journal, its .editorconfig settings,
// its recovery file, the offer of an ended session's work) hears of every
// step, whichever way the user took there:
//
//   open_buffer        made, [loaded], shown, [opened]  start-up, standard input, F3, Alt-F3
//   rename_buffer_file [renamed]                        Alt-R, naming a NEWFILE to save it
//   save_buffer        [saving], written, [saved]       F2, Alt-F2
//   free_buffer        [closed], freed                  F2, F4, a file F3 could not take
//   abandon_work       [abandoned] for each buffer      Alt-X answered Y
//   end_editor         [ending], once                   shut-down, a hang-up, SIGTERM
#pragma once

#include <functional>
#include <string>

#include "file/buffer_events.h"
#include "file/load.h"
#include "text/buffer.h"

namespace mivo {

struct editor;

// Where a new buffer's first text comes from.
enum class first_text {
    none,      // one empty line under its name (Alt-F3, a NEWFILE)
    own_file,  // the file of its name, read as the buffer's own
    stream,    // a descriptor read to its end (standard input); the name is NEWFILE's
};

struct buffer_opening {
    std::string name = unnamed_buffer;
    first_text text = first_text::none;
    int fd = -1;  // the stream's, which the caller closes
    // A file the buffer could not take closes the buffer again (F3).
    bool only_if_taken = false;
};

struct opened_buffer {
    edit_buffer* buffer = nullptr;  // null: not opened
    bool made = false;              // false: memory ran out (message 7)
    load_result loaded;
};

// A new buffer after the current one, shown in the current window, given
// its first text (an own file's load with its settings, loaded), then
// `shown` says on the screen how that went (the load's message, where the
// cursor starts, the banner), and the buffer is opened (its journal begins
// once an ended session's work has been offered).
opened_buffer open_buffer(editor& ed, const buffer_opening& how, const std::function<void()>& shown = {});

// What a new name means for the buffer's file.
enum class naming {
    to_save,  // a NEWFILE named to be saved there at once (the name was asked about)
    renamed,  // Alt-R: the text is on no disk under its new name until saved there
};
void rename_buffer_file(editor& ed, edit_buffer& b, const std::string& name, naming why);
// The buffer's file record took a new name by other means (a recovered
// journal's rename, file/journal_recovery.h).
void buffer_renamed(editor& ed, edit_buffer& b);

// Writes the buffer whole to its own file, which its record follows (a
// truncation it keeps for good); 1 when written. A save that fails part of
// the way may still have touched the file: what is there now is the
// editor's doing, so the next save asks nothing about it.
int save_buffer(editor& ed, edit_buffer& b);

// Closes the buffer (messages 20 and 21): the one before it (after it, for
// the first) comes into the current window, and into any other that showed
// it. Without buffers left no window shows any.
void free_buffer(editor& ed, edit_buffer* buffer);

// The user gives up the edits of every buffer, and the editor ends.
void abandon_work(editor& ed);
// The editor ends (once; later calls do nothing).
void end_editor(editor& ed, editor_end how);

}  // namespace mivo
