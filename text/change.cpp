#include "text/change.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#include "text/buffer.h"
#include "text/change_listener.h"
#include "text/history.h"

namespace mivo {

namespace {

// Numbers of the marks on lines after line `no` move by delta.
void shift_numbers_after(edit_buffer& b, std::int32_t no, int delta) {
    for (mark_ref& m : b.marks)
        if (m.no && *m.line && *m.no > no) *m.no += delta;
}

void clamp_index(mark_ref& r) {
    if (r.index) *r.index = std::clamp(*r.index, text_index(0), end_at(*r.line));
}

// The room a text of `length` characters in a room of `capacity` needs when
// `count` characters are inserted one by one: each insertion into a full
// room grows it by 8.
int room_after_inserts(int capacity, int length, int count) {
    for (; count > 0; ++length, --count)
        if (capacity <= length + 1) capacity += 8;
    return capacity;
}

// Every change counts the buffer as changed and is told to its listener.
void tell(edit_buffer& b, const change_op& made) {
    count_as_changed(b);
    ++b.changes;
    b.pristine = false;
    b.unsaved = true;
    if (b.listener) b.listener->changed(b, made);
}

}  // namespace

std::string line_texts(const text_line* first, std::int32_t count) {
    std::string texts;
    for (const text_line* line = first; count > 0; line = line->next_line, --count) {
        const auto length = static_cast<std::uint16_t>(line_length(line));
        texts.append(reinterpret_cast<const char*>(&length), 2);
        texts.append(line->text, length);
    }
    return texts;
}

void append_line(line_chain& chain, text_line* line) {
    line->prev_line = chain.last;
    line->next_line = nullptr;
    (chain.last ? chain.last->next_line : chain.first) = line;
    chain.last = line;
    ++chain.count;
}

void append_chain(line_chain& chain, const line_chain& tail) {
    if (!tail.first) return;
    tail.first->prev_line = chain.last;
    (chain.last ? chain.last->next_line : chain.first) = tail.first;
    chain.last = tail.last;
    chain.count += tail.count;
}

namespace change {

change_result replace_chars(text_store& store, edit_buffer& b, text_line* line, text_index at,
                            int remove, std::string_view text) {
    return replace_chars(store, b, {line, number_of(b, line)}, at, remove, text);
}

change_result replace_chars(text_store& store, edit_buffer& b, line_at where, text_index at_index,
                            int remove, std::string_view text) {
    const int at = at_index.value();
    text_line* line = where.line;
    const int length = line_length(line);
    const int count = static_cast<int>(text.size());
    assert(at >= 0 && remove >= 0 && at + remove < length);
    if (remove == 0 && count == 0) return change_result::done;  // nothing to change
    if (count > remove) {
        const int room = room_after_inserts(line->capacity, length, count - remove);
        if (room > max_capacity) return change_result::too_long;
        if (room != line->capacity && !resize_line(store, line, static_cast<std::uint16_t>(room)))
            return change_result::no_memory;
    }
    record_chars(store, b, where.no, at, {line->text + at, static_cast<std::size_t>(remove)}, count);
    char* t = line->text;
    const int shared = std::min(remove, count);
    if (shared > 0) std::memcpy(t + at, text.data(), static_cast<std::size_t>(shared));
    if (count != remove) {
        const auto tail = static_cast<std::size_t>(length - at - remove + 1);  // the NUL too
        std::memmove(t + at + count, t + at + remove, tail);
        if (count > shared)
            std::memcpy(t + at + shared, text.data() + shared, static_cast<std::size_t>(count - shared));
    }
    tell(b, {op_kind::chars, where.no, at, remove, text});
    change_result result = change_result::done;
    const int fitting = rounded_room(length - remove + count);
    if (count < remove && line->capacity > fitting &&
        !resize_line(store, line, static_cast<std::uint16_t>(fitting)))
        result = change_result::kept_larger_room;
    for (mark_ref& r : b.marks) {
        if (*r.line != line || !r.index || r.index->value() <= at) continue;
        *r.index = r.index->value() < at + remove ? text_index(at) : *r.index + (count - remove);
        clamp_index(r);
    }
    return result;
}

change_result split_line(text_store& store, edit_buffer& b, line_at where, text_index at_index) {
    const int at = at_index.value();
    text_line* line = where.line;
    const int length = line_length(line);
    assert(at >= 0 && at < length);
    const std::size_t rest = static_cast<std::size_t>(length - at);
    text_line* node = new_line(store, line->text + at, rest, capacity_for(rest));
    if (!node) return change_result::no_memory;
    line->text[at] = '\n';
    line->text[at + 1] = '\0';
    node->prev_line = line;
    node->next_line = line->next_line;
    (line->next_line ? line->next_line->prev_line : b.last_line) = node;
    line->next_line = node;
    ++b.line_count;
    record_split(store, b, where.no, at);
    tell(b, {op_kind::split, where.no, at, 0, {}});
    shift_numbers_after(b, where.no, +1);
    // What stood after the split point goes with its characters.
    for (mark_ref& r : b.marks) {
        if (*r.line != line || !r.index || r.index->value() <= at) continue;
        *r.line = node;
        *r.no = where.no + 1;
        *r.index -= at;
        clamp_index(r);
    }
    return change_result::done;
}

change_result join_next(text_store& store, edit_buffer& b, line_at where, int room_for) {
    text_line* line = where.line;
    text_line* next = line->next_line;
    if (!next) return change_result::done;
    const int l1 = line_length(line);
    const int l2 = line_length(next);
    const int length = l1 - 1 + l2;
    if (length + 1 > max_capacity) return change_result::too_long;
    const int joined = room_after_inserts(capacity_for(static_cast<std::size_t>(length)), length, room_for);
    if (joined > max_capacity) return change_result::too_long;
    if (joined != line->capacity && !resize_line(store, line, static_cast<std::uint16_t>(joined)))
        return change_result::no_memory;
    const int offset = l1 - 1;
    std::memcpy(line->text + offset, next->text, static_cast<std::size_t>(l2 + 1));
    line->next_line = next->next_line;
    (next->next_line ? next->next_line->prev_line : b.last_line) = line;
    --b.line_count;
    record_join(store, b, where.no, offset);
    tell(b, {op_kind::join, where.no, 0, 0, {}});
    for (mark_ref& r : b.marks) {
        if (*r.line != next) continue;
        *r.line = line;
        if (r.no) *r.no = where.no + 1;  // shifted with the lines after it below
        if (r.index) *r.index += offset;
        clamp_index(r);
    }
    shift_numbers_after(b, where.no, -1);
    free_line(store, next);
    return change_result::done;
}

void link_lines(text_store& store, edit_buffer& b, line_at before, line_chain chain) {
    if (chain.count == 0) return;
    text_line* above = before.line ? before.line->prev_line : b.last_line;
    chain.first->prev_line = above;
    chain.last->next_line = before.line;
    (above ? above->next_line : b.first_line) = chain.first;
    (before.line ? before.line->prev_line : b.last_line) = chain.last;
    b.line_count += chain.count;
    record_link(store, b, before.no, chain.count);
    // The lines' texts are gathered only for a listener.
    tell(b, {op_kind::link, before.no, 0, chain.count,
             b.listener ? line_texts(chain.first, chain.count) : std::string()});
    shift_numbers_after(b, before.no - 1, chain.count);
}

line_chain unlink_lines(text_store& store, edit_buffer& b, line_at first, std::int32_t count) {
    assert(count >= 1 && count < b.line_count);
    text_line* last = first.line;
    for (std::int32_t i = 1; i < count; ++i) last = last->next_line;
    text_line* above = first.line->prev_line;
    text_line* below = last->next_line;
    (above ? above->next_line : b.first_line) = below;
    (below ? below->prev_line : b.last_line) = above;
    b.line_count -= count;
    const line_at heir = below ? line_at{below, first.no} : line_at{above, first.no - 1};
    std::vector<mark_ref*> gone;
    for (mark_ref& r : b.marks)
        for (const text_line* p = first.line; p; p = p == last ? nullptr : p->next_line)
            if (*r.line == p) {
                gone.push_back(&r);
                break;
            }
    shift_numbers_after(b, first.no + count - 1, -count);
    for (mark_ref* r : gone) {
        *r->line = heir.line;
        if (r->no) *r->no = heir.no;
        clamp_index(*r);
    }
    first.line->prev_line = nullptr;
    last->next_line = nullptr;
    const line_chain taken{first.line, last, count};
    record_unlink(store, b, first.no, taken);
    tell(b, {op_kind::unlink, first.no, 0, count, {}});
    return taken;
}

bool replace_only_line(text_store& store, edit_buffer& b) {
    text_line* fresh = new_line(store, "\n", 1, 8);
    if (!fresh) return false;
    link_lines(store, b, {nullptr, 2}, {fresh, fresh, 1});
    const line_chain old = unlink_lines(store, b, {b.first_line, 1}, 1);
    free_line(store, old.first);
    return true;
}

}  // namespace change
}  // namespace mivo
