/*
 * Makes, links and destroys the text buffers of a store, and manages the line runs that hold lines
 * outside a buffer. Buffers form a singly linked list that starts at the store's buffer_list;
 * add_buffer links one in, and remove_buffer unlinks it before destroy_buffer tells its listeners
 * and frees it. Memory is accounted for in the store's budget, so whatever frees lines gives back
 * their cost, except line costs while the pool is closing. The small functions between keep a
 * buffer's flags, marks, listeners and stack of deleted lines, reaching its private state through
 * store_access.
 */
#include "text/buffer.h"

#include <cstring>
#include <new>

#include "text/change_listener.h"
#include "text/store.h"
#include "text/store_access.h"

namespace mivo {

std::size_t buffer_cost() { return sizeof(edit_buffer); }

// A loaded entry has no room to ask, so it counts with the capacity that append would give a room
// for text of its length; an owned line counts with its room's real capacity.
std::size_t lines_cost(const line_table& lines) {
    std::size_t cost = 0;
    for (const line_chunk& c : lines.chunks())
        for (const line_entry& e : c.entries)
            cost += line_cost(e.is_loaded() ? loaded_capacity(e.loaded_length()) : e.room()->capacity);
    return cost;
}

// ---- line runs ----

line_run::line_run(text_store& store) : store_(&store), lines_(store.pool) {}

line_run::~line_run() { release(); }

// The source keeps its store_, so its destructor still calls release; the cost is given back once
// only because the lines have moved out of it.
line_run::line_run(line_run&& other) noexcept : store_(other.store_), lines_(std::move(other.lines_)) {}

line_run& line_run::operator=(line_run&& other) noexcept {
    if (this == &other) return *this;
    // The old lines go first, while store_ still names the store whose budget they count against.
    release();
    store_ = other.store_;
    lines_ = std::move(other.lines_);
    return *this;
}

// The cost is read from the entries, so it must be given back before the table is replaced. A run
// without a store, as pop_deleted returns for an empty stack, gives nothing.
void line_run::release() {
    if (store_ && !lines_.empty() && !store_->pool.closing()) store_->budget.give(lines_cost(lines_));
    lines_ = line_table(store_ ? &store_->pool : nullptr);
}

// On failure the run stays as it was; on success the table owns the new room.
bool line_run::append(std::string_view text, line_end end) {
    line_room* room = store_access::new_room(*store_, text, loaded_capacity(text.size()), end);
    if (!room) return false;
    lines_.insert(lines_.size(), line_entry::owned(room));
    return true;
}

// ---- buffers ----

edit_buffer::edit_buffer(text_store& store) : lines_(store.pool) {
    // These marks hold the addresses of the buffer's own members, so a buffer must stay where it
    // was made.
    add_mark(*this, {&block_anchor_no});
    add_mark(*this, {&block_end_no});
}

edit_buffer::~edit_buffer() { last_view.leave(); }

void add_mark(edit_buffer& b, mark_ref mark) { store_access::marks(b).push_back(mark); }

void remove_mark(edit_buffer& b, const std::int32_t* no) {
    std::erase_if(store_access::marks(b), [no](const mark_ref& m) { return m.no == no; });
}

// Adding a listener twice has no effect, so it is told of a change once and one removal is enough.
void add_listener(edit_buffer& b, change_listener* listener) {
    if (!has_listener(b, listener)) store_access::listeners(b).push_back(listener);
}

void remove_listener(edit_buffer& b, const change_listener* listener) {
    std::erase(store_access::listeners(b), listener);
}

bool has_listener(const edit_buffer& b, const change_listener* listener) {
    const auto& all = store_access::listeners(b);
    return std::find(all.begin(), all.end(), listener) != all.end();
}

// While a file_reading guard lives, text going in does not count as a modification.
void count_as_changed(edit_buffer& b) {
    if (!store_access::reading_file(b)) store_access::modified(b) = true;
}

void leave_pristine(edit_buffer& b) { store_access::pristine(b) = false; }

void count_as_unsaved(edit_buffer& b) { store_access::unsaved(b) = true; }

void take_as_new_text(edit_buffer& b) {
    count_as_changed(b);
    store_access::unsaved(b) = true;
}

void take_as_loaded(text_store& store, edit_buffer& b) {
    clear_history(store, b);
    store_access::modified(b) = false;
    store_access::unsaved(b) = false;
}

// Only unsaved is cleared: a buffer changed and then saved still counts as modified, unlike after
// take_as_loaded.
void take_as_saved(edit_buffer& b) { store_access::unsaved(b) = false; }

void set_new_end(edit_buffer& b, line_end end) { store_access::new_end(b) = end == line_end::none ? line_end::lf : end; }

// Only a pristine buffer has its first line's end changed too. A loaded entry is a value and is
// replaced in the table, while an owned line is changed through its room.
void begin_with_end(edit_buffer& b, line_end end) {
    set_new_end(b, end);
    if (!b.pristine()) return;
    line_table& lines = store_access::lines(b);
    const line_entry e = lines.entry(0);
    if (e.is_loaded())
        lines.set(0, line_entry::loaded(e.offset(), e.loaded_length(), b.new_end()));
    else
        e.room()->end = b.new_end();
}

// The first line loses its end but new_end stays, so lines made later still get one.
void take_empty_file(edit_buffer& b) {
    if (!b.pristine()) return;
    line_table& lines = store_access::lines(b);
    const line_entry e = lines.entry(0);
    if (e.is_loaded())
        lines.set(0, line_entry::loaded(e.offset(), e.loaded_length(), line_end::none));
    else
        e.room()->end = line_end::none;
}

// Use one guard at a time on a buffer: the end of an inner one would clear the flag for the outer.
file_reading::file_reading(edit_buffer& b) : b_(b) { store_access::reading_file(b_) = true; }

file_reading::~file_reading() { store_access::reading_file(b_) = false; }

// At stack_limit the oldest run is dropped from the front, and its cost goes back to the budget as
// it is released.
void push_deleted(edit_buffer& b, line_run&& line) {
    std::vector<line_run>& stack = store_access::deleted(b);
    if (static_cast<int>(stack.size()) >= stack_limit) stack.erase(stack.begin());
    stack.push_back(std::move(line));
}

line_run pop_deleted(edit_buffer& b) {
    std::vector<line_run>& stack = store_access::deleted(b);
    if (stack.empty()) return {};
    line_run line = std::move(stack.back());
    stack.pop_back();
    return line;
}

int deleted_count(const edit_buffer& b) { return static_cast<int>(store_access::deleted(b).size()); }

edit_buffer* add_buffer(text_store& store, edit_buffer* after, line_end new_end) {
    line_room* room = store_access::new_room(store, {}, 8, new_end);
    edit_buffer* buffer = nullptr;
    if (room && store.budget.take(buffer_cost())) {
        buffer = new (std::nothrow) edit_buffer(store);
        if (!buffer) store.budget.give(buffer_cost());
    }
    if (!buffer) {
        store_access::free_room(store, room);
        return nullptr;
    }
    set_new_end(*buffer, new_end);
    store_access::id(*buffer) = ++store.buffers_made;
    store_access::lines(*buffer).insert(0, line_entry::owned(room));
    buffer->last_view.show(*buffer, {});
    buffer->pos_stack[0] = 1;
    // Following the address of the link makes an empty list no special case. With A -> C and after
    // = A, link is A's next: the new buffer takes C as its next, then A points to the new buffer.
    edit_buffer** link = &store.buffer_list;
    if (after) link = &store_access::next(*after);
    else
        while (*link) link = &store_access::next(**link);
    store_access::next(*buffer) = *link;
    *link = buffer;
    return buffer;
}

void destroy_buffer(text_store& store, edit_buffer* buffer) {
    // A listener may take itself off while it is told.
    for (const std::vector<change_listener*> listeners = store_access::listeners(*buffer);
         change_listener* listener : listeners)
        listener->buffer_gone(*buffer);
    store_access::listeners(*buffer).clear();
    clear_history(store, *buffer);
    store_access::deleted(*buffer).clear();
    // History and deleted runs are cleared separately above; this covers the buffer's own lines
    // and must come before the delete, which takes the table away.
    if (!store.pool.closing()) store.budget.give(lines_cost(store_access::lines(*buffer)));
    delete buffer;
    store.budget.give(buffer_cost());
}

// Returns the buffer before the removed one, or the new head if the first was removed, which is
// null when none is left. The buffer must be in the list, or the walk runs off its end.
edit_buffer* remove_buffer(text_store& store, edit_buffer* buffer) {
    edit_buffer* before = nullptr;
    if (store.buffer_list == buffer) {
        store.buffer_list = buffer->next();
        before = store.buffer_list;
    } else {
        before = store.buffer_list;
        while (before->next() != buffer) before = before->next();
        store_access::next(*before) = buffer->next();
    }
    destroy_buffer(store, buffer);
    return before;
}

// Line numbers start at 1 and table indexes at 0: first = 3, count = 2 copies indexes 2 and 3.
line_run copy_lines(text_store& store, const edit_buffer& b, std::int32_t first, std::int32_t count) {
    return store_access::copy(store, b.lines(), first - 1, count);
}

line_run copy_run(text_store& store, const line_run& run) {
    return store_access::copy(store, store_access::lines(run), 0, run.count());
}

}  // namespace mivo
