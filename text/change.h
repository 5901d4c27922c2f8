// The text primitives: the only code that changes a line's bytes, its end,
// and which lines a buffer has. Every command that changes text is built
// from these seven, and each records what it did in the buffer's undo
// history (text/history.h), so undo needs nothing of the commands.
//
//   replace_chars     bytes of one line: remove some, put others there
//   split_line        one line becomes two at an index
//   join_next         a line takes the next line's text in place of its end
//   set_end           a line's end becomes another
//   link_lines        a run of lines goes into the buffer before a line
//   unlink_lines      lines leave the buffer as a run
//   replace_only_line the buffer's only line gives way to an empty one
//
// Lines are named by number, counted from 1. What each guarantees when it
// returns:
// - the buffer keeps its rules: every line but the last has an end (LF or
//   CR LF), the budget charged for exactly the lines that exist, each as
//   text/buffer.h counts it;
// - every mark registered on the buffer (each view's first line and cursor,
//   the block's ends, ...) is repaired. A mark on a line that leaves the
//   buffer moves to the line that takes its place (a join: the joined line;
//   an unlink: the line after the run, or the one before it when the run
//   ends the buffer). A line number follows its line; an index follows its
//   byte (one inside removed text goes to where the removal began; one at an
//   insertion point stays before it);
// - the buffer counts as changed (modified, no longer pristine, unsaved),
//   and its listeners have been told (text/change_listener.h);
// - on no_memory or too_long nothing has changed.
// They never draw, show a message, move a view's rows or columns (a first
// line stays the same line where it can; cursor_row, cursor_col and hscroll
// are the caller's), or look at a setting: the commands decide that.
//
// Line ends: a line split off takes the end of the line it came from, and
// the first part keeps that end too (a last line without one gets the
// buffer's new_end(): the user made a line end there); a joined line keeps
// the end of the line that ends it; linked lines keep their own, except that
// a line without one that would stand before another gets new_end().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_end.h"
#include "text/units.h"

namespace mivo {

struct edit_buffer;
class line_run;
class line_table;
struct text_store;

// The longest a line can be (512 MiB): a change that would pass it is
// refused (too_long), and a file's line that long is not read.
inline constexpr std::size_t longest_line = (std::size_t{1} << 29) - 1;

// The texts of lines from .. from + count - 1 (counted from 0) of a table,
// each as its length (four bytes), its end (one byte) and its bytes: the
// payload of a link (text/change_log.h).
std::string line_texts(const line_table& lines, std::int32_t from, std::int32_t count);

enum class change_result {
    done,
    no_memory,  // the budget (or the heap) could not give the room
    too_long,   // the line would pass longest_line
};

namespace change {

// Removes `remove` bytes of line no from index `at` and puts `text` there
// (any bytes; the line's end is never removed: at + remove is at most the
// line's length). The room the budget counts follows the text as
// overwriting the shared length, then deleting or inserting the rest one by
// one would leave it (text/buffer.h).
change_result replace_chars(text_store& store, edit_buffer& b, std::int32_t no, text_index at, int remove,
                            std::string_view text);

// The bytes from `at` on move to a new line after line no, which keeps the
// bytes before `at`. Both get line no's end (the first part new_end() when
// line no had none). The new line's room is made for its text; the first
// part keeps its room.
change_result split_line(text_store& store, edit_buffer& b, std::int32_t no, text_index at);
// The same with the first part's end given (a split carried out again).
change_result split_line(text_store& store, edit_buffer& b, std::int32_t no, text_index at, line_end first_end);

// The next line's text replaces line no's end, and the next line's end
// becomes line no's; the next line goes. Nothing happens on the last line
// (done). With room_for, the joined line's room is at once what `room_for`
// more bytes inserted one by one would make it, so that a replacement that
// follows the join cannot fail for memory after the join was made.
change_result join_next(text_store& store, edit_buffer& b, std::int32_t no, int room_for = 0);

// Line no's end becomes `end` (none only for the last line).
void set_end(text_store& store, edit_buffer& b, std::int32_t no, line_end end);

// The run's lines go in before line `before` (line_count() + 1: after the
// last line); the run is left empty, its lines now the buffer's.
void link_lines(text_store& store, edit_buffer& b, std::int32_t before, line_run&& lines);

// Takes `count` lines from line `first` on out of the buffer, which must
// keep at least one line, and hands them back as a run.
line_run unlink_lines(text_store& store, edit_buffer& b, std::int32_t first, std::int32_t count);

// The buffer's only line gives way to an empty line with its end, which
// takes its place and every reference to it. False, and nothing changed,
// when no memory is left for the empty line.
bool replace_only_line(text_store& store, edit_buffer& b);

}  // namespace change
}  // namespace mivo
