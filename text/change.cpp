#include "text/change.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "text/buffer.h"
#include "text/change_listener.h"
#include "text/history.h"

namespace mivo {

namespace {

// One place that points into a buffer: a line, and where it has them, the
// line's number and an index into it.
struct reference {
    text_line** line;
    std::int32_t* no = nullptr;
    int* index = nullptr;
};

// Every reference into b that a change must keep right.
class references {
public:
    references(editor& ed, edit_buffer& b) {
        add({&b.cur_line, &b.cur_line_no, &b.cur_index});
        add({&b.top_line});
        add({&b.block_end});
        if (b.block_anchor) add({&b.block_anchor, &b.block_anchor_no});
        for (edit_window& w : ed.windows)
            if (w.win_buffer == &b && w.win_line) add({&w.win_line, &w.win_line_no, &w.win_index});
    }

    reference* begin() { return refs_.data(); }
    reference* end() { return refs_.data() + count_; }

    // Numbers of lines after line `no` move by delta.
    void shift_numbers_after(std::int32_t no, int delta) {
        for (reference& r : *this)
            if (r.no && *r.line && *r.no > no) *r.no += delta;
    }

private:
    void add(reference r) { refs_[count_++] = r; }

    std::array<reference, 6> refs_{};
    int count_ = 0;
};

void clamp_index(reference& r) {
    if (r.index) *r.index = std::clamp(*r.index, 0, end_index(*r.line));
}

// The room a text of `length` characters in a room of `capacity` needs when
// `count` characters are inserted one by one: each insertion into a full
// room grows it by 8.
int room_after_inserts(int capacity, int length, int count) {
    for (; count > 0; ++length, --count)
        if (capacity <= length + 1) capacity += 8;
    return capacity;
}

// The number of a line of b, found from the cursor's line or the first.
void tell(edit_buffer& b, const change_op& made) {
    if (b.listener) b.listener->changed(b, made);
}

std::int32_t number_of(const edit_buffer& b, const text_line* line) {
    if (line == b.cur_line) return b.cur_line_no;
    std::int32_t no = 1;
    for (const text_line* p = b.first_line; p != line; p = p->next_line) ++no;
    return no;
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

change_result replace_chars(editor& ed, edit_buffer& b, text_line* line, int at, int remove,
                            std::string_view text) {
    return replace_chars(ed, b, {line, number_of(b, line)}, at, remove, text);
}

change_result replace_chars(editor& ed, edit_buffer& b, line_at where, int at, int remove,
                            std::string_view text) {
    text_line* line = where.line;
    const int length = line_length(line);
    const int count = static_cast<int>(text.size());
    assert(at >= 0 && remove >= 0 && at + remove < length);
    if (count > remove) {
        const int room = room_after_inserts(line->capacity, length, count - remove);
        if (room > max_capacity) return change_result::too_long;
        if (room != line->capacity && !resize_line(ed, line, static_cast<std::uint16_t>(room)))
            return change_result::no_memory;
    }
    record_chars(ed, b, where.no, at, {line->text + at, static_cast<std::size_t>(remove)}, count);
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
        !resize_line(ed, line, static_cast<std::uint16_t>(fitting)))
        result = change_result::kept_larger_room;
    for (reference& r : references(ed, b)) {
        if (*r.line != line || !r.index || *r.index <= at) continue;
        *r.index = *r.index < at + remove ? at : *r.index + count - remove;
        clamp_index(r);
    }
    return result;
}

change_result split_line(editor& ed, edit_buffer& b, line_at where, int at) {
    text_line* line = where.line;
    const int length = line_length(line);
    assert(at >= 0 && at < length);
    const std::size_t rest = static_cast<std::size_t>(length - at);
    text_line* node = new_line(ed, line->text + at, rest, capacity_for(rest));
    if (!node) return change_result::no_memory;
    line->text[at] = '\n';
    line->text[at + 1] = '\0';
    node->prev_line = line;
    node->next_line = line->next_line;
    (line->next_line ? line->next_line->prev_line : b.last_line) = node;
    line->next_line = node;
    ++b.line_count;
    record_split(ed, b, where.no, at);
    tell(b, {op_kind::split, where.no, at, 0, {}});
    references refs(ed, b);
    refs.shift_numbers_after(where.no, +1);
    // What stood after the split point goes with its characters.
    for (reference& r : refs) {
        if (*r.line != line || !r.index || *r.index <= at) continue;
        *r.line = node;
        *r.no = where.no + 1;
        *r.index -= at;
        clamp_index(r);
    }
    return change_result::done;
}

change_result join_next(editor& ed, edit_buffer& b, line_at where, int room_for) {
    text_line* line = where.line;
    text_line* next = line->next_line;
    if (!next) return change_result::done;
    const int l1 = line_length(line);
    const int l2 = line_length(next);
    const int joined = room_after_inserts(rounded_room(l1 + l2), l1 - 1 + l2, room_for);
    if (joined > max_capacity) return change_result::too_long;
    if (joined != line->capacity && !resize_line(ed, line, static_cast<std::uint16_t>(joined)))
        return change_result::no_memory;
    const int offset = l1 - 1;
    std::memcpy(line->text + offset, next->text, static_cast<std::size_t>(l2 + 1));
    line->next_line = next->next_line;
    (next->next_line ? next->next_line->prev_line : b.last_line) = line;
    --b.line_count;
    record_join(ed, b, where.no, offset);
    tell(b, {op_kind::join, where.no, 0, 0, {}});
    references refs(ed, b);
    for (reference& r : refs) {
        if (*r.line != next) continue;
        *r.line = line;
        if (r.no) *r.no = where.no + 1;  // shifted with the lines after it below
        if (r.index) *r.index += offset;
        clamp_index(r);
    }
    refs.shift_numbers_after(where.no, -1);
    free_line(ed, next);
    return change_result::done;
}

void link_lines(editor& ed, edit_buffer& b, line_at before, line_chain chain) {
    if (chain.count == 0) return;
    text_line* above = before.line ? before.line->prev_line : b.last_line;
    chain.first->prev_line = above;
    chain.last->next_line = before.line;
    (above ? above->next_line : b.first_line) = chain.first;
    (before.line ? before.line->prev_line : b.last_line) = chain.last;
    b.line_count += chain.count;
    record_link(ed, b, before.no, chain.count);
    if (b.listener) tell(b, {op_kind::link, before.no, 0, chain.count, line_texts(chain.first, chain.count)});
    references(ed, b).shift_numbers_after(before.no - 1, chain.count);
}

line_chain unlink_lines(editor& ed, edit_buffer& b, line_at first, std::int32_t count) {
    assert(count >= 1 && count < b.line_count);
    text_line* last = first.line;
    for (std::int32_t i = 1; i < count; ++i) last = last->next_line;
    text_line* above = first.line->prev_line;
    text_line* below = last->next_line;
    (above ? above->next_line : b.first_line) = below;
    (below ? below->prev_line : b.last_line) = above;
    b.line_count -= count;
    const line_at heir = below ? line_at{below, first.no} : line_at{above, first.no - 1};
    references refs(ed, b);
    std::array<bool, 6> gone{};
    int k = 0;
    for (reference& r : refs) {
        for (const text_line* p = first.line; p && !gone[k]; p = p == last ? nullptr : p->next_line)
            gone[k] = *r.line == p;
        ++k;
    }
    refs.shift_numbers_after(first.no + count - 1, -count);
    k = 0;
    for (reference& r : refs) {
        if (!gone[k++]) continue;
        *r.line = heir.line;
        if (r.no) *r.no = heir.no;
        clamp_index(r);
    }
    first.line->prev_line = nullptr;
    last->next_line = nullptr;
    const line_chain taken{first.line, last, count};
    record_unlink(ed, b, first.no, taken);
    tell(b, {op_kind::unlink, first.no, 0, count, {}});
    return taken;
}

bool replace_only_line(editor& ed, edit_buffer& b) {
    text_line* fresh = new_line(ed, "\n", 1, 8);
    if (!fresh) return false;
    link_lines(ed, b, {nullptr, 2}, {fresh, fresh, 1});
    const line_chain old = unlink_lines(ed, b, {b.first_line, 1}, 1);
    free_line(ed, old.first);
    return true;
}

}  // namespace change
}  // namespace mivo
