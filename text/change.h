// The text primitives: the only code that writes a line's text, the chain's
// links, first_line, last_line and line_count. Every command that changes
// text is built from these six, and each records what it did in the
// buffer's undo history (text/history.h), so undo needs nothing of the
// commands.
//
//   replace_chars   characters of one line: remove some, put others there
//   split_line      one line becomes two at an index
//   join_next       a line takes the next line's text in place of its newline
//   link_lines      a detached chain goes into the buffer before a line
//   unlink_lines    a run of lines leaves the buffer as a detached chain
//   replace_only_line  the buffer's only line gives way to an empty one
//
// and append_line, which builds a detached chain before it is linked.
//
// What each guarantees when it returns:
// - the buffer keeps its chain rules: one chain from first_line to last_line,
//   line_count its length, every line's text ending in its newline within a
//   room of the rules in text/buffer.h, the budget charged for exactly the
//   rooms and nodes that exist;
// - every mark registered on the buffer (text/buffer.h: each view's first
//   line and cursor, the block's ends, ...) is repaired. A mark on a line
//   that leaves the chain moves to the line that takes its place (a join: the
//   joined line; an unlink: the line after the run, or the one before it when
//   the run ends the buffer). A line number follows its line; an index
//   follows its character (one inside removed text goes to where the removal
//   began; one at an insertion point stays before it);
// - the buffer counts as changed (modified, no longer pristine, unsaved),
//   and its listener has been told (text/change_listener.h);
// - on no_memory or too_long nothing has changed.
// They never draw, show a message, move a view's rows or columns (a first
// line stays the same line where it can; cursor_row, cursor_col and hscroll
// are the caller's), or look at a setting: the commands decide that.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/units.h"

namespace mivo {

struct edit_buffer;
struct text_line;
struct text_store;

// A line of a buffer together with its number, counted from 1.
struct line_at {
    text_line* line = nullptr;
    std::int32_t no = 0;
};

// Lines outside any buffer, linked among themselves: first's prev_line and
// last's next_line are null.
struct line_chain {
    text_line* first = nullptr;
    text_line* last = nullptr;
    std::int32_t count = 0;
};

// Adds a detached line at the end of a chain being built (a file being read,
// copies for a register or a paste).
void append_line(line_chain& chain, text_line* line);
// Adds a detached chain at the end of another (the parts of a file read on
// several threads).
void append_chain(line_chain& chain, const line_chain& tail);

// The texts of `count` lines from `first` on, each after its length in two
// bytes: the payload of a link (text/change_log.h).
std::string line_texts(const text_line* first, std::int32_t count);

enum class change_result {
    done,
    kept_larger_room,  // done, but the smaller room a deletion allows could not be had
    no_memory,         // the budget (or the heap) could not give the room
    too_long,          // the line's room would pass the largest a line can have
};

namespace change {

// Removes `remove` characters of `line` from index `at` and puts `text` there
// (it must hold no NUL; the line's newline is never removed). The room
// follows the text as overwriting the shared length, then deleting or
// inserting the rest one by one would leave it.
change_result replace_chars(text_store& store, edit_buffer& b, line_at where, text_index at,
                            int remove, std::string_view text);
// The same for a line known by its address only: the cursor's line, or one
// whose number is walked to from the first line.
change_result replace_chars(text_store& store, edit_buffer& b, text_line* line, text_index at,
                            int remove, std::string_view text);

// The characters from `at` on (the newline included) move to a new line
// after `where`, which ends with a newline at `at`. The new line's room is
// made for its text (8 when it is empty); the first half keeps its room.
change_result split_line(text_store& store, edit_buffer& b, line_at where, text_index at);

// The next line's text, newline included, replaces the newline of `where`;
// the next line's node is freed. Nothing happens on the last line (done).
// With room_for, the joined line's room is at once what `room_for` more
// characters inserted one by one would make it, so that a replacement that
// follows the join cannot fail for memory after the join was made.
change_result join_next(text_store& store, edit_buffer& b, line_at where, int room_for = 0);

// Links the chain before `before` (its number is the one the chain's first
// line takes). A null before.line appends the chain after the last line,
// with before.no the buffer's line_count + 1.
void link_lines(text_store& store, edit_buffer& b, line_at before, line_chain chain);

// Takes `count` lines from `first` on out of the buffer, which must keep at
// least one line, and hands them back detached.
line_chain unlink_lines(text_store& store, edit_buffer& b, line_at first, std::int32_t count);

// The buffer's only line is freed and an empty line (capacity 8) takes its
// place and every reference to it. False, and nothing changed, when no
// memory is left for the empty line.
bool replace_only_line(text_store& store, edit_buffer& b);

}  // namespace change
}  // namespace mivo
