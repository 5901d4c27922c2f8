#include "text/buffer.h"

#include <cstring>
#include <new>

#include "editor/editor.h"
#include "core/messages.h"
#include "platform/directory.h"

namespace mivo {

std::size_t line_cost(std::uint16_t capacity) { return sizeof(text_line) + capacity + 1u; }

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

text_line* new_line(editor& ed, const char* text, std::size_t length, std::uint16_t capacity) {
    if (!ed.budget.take(line_cost(capacity))) return nullptr;
    text_line* line = make_line(ed.line_memory, text, length, capacity);
    if (!line) ed.budget.give(line_cost(capacity));
    return line;
}

bool resize_line(editor& ed, text_line* line, std::uint16_t new_capacity) {
    const bool grows = new_capacity > line->capacity;
    if (grows && !ed.budget.take(static_cast<std::size_t>(new_capacity - line->capacity)))
        return false;
    char* room = ed.line_memory.take_room(new_capacity);
    if (!room) {
        if (grows) ed.budget.give(new_capacity - line->capacity);
        return false;
    }
    const std::size_t keep = std::strlen(line->text);
    std::memcpy(room, line->text, keep < new_capacity ? keep + 1 : new_capacity);
    room[new_capacity] = '\0';
    if (new_capacity < line->capacity) ed.budget.give(line->capacity - new_capacity);
    ed.line_memory.give_room(line->text, line->capacity);
    line->text = room;
    line->capacity = new_capacity;
    return true;
}

void free_line(editor& ed, text_line* line) {
    if (!line || ed.line_memory.closing()) return;
    ed.budget.give(line_cost(line->capacity));
    ed.line_memory.give_room(line->text, line->capacity);
    ed.line_memory.give_node(line);
}

void release_chain(editor& ed, text_line* head) {
    if (ed.line_memory.closing()) return;
    while (head) {
        text_line* next = head->next_line;
        free_line(ed, head);
        head = next;
    }
}

int line_length(const text_line* line) { return static_cast<int>(std::strlen(line->text)); }

namespace {

constexpr std::size_t buffer_cost = sizeof(edit_buffer);

}  // namespace

int open_buffer(editor& ed, const std::string& name) {
    text_line* line = new_line(ed, "\n", 1, 8);
    edit_buffer* buffer = nullptr;
    if (line && ed.budget.take(buffer_cost)) {
        buffer = new (std::nothrow) edit_buffer;
        if (!buffer) ed.budget.give(buffer_cost);
    }
    if (!buffer) {
        free_line(ed, line);
        show_message(ed, msg::no_memory);
        return 0;
    }
    buffer->first_line = buffer->last_line = buffer->cur_line = buffer->top_line = line;
    buffer->pos_stack[0] = 1;
    set_file_name(*buffer, name);
    buffer->lf_only = ed.new_lines_lf;
    if (!ed.buffer_list) {
        ed.buffer_list = buffer;
    } else {
        buffer->next_buffer = ed.cur_buffer->next_buffer;
        ed.cur_buffer->next_buffer = buffer;
    }
    ed.cur_buffer = buffer;
    return 1;
}

void set_file_name(edit_buffer& buffer, const std::string& name) {
    buffer.file_name = name;
    buffer.file_path = absolute_path(name);
}

void destroy_buffer(editor& ed, edit_buffer* buffer) {
    clear_history(ed, *buffer);
    if (!ed.line_memory.closing()) {
        for (int i = 0; i < buffer->undel_count; ++i) free_line(ed, buffer->undel_stack[i]);
        for (text_line* line = buffer->first_line; line;) {
            text_line* next = line->next_line;
            free_line(ed, line);
            line = next;
        }
    }
    delete buffer;
    ed.budget.give(buffer_cost);
}

void free_buffer(editor& ed, edit_buffer* buffer) {
    show_message(ed, msg::removing_buffer);
    if (ed.buffer_list == buffer) {
        ed.buffer_list = buffer->next_buffer;
        ed.cur_buffer = ed.buffer_list;
    } else {
        edit_buffer* before = ed.buffer_list;
        while (before->next_buffer != buffer) before = before->next_buffer;
        before->next_buffer = buffer->next_buffer;
        ed.cur_buffer = before;
    }
    destroy_buffer(ed, buffer);
    // No record may keep the removed buffer: the other window of a split
    // shows the new current buffer where its cursor is, and a record not in
    // use forgets its line.
    for (edit_window& w : ed.windows) {
        if (w.win_buffer != buffer) continue;
        w.win_buffer = ed.cur_buffer;
        w.win_line = nullptr;
        if (ed.split_mode && &w == &ed.other_window() && ed.cur_buffer) {
            w.win_line = ed.cur_buffer->cur_line;
            w.win_row = ed.cur_buffer->cursor_row;
            w.win_index = ed.cur_buffer->cur_index;
            w.win_line_no = ed.cur_buffer->cur_line_no;
        }
    }
    show_message(ed, msg::buffer_removed);
}

}  // namespace mivo
