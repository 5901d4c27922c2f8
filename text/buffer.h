// Buffers and lines.
//
// A buffer is a doubly linked chain of lines plus everything that belongs to
// that text and survives switching to another buffer:
//
//   first_line                                       last_line
//       |                                                |
//       v                                                v
//   [text_line] <-> [text_line] <-> ... <-> [text_line] <-> [text_line]
//        ^ top_line           ^ cur_line (cursor_row rows below top_line)
//
// Every line's text ends with '\n' and then NUL; its room has capacity + 1
// bytes with capacity a multiple of 8 and strlen(text) + 1 <= capacity, so one
// spare byte always stays free. A node keeps its address for its whole life:
// growing or shrinking a line moves only its text room, so the only references
// to repair are those to a node that is freed.
//
// Buffers form one singly linked list, buffer_list, in the order they were
// inserted after the current one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "text/file_stamp.h"
#include "text/history.h"

namespace mivo {

struct editor;
class change_listener;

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

struct edit_buffer {
    edit_buffer* next_buffer = nullptr;
    text_line* first_line = nullptr;
    text_line* last_line = nullptr;
    text_line* cur_line = nullptr;
    text_line* top_line = nullptr;
    std::array<text_line*, stack_slots> undel_stack{};  // oldest first
    text_line* block_anchor = nullptr;
    text_line* block_end = nullptr;
    std::int32_t block_anchor_no = 0;
    int undel_count = 0;
    int cursor_row = 0;  // rows below the window's first text row
    int cursor_col = 0;  // screen column: display column - hscroll
    int cur_index = 0;   // text index of the character under the cursor
    int hscroll = 0;     // display columns scrolled off to the left
    std::int32_t line_count = 1;
    std::array<std::int32_t, stack_slots> pos_stack{};  // line numbers, oldest first
    int pos_count = 1;
    std::int32_t cur_line_no = 1;
    std::string file_name;
    bool modified = false;
    bool pristine = true;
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
};

// The largest room a line can have (capacity is 16 bits, a multiple of 8).
inline constexpr int max_capacity = 65528;

// Rooms go in steps of 8: the smallest multiple of 8 above n. A node made for
// a text of L characters (newline included) gets rounded_room(L + 1); a line
// shrinks to rounded_room(L) after a deletion; a join of L1 and L2 gets
// rounded_room(L1 + L2).
inline int rounded_room(int n) { return 8 * (n / 8 + 1); }

inline std::uint16_t capacity_for(std::size_t length) {
    return static_cast<std::uint16_t>(rounded_room(static_cast<int>(length) + 1));
}

class line_pool;

// A line made in a pool of its own and not yet counted by any budget (a file
// read on several threads); null when memory is exhausted.
text_line* make_line(line_pool& pool, const char* text, std::size_t length,
                     std::uint16_t capacity);

// Line nodes and their text rooms come from the editor's memory budget.
// Each returns null / false when the budget cannot cover it.
text_line* new_line(editor& ed, const char* text, std::size_t length, std::uint16_t capacity);
// Gives the line a text room of new_capacity, keeping its text.
bool resize_line(editor& ed, text_line* line, std::uint16_t new_capacity);
void free_line(editor& ed, text_line* line);
// Frees a detached chain, following next_line from head.
void release_chain(editor& ed, text_line* head);
// Budget bytes a line with this capacity costs.
std::size_t line_cost(std::uint16_t capacity);

// Length of a line's text including its newline.
int line_length(const text_line* line);
// Index of the newline: the end-of-line position.
inline int end_index(const text_line* line) { return line_length(line) - 1; }

// The name of a buffer that has no file yet: saving it asks for one.
inline constexpr const char* unnamed_buffer = "NEWFILE";

int open_buffer(editor& ed, const std::string& name);
void free_buffer(editor& ed, edit_buffer* buffer);
void destroy_buffer(editor& ed, edit_buffer* buffer);

}  // namespace mivo
