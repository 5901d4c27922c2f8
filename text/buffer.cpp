#include "text/buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/directory.h"
#include "text/store.h"

namespace mivo {

std::size_t line_cost(std::uint16_t capacity) { return sizeof(text_line) + capacity + 1u; }

std::size_t buffer_cost() { return sizeof(edit_buffer); }

text_line* make_line(line_pool& pool, const char* text, std::size_t length,
                     std::uint16_t capacity) {
    text_line* line = pool.take_node();
    char* room = line ? pool.take_room(capacity) : nullptr;
    if (!room) {
        if (line) pool.give_node(line);
        return nullptr;
    }
    std::memcpy(room, text, length);
    room[length] = '\0';
    line->text = room;
    line->capacity = capacity;
    return line;
}

text_line* new_line(text_store& store, const char* text, std::size_t length, std::uint16_t capacity) {
    if (!store.budget.take(line_cost(capacity))) return nullptr;
    text_line* line = make_line(store.pool, text, length, capacity);
    if (!line) store.budget.give(line_cost(capacity));
    return line;
}

bool resize_line(text_store& store, text_line* line, std::uint16_t new_capacity) {
    const bool grows = new_capacity > line->capacity;
    if (grows && !store.budget.take(static_cast<std::size_t>(new_capacity - line->capacity)))
        return false;
    char* room = store.pool.take_room(new_capacity);
    if (!room) {
        if (grows) store.budget.give(new_capacity - line->capacity);
        return false;
    }
    const std::size_t keep = std::strlen(line->text);
    std::memcpy(room, line->text, keep < new_capacity ? keep + 1 : new_capacity);
    room[new_capacity] = '\0';
    if (new_capacity < line->capacity) store.budget.give(line->capacity - new_capacity);
    store.pool.give_room(line->text, line->capacity);
    line->text = room;
    line->capacity = new_capacity;
    return true;
}

void free_line(text_store& store, text_line* line) {
    if (!line || store.pool.closing()) return;
    store.budget.give(line_cost(line->capacity));
    store.pool.give_room(line->text, line->capacity);
    store.pool.give_node(line);
}

void release_chain(text_store& store, text_line* head) {
    if (store.pool.closing()) return;
    while (head) {
        text_line* next = head->next_line;
        free_line(store, head);
        head = next;
    }
}

int line_length(const text_line* line) { return static_cast<int>(std::strlen(line->text)); }

edit_buffer::edit_buffer() {
    add_mark(*this, {&block_anchor, &block_anchor_no});
    add_mark(*this, {&block_end});
}

edit_buffer::~edit_buffer() { last_view.leave(); }

void add_mark(edit_buffer& b, mark_ref mark) { b.marks.push_back(mark); }

void remove_mark(edit_buffer& b, text_line* const* line) {
    std::erase_if(b.marks, [line](const mark_ref& m) { return m.line == line; });
}

std::int32_t number_of(const edit_buffer& b, const text_line* line) {
    for (const mark_ref& m : b.marks)
        if (m.no && *m.line == line) return *m.no;
    std::int32_t no = 1;
    for (const text_line* p = b.first_line; p != line; p = p->next_line) ++no;
    return no;
}

text_line* find_line(const edit_buffer& b, std::int32_t n) {
    struct start {
        text_line* line;
        std::int32_t no;
    };
    start from{b.first_line, 1};
    const auto nearer = [&](text_line* line, std::int32_t no) {
        if (line && std::abs(no - n) < std::abs(from.no - n)) from = {line, no};
    };
    nearer(b.last_line, b.line_count);
    for (const mark_ref& m : b.marks)
        if (m.no) nearer(*m.line, *m.no);
    text_line* line = from.line;
    for (std::int32_t i = from.no; i < n; ++i) line = line->next_line;
    for (std::int32_t i = from.no; i > n; --i) line = line->prev_line;
    return line;
}

void count_as_changed(edit_buffer& b) {
    if (!b.reading_file) b.modified = true;
}

void take_as_new_text(edit_buffer& b) {
    count_as_changed(b);
    b.unsaved = true;
}

void take_as_loaded(text_store& store, edit_buffer& b) {
    clear_history(store, b);
    b.modified = false;
    b.unsaved = false;
}

void set_file_name(edit_buffer& buffer, const std::string& name) {
    buffer.file_name = name;
    buffer.file_path = absolute_path(name);
}

edit_buffer* add_buffer(text_store& store, const std::string& name, edit_buffer* after) {
    text_line* line = new_line(store, "\n", 1, 8);
    edit_buffer* buffer = nullptr;
    if (line && store.budget.take(buffer_cost())) {
        buffer = new (std::nothrow) edit_buffer;
        if (!buffer) store.budget.give(buffer_cost());
    }
    if (!buffer) {
        free_line(store, line);
        return nullptr;
    }
    buffer->first_line = buffer->last_line = line;
    buffer->last_view.show(*buffer, {line, line});
    buffer->pos_stack[0] = 1;
    set_file_name(*buffer, name);
    edit_buffer** link = &store.buffer_list;
    if (after) link = &after->next_buffer;
    else
        while (*link) link = &(*link)->next_buffer;
    buffer->next_buffer = *link;
    *link = buffer;
    return buffer;
}

void destroy_buffer(text_store& store, edit_buffer* buffer) {
    clear_history(store, *buffer);
    if (!store.pool.closing()) {
        for (int i = 0; i < buffer->undel_count; ++i) free_line(store, buffer->undel_stack[i]);
        for (text_line* line = buffer->first_line; line;) {
            text_line* next = line->next_line;
            free_line(store, line);
            line = next;
        }
    }
    delete buffer;
    store.budget.give(buffer_cost());
}

edit_buffer* remove_buffer(text_store& store, edit_buffer* buffer) {
    edit_buffer* before = nullptr;
    if (store.buffer_list == buffer) {
        store.buffer_list = buffer->next_buffer;
        before = store.buffer_list;
    } else {
        before = store.buffer_list;
        while (before->next_buffer != buffer) before = before->next_buffer;
        before->next_buffer = buffer->next_buffer;
    }
    destroy_buffer(store, buffer);
    return before;
}

}  // namespace mivo
