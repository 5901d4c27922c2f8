// Buffers and lines.
//
// A buffer is a doubly linked chain of lines plus everything that belongs to
// that text and survives switching to another buffer:
//
//   first_line                                       last_line
//       |                                                |
//       v                                                v
//   [text_line] <-> [text_line] <-> ... <-> [text_line] <-> [text_line]
//        ^ a mark            ^ a mark (a view's first line, its cursor's
//                              line, a block's ends: see marks below)
//
// Every line's text ends with '\n' and then NUL; its room has capacity + 1
// bytes with capacity a multiple of 8 and strlen(text) + 1 <= capacity, so one
// spare byte always stays free. A node keeps its address for its whole life:
// growing or shrinking a line moves only its text room, so the only references
// to repair are those to a node that is freed.
//
// A mark is a place that points into the buffer from outside its chain: a
// line, and where it has them, the line's number and an index into it. Every
// mark is registered on its buffer, and the primitives (text/change.h) keep
// each registered mark right through every change, so that whatever points
// into a buffer (each window's view, the view the buffer was last shown
// with, the block's ends) never names a freed line or a wrong number.
//
// Buffers form one singly linked list, the store's buffer_list
// (text/store.h), in the order they were inserted.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "text/file_stamp.h"
#include "text/history.h"
#include "text/units.h"
#include "text/view.h"

namespace mivo {

class change_listener;
struct text_store;

struct text_line {
    text_line* next_line = nullptr;
    text_line* prev_line = nullptr;
    char* text = nullptr;        // capacity + 1 bytes, NUL-terminated, ends in '\n'
    std::uint16_t capacity = 0;  // multiple of 8
};

inline constexpr int stack_slots = 150;  // both stacks keep their last slot free
inline constexpr int stack_limit = stack_slots - 1;

// Pushes onto one of the buffer's stacks (oldest entry first, at most
// stack_limit entries). A full stack drops its oldest entry to make room; the
// dropped entry is returned.
template <class T>
std::optional<T> push_bounded(std::array<T, stack_slots>& stack, int& count, T entry) {
    if (count < stack_limit) {
        stack[count++] = entry;
        return std::nullopt;
    }
    const T oldest = stack[0];
    std::move(stack.begin() + 1, stack.begin() + stack_limit, stack.begin());
    stack[stack_limit - 1] = entry;
    return oldest;
}

// A place a change must keep right: a line, and where kept, its number
// (counted from 1) and an index into it.
struct mark_ref {
    text_line** line;
    std::int32_t* no = nullptr;
    text_index* index = nullptr;
};

struct edit_buffer {
    edit_buffer();
    ~edit_buffer();
    edit_buffer(const edit_buffer&) = delete;
    edit_buffer& operator=(const edit_buffer&) = delete;

    edit_buffer* next_buffer = nullptr;
    text_line* first_line = nullptr;
    text_line* last_line = nullptr;
    std::array<text_line*, stack_slots> undel_stack{};  // oldest first
    text_line* block_anchor = nullptr;
    text_line* block_end = nullptr;
    std::int32_t block_anchor_no = 0;
    int undel_count = 0;
    std::int32_t line_count = 1;
    std::array<std::int32_t, stack_slots> pos_stack{};  // line numbers, oldest first
    int pos_count = 1;
    // The name as the user gave it, shown on the status row and in the buffer
    // list; "NEWFILE" for a buffer without a file.
    std::string file_name;
    // The file that name meant when it was given, as an absolute path: every
    // load and save of the buffer's own file goes there, wherever the current
    // directory has moved since (F3 walks the directories).
    std::string file_path;
    // Changed since it was opened or loaded (never cleared: leaving the
    // editor asks about every such buffer). Set by the store (count_as_changed).
    bool modified = false;
    // The text differs from what the buffer last loaded from or saved to its
    // file (set by every change the primitives make, cleared by a load and a
    // save); `modified`, which a save leaves set, is what the questions
    // about edits go by.
    bool unsaved = false;
    std::uint64_t changes = 0;  // changes the primitives made to it (a batch run sees whether its text moved)
    bool pristine = true;  // still the one empty line it was opened with
    bool reading_file = false;  // changes now are a file read in (file_reading)
    bool block_on = false;
    bool truncated = false;
    bool lf_only = false;  // written back with bare LF line ends, as it was loaded
    // Loading changed more than the line ends (a long line split, bytes
    // dropped after a NUL or a Ctrl-Z, a carriage return that ended no line):
    // saving asks first.
    bool lossy = false;
    // The file exists but could not be read: the buffer does not hold it, and
    // saving over it asks first.
    bool unread = false;
    file_stamp disk;  // the file as last read or written
    history hist;          // undo and redo, from the buffer's opening or loading on
    change_listener* listener = nullptr;  // told of every change (text/change_listener.h)
    std::vector<mark_ref> marks;          // every place the primitives keep right
    text_view last_view;                  // where the buffer was last shown
};

// Registers a mark on b / takes it off again (by its line's address).
void add_mark(edit_buffer& b, mark_ref mark);
void remove_mark(edit_buffer& b, text_line* const* line);

// The number of a line of b, read off a mark that stands on it (most often a
// view's cursor), else counted from the first line.
std::int32_t number_of(const edit_buffer& b, const text_line* line);

// The buffer counts as changed (modified), unless a file is being read into
// it. The primitives call it for every change they make (and then clear
// pristine); commands call it themselves only where an action counts as a
// change without changing the text (a rename, a refused keystroke).
void count_as_changed(edit_buffer& b);
// The buffer's text came from where it cannot be read again (standard
// input): it counts as changed and unsaved, so that nothing lets it go unasked.
void take_as_new_text(edit_buffer& b);
// The buffer now holds its file as loaded: no change, nothing unsaved, no history.
void take_as_loaded(text_store& store, edit_buffer& b);

// While it lives, the lines that go into b are a file read in, not an edit:
// b's modified flag stays as it was (pristine goes, as with any change).
class file_reading {
public:
    explicit file_reading(edit_buffer& b) : b_(b) { b_.reading_file = true; }
    ~file_reading() { b_.reading_file = false; }
    file_reading(const file_reading&) = delete;
    file_reading& operator=(const file_reading&) = delete;

private:
    edit_buffer& b_;
};

// The largest room a line can have (capacity is 16 bits, a multiple of 8).
inline constexpr int max_capacity = 65528;

// Rooms go in steps of 8: the smallest multiple of 8 above n. A node made for
// a text of L characters (newline included) gets rounded_room(L + 1); a line
// shrinks to rounded_room(L) after a deletion; a join of L1 and L2 gets
// rounded_room(L1 + L2).
inline int rounded_room(int n) { return 8 * (n / 8 + 1); }

// The room of a node made for a text of `length` characters (newline
// included), and of a join to that length. The longest text a line can hold,
// max_capacity - 1 characters, would round past what 16 bits count; it gets
// the largest room, which still keeps its NUL and the spare byte.
inline std::uint16_t capacity_for(std::size_t length) {
    return static_cast<std::uint16_t>(std::min(rounded_room(static_cast<int>(length) + 1), max_capacity));
}

class line_pool;

// A line made in a pool of its own and not yet counted by any budget (a file
// read on several threads); null when memory is exhausted.
text_line* make_line(line_pool& pool, const char* text, std::size_t length,
                     std::uint16_t capacity);

// Line nodes and their text rooms come from the store's memory budget.
// Each returns null / false when the budget cannot cover it.
text_line* new_line(text_store& store, const char* text, std::size_t length, std::uint16_t capacity);
// Gives the line a text room of new_capacity, keeping its text.
bool resize_line(text_store& store, text_line* line, std::uint16_t new_capacity);
void free_line(text_store& store, text_line* line);
// Frees a detached chain, following next_line from head.
void release_chain(text_store& store, text_line* head);
// Budget bytes a line with this capacity costs.
std::size_t line_cost(std::uint16_t capacity);
// Budget bytes a buffer's own record costs, its lines and history apart.
std::size_t buffer_cost();

// Length of a line's text including its newline.
int line_length(const text_line* line);
// Index of the newline: the end-of-line position (as a count, and as a
// position in the line).
inline int end_index(const text_line* line) { return line_length(line) - 1; }
inline text_index end_at(const text_line* line) { return text_index(end_index(line)); }

// The name of a buffer that has no file yet: saving it asks for one.
inline constexpr const char* unnamed_buffer = "NEWFILE";

// Line n (1 <= n <= line_count), walked from whichever known line is
// nearest: the first, a mark's or the last.
text_line* find_line(const edit_buffer& b, std::int32_t n);

// A new buffer of one empty line under `name`, put in the list after `after`
// (at its end when null), its view on that line; null, and nothing changed,
// when the budget cannot cover it.
edit_buffer* add_buffer(text_store& store, const std::string& name, edit_buffer* after);
// Names the buffer's file: file_name as given, file_path from the current directory.
void set_file_name(edit_buffer& buffer, const std::string& name);
// Takes the buffer out of the list and destroys it; returns the buffer
// before it (the new first one when it was the first, null when none is left).
edit_buffer* remove_buffer(text_store& store, edit_buffer* buffer);
// Frees the buffer, its lines and its history (it must be out of the list).
void destroy_buffer(text_store& store, edit_buffer* buffer);

}  // namespace mivo
