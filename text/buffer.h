// Buffers and lines.
//
// A buffer is a numbered sequence of lines (counted from 1) plus everything
// that belongs to that text and survives switching to another buffer:
//
//   line 1 ........ line_count()
//   [text|end] [text|end] ... [text|end]     each line: its bytes (any byte,
//      ^ a mark      ^ a mark                 any length) and its end: LF,
//                                             CR LF, or none (a last line only)
//
// The lines themselves are the store's own (text/line_table.h): nothing
// outside text/ writes a line's bytes, its end, the count of lines or the
// flags below; the primitives (text/change.h) are the only way to change
// them, and everything else reads them here.
//
// A mark is a place that points into the buffer from outside: a line number
// and, where it has one, an index into the line. Every mark is registered on
// its buffer, and the primitives keep each registered mark right through
// every change, so that whatever points into a buffer (each window's view,
// the view the buffer was last shown with, the block's ends) never names a
// line that is gone or a wrong place.
//
// Lines outside any buffer (a register's copy, a deleted line kept for
// undelete, a paste on its way in) are a line_run: counted against the
// memory budget like a buffer's, given back when the run goes.
//
// Buffers form one singly linked list, the store's buffer_list
// (text/store.h), in the order they were inserted.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/history.h"
#include "text/line_end.h"
#include "text/line_table.h"
#include "text/units.h"
#include "text/view.h"

namespace mivo {

class change_listener;
struct text_store;
struct store_access;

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

// A place a change must keep right: a line number (counted from 1) and,
// where kept, an index into the line.
struct mark_ref {
    std::int32_t* no;
    text_index* index = nullptr;
};

// What a floor above keeps with each buffer (the record of its file): the
// buffer owns it and destroys it with itself.
class buffer_attachment {
public:
    virtual ~buffer_attachment() = default;
};

// Lines outside any buffer, in order, counted against the store's budget
// until the run goes (or its lines go into a buffer: change::link_lines).
class line_run {
public:
    line_run() = default;
    explicit line_run(text_store& store);
    ~line_run();
    line_run(line_run&& other) noexcept;
    line_run& operator=(line_run&& other) noexcept;

    bool empty() const { return lines_.empty(); }
    std::int32_t count() const { return lines_.size(); }
    std::string_view text(std::int32_t i) const { return lines_.text(i); }  // from 0
    line_end end(std::int32_t i) const { return lines_.end(i); }
    // Adds a line at the end; false, and nothing added, when the budget
    // cannot cover it.
    bool append(std::string_view text, line_end end);

private:
    friend struct store_access;
    void release();

    text_store* store_ = nullptr;
    line_table lines_;
};

struct edit_buffer {
public:
    explicit edit_buffer(text_store& store);
    ~edit_buffer();
    edit_buffer(const edit_buffer&) = delete;
    edit_buffer& operator=(const edit_buffer&) = delete;

    // ---- the text ----
    std::int32_t line_count() const { return lines_.size(); }
    // Line no's bytes (1 <= no <= line_count()), its end not included; valid
    // until the buffer next changes.
    std::string_view line(std::int32_t no) const { return lines_.text(no - 1); }
    int length(std::int32_t no) const { return static_cast<int>(line(no).size()); }
    text_index end_at(std::int32_t no) const { return text_index(length(no)); }
    line_end end_of(std::int32_t no) const { return lines_.end(no - 1); }
    // The end a line gets where the text gives it none to take after (a line
    // end made at the end of a last line that had none; the first line of a
    // new buffer).
    line_end new_end() const { return new_end_; }
    // The lines themselves, for a walk along them (line_reader) or over the
    // spans of their bytes (text/text_spans.h).
    const line_table& lines() const { return lines_; }

    // ---- what the store says of the text ----
    // Changed since it was opened or loaded (never cleared: leaving the
    // editor asks about every such buffer).
    bool modified() const { return modified_; }
    // The text differs from what the buffer last loaded from or saved to its
    // file (set by every change the primitives make, cleared by a load and a
    // save); `modified`, which a save leaves set, is what the questions
    // about edits go by.
    bool unsaved() const { return unsaved_; }
    // Still the one empty line it was opened with.
    bool pristine() const { return pristine_; }
    // Changes the primitives made to it (a batch run sees whether its text moved).
    std::uint64_t changes() const { return changes_; }
    edit_buffer* next() const { return next_; }
    const history& hist() const { return hist_; }
    // Unique among the buffers of its store, also those long gone (an
    // address may be taken again by a later buffer).
    std::uint64_t id() const { return id_; }

    // ---- kept with the buffer by the commands ----
    std::int32_t block_anchor_no = 0;  // 0: no anchor
    std::int32_t block_end_no = 0;     // 0: no end yet
    bool block_on = false;
    std::array<std::int32_t, stack_slots> pos_stack{};  // line numbers, oldest first
    int pos_count = 1;
    text_view last_view;  // where the buffer was last shown
    std::unique_ptr<buffer_attachment> attachment;

private:
    friend struct store_access;

    line_table lines_;
    edit_buffer* next_ = nullptr;
    std::uint64_t id_ = 0;
    line_end new_end_ = line_end::lf;
    bool modified_ = false;
    bool unsaved_ = false;
    bool pristine_ = true;
    bool reading_file_ = false;
    std::uint64_t changes_ = 0;
    history hist_;
    std::vector<line_run> deleted_;             // undelete's lines, oldest first
    std::vector<change_listener*> listeners_;  // told of every change (text/change_listener.h)
    std::vector<mark_ref> marks_;              // every place the primitives keep right
};

// Registers a mark on b / takes it off again (by its line number's address).
void add_mark(edit_buffer& b, mark_ref mark);
void remove_mark(edit_buffer& b, const std::int32_t* no);
// Every listener is told of each change in the order they were added.
void add_listener(edit_buffer& b, change_listener* listener);
void remove_listener(edit_buffer& b, const change_listener* listener);
bool has_listener(const edit_buffer& b, const change_listener* listener);

// The buffer counts as changed (modified), unless a file is being read into
// it. The primitives do it for every change they make (and then clear
// pristine); commands call it themselves only where an action counts as a
// change without changing the text (a rename, a refused keystroke).
void count_as_changed(edit_buffer& b);
// A keystroke that changed nothing still ends the buffer's first, empty state.
void leave_pristine(edit_buffer& b);
// The buffer holds work that is on no disk (a rename: the text is not under
// its new name yet).
void count_as_unsaved(edit_buffer& b);
// The buffer's text came from where it cannot be read again (standard
// input): it counts as changed and unsaved, so that nothing lets it go unasked.
void take_as_new_text(edit_buffer& b);
// The buffer now holds its file as loaded (or saved): no change, nothing
// unsaved, no history.
void take_as_loaded(text_store& store, edit_buffer& b);
// The text now is what its file holds (a save): nothing unsaved.
void take_as_saved(edit_buffer& b);
// The end new lines get where the text gives none (new_end()).
void set_new_end(edit_buffer& b, line_end end);
// The same for a buffer still pristine, whose one empty line ends so too
// (nothing was typed yet: no change).
void begin_with_end(edit_buffer& b, line_end end);
// A pristine buffer takes an empty file as its text: its one line has no
// end, so that saving writes nothing (no change: the text is the file's).
void take_empty_file(edit_buffer& b);

// While it lives, the lines that go into b are a file read in, not an edit:
// b's modified flag stays as it was (pristine goes, as with any change).
class file_reading {
public:
    explicit file_reading(edit_buffer& b);
    ~file_reading();
    file_reading(const file_reading&) = delete;
    file_reading& operator=(const file_reading&) = delete;

private:
    edit_buffer& b_;
};

// ---- the undelete stack: lines deleted one by one, newest last ----
// Keeps the deleted line (at most stack_limit; a full stack lets its oldest go).
void push_deleted(edit_buffer& b, line_run&& line);
// The newest deleted line, taken off the stack (empty when there is none).
line_run pop_deleted(edit_buffer& b);
int deleted_count(const edit_buffer& b);

// ---- what lines cost the memory budget ----
// A line node as the budget has always counted it (a 64-bit machine's two
// links, a text pointer and a room size), whatever the store's form.
inline constexpr std::size_t line_node_cost = 32;
// Budget bytes a line with this room costs.
inline std::size_t line_cost(std::size_t capacity) { return line_node_cost + capacity + 1; }
// Budget bytes a buffer's own record costs, its lines and history apart.
std::size_t buffer_cost();
// What the buffer's lines cost the budget.
std::size_t lines_cost(const line_table& lines);

// The name of a buffer that has no file yet: saving it asks for one.
inline constexpr const char* unnamed_buffer = "NEWFILE";

// A new buffer of one empty line (its end the given one), put in the list
// after `after` (at its end when null), its view on that line; null, and
// nothing changed, when the budget cannot cover it.
edit_buffer* add_buffer(text_store& store, edit_buffer* after, line_end new_end = line_end::lf);
// Takes the buffer out of the list and destroys it; returns the buffer
// before it (the new first one when it was the first, null when none is left).
edit_buffer* remove_buffer(text_store& store, edit_buffer* buffer);
// Frees the buffer, its lines and its history (it must be out of the list).
void destroy_buffer(text_store& store, edit_buffer* buffer);

// Copies of lines first .. first + count - 1 of b (lines read from a file
// share their bytes with the buffer); fewer when the budget runs out.
line_run copy_lines(text_store& store, const edit_buffer& b, std::int32_t first, std::int32_t count);
// A copy of a run (the same sharing; fewer lines when the budget runs out).
line_run copy_run(text_store& store, const line_run& run);

}  // namespace mivo
