/*
 * Carries out every change to a buffer's text in a fixed pattern: work out the new size, charge
 * the budget, get a room, and only then write. What can be refused is thus settled before the text
 * is touched, and a charge is taken back when no room is found. After the write the change goes to
 * the undo history and the listeners, and the registered marks are moved to fit. Old bytes needed
 * for undo are recorded before they are overwritten or leave the buffer.
 */
#include "text/change.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#include "text/buffer.h"
#include "text/change_listener.h"
#include "text/history.h"
#include "text/store_access.h"

namespace mivo {

namespace {

using access = store_access;

// Numbers of the marks on lines after line `no` move by delta.
void shift_numbers_after(edit_buffer& b, std::int32_t no, int delta) {
    // An unset block mark has line number 0 and stays so, since `no` is never below 0 here.
    for (mark_ref& m : access::marks(b))
        if (*m.no > no) *m.no += delta;
}

// Marks whose line number is not in the buffer (0 for an unset one) are passed over, because
// end_at reads the line.
void clamp_index(const edit_buffer& b, mark_ref& r) {
    if (r.index && *r.no >= 1 && *r.no <= b.line_count())
        *r.index = std::clamp(*r.index, text_index(0), b.end_at(*r.no));
}

// The room a text of `length` bytes (its newline counted, as the budget's
// rule has it) in a room of `capacity` needs when `count` bytes are inserted
// one by one: each insertion into a full room grows it by 8.
std::size_t room_after_inserts(std::size_t capacity, std::size_t length, std::size_t count) {
    // One byte beyond `length` stays spare. With capacity 16 and length 11, 4 inserts fit; a 5th
    // to a 12th makes the room 24, a 13th makes it 32. The test also keeps the unsigned
    // subtraction from wrapping.
    const std::size_t free_before = capacity > length ? capacity - (length + 1) : 0;  // inserts before the first growth
    if (count <= free_before) return capacity;
    // After that, each 8 inserts past a full room add 8.
    return capacity + 8 * ((count - free_before + 7) / 8);
}

// Every change counts the buffer as changed and is told to its listeners.
void tell(edit_buffer& b, const change_op& made) {
    // Counters and flags are set before the first listener runs, so a listener sees the buffer as
    // already changed. Marks may not be repaired yet: apart from unlink_lines, the primitives move
    // them after this call.
    count_as_changed(b);
    ++access::changes(b);
    access::pristine(b) = false;
    access::unsaved(b) = true;
    for (change_listener* listener : access::listeners(b)) listener->changed(b, made);
}

bool listened(edit_buffer& b) { return !access::listeners(b).empty(); }

// A room that can hold `length` bytes for line i: its own where it is large
// enough, else a fresh one from the pool (the budget counts rooms apart from
// this); null without memory.
line_room* room_to_write(text_store& store, const line_table& lines, std::int32_t i, std::size_t length,
                         std::size_t capacity) {
    // Goes by the bytes really allocated, not by the capacity, which is only what the budget
    // counts; for a long line the two can differ. The line itself is not touched, so a fresh room
    // belongs to the caller until write_line puts it in the table.
    const line_entry e = lines.entry(i);
    if (!e.is_loaded() && e.room()->allocated >= length) return e.room();
    std::size_t bytes = std::max(length, std::min<std::size_t>(capacity, line_pool::pooled_bytes));
    // A long line keeps some slack, so that typing into it does not copy it every few keys.
    if (bytes > line_pool::pooled_bytes) bytes += bytes / 2;
    return store.pool.take_room(std::min<std::size_t>(bytes, UINT32_MAX));
}

// Line i becomes its first `keep` bytes, then `text`, then its bytes from
// `resume` on, in `room` (from room_to_write), with this capacity and end.
void write_line(text_store& store, line_table& lines, std::int32_t i, line_room* room, std::size_t keep,
                std::string_view text, std::size_t resume, std::size_t capacity, line_end end) {
    const line_entry old = lines.entry(i);
    const std::string_view was = lines.text(i);
    const std::size_t tail = was.size() - resume;
    // In place, the tail must move before the new text goes in, or the text could overwrite it;
    // memmove is needed because the two places may overlap. "abcdef" with keep 2, resume 3 and
    // text "XY" first moves "def" to index 4, then becomes "abXYdef". For the same reason `text`
    // must not point into this room.
    if (!old.is_loaded() && room == old.room()) {
        std::memmove(room->text() + keep + text.size(), room->text() + resume, tail);
        if (!text.empty()) std::memcpy(room->text() + keep, text.data(), text.size());
    } else {
        std::memcpy(room->text(), was.data(), keep);
        if (!text.empty()) std::memcpy(room->text() + keep, text.data(), text.size());
        std::memcpy(room->text() + keep + text.size(), was.data() + resume, tail);
        lines.set(i, line_entry::owned(room));
        // The old room goes back only now, because `was` pointed into it while the copies were
        // made. Views of the old line are not valid after this.
        if (!old.is_loaded()) store.pool.give_room(old.room());
    }
    room->length = static_cast<std::uint32_t>(keep + text.size() + tail);
    room->capacity = static_cast<std::uint32_t>(capacity);
    room->end = end;
}

// The budget follows a line's room from `was` to `now`; false (nothing
// taken) when a larger room does not fit.
bool recharge(text_store& store, std::size_t was, std::size_t now) {
    // Calling it again with the two sizes swapped undoes the charge, which is how the callers back
    // out when no room is found.
    if (now > was) return store.budget.take(now - was);
    store.budget.give(was - now);
    return true;
}

}  // namespace

// Each length stands before its text, so the text may hold any byte: "ab" takes 4 + 1 + 2 = 7
// bytes. The length is copied in the machine's own byte order. Fewer lines than asked come back
// when the table ends first.
std::string line_texts(const line_table& lines, std::int32_t from, std::int32_t count) {
    std::string texts;
    for (line_reader r(lines, from); !r.done() && r.index() < from + count; r.next()) {
        const std::string_view text = r.text();
        const auto length = static_cast<std::uint32_t>(text.size());
        texts.append(reinterpret_cast<const char*>(&length), 4);
        texts += static_cast<char>(r.end());
        texts.append(text);
    }
    return texts;
}

namespace change {

change_result replace_chars(text_store& store, edit_buffer& b, std::int32_t no, text_index at_index, int remove,
                            std::string_view text) {
    line_table& lines = access::lines(b);
    const std::int32_t i = no - 1;
    const int at = at_index.value();
    const std::string_view old = lines.text(i);
    const std::size_t length = old.size();
    const std::size_t count = text.size();
    assert(at >= 0 && remove >= 0 && static_cast<std::size_t>(at + remove) <= length);
    // Returns before anything is recorded, so an empty replacement neither marks the buffer as
    // changed nor adds to its history.
    if (remove == 0 && count == 0) return change_result::done;  // nothing to change
    const std::size_t new_length = length - static_cast<std::size_t>(remove) + count;
    if (new_length > longest_line) return change_result::too_long;
    // Only the difference between bytes put in and taken out moves the room: equal counts keep it,
    // a surplus grows it, a deficit can only shrink it. For a line of 10 bytes with capacity 16,
    // replacing 2 bytes by 7 is 5 net inserts, one more than fit, and gives 24.
    const std::size_t capacity = lines.capacity(i);
    std::size_t room = capacity;
    if (count > static_cast<std::size_t>(remove))
        room = room_after_inserts(capacity, length + 1, count - static_cast<std::size_t>(remove));
    else if (count < static_cast<std::size_t>(remove))
        room = std::min(capacity, rounded_room(new_length + 1));
    if (room > UINT32_MAX) return change_result::too_long;
    if (!recharge(store, capacity, room)) return change_result::no_memory;
    line_room* into = room_to_write(store, lines, i, new_length, room);
    if (!into) {
        recharge(store, room, capacity);
        return change_result::no_memory;
    }
    // Must come before write_line: `old` is a view of the bytes about to be overwritten.
    record_chars(store, b, no, at, old.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(remove)),
                 static_cast<int>(count));
    write_line(store, lines, i, into, static_cast<std::size_t>(at), text, static_cast<std::size_t>(at + remove), room,
               lines.end(i));
    tell(b, {op_kind::chars, no, at, remove, text});
    // With at 4, 3 bytes removed and 1 put in, a mark at 4 stays, one at 5 falls back to 4, and
    // one at 7 moves to 5.
    for (mark_ref& r : access::marks(b)) {
        if (*r.no != no || !r.index || r.index->value() <= at) continue;
        *r.index = r.index->value() < at + remove ? text_index(at) : *r.index + static_cast<int>(count - remove);
        clamp_index(b, r);
    }
    return change_result::done;
}

change_result split_line(text_store& store, edit_buffer& b, std::int32_t no, text_index at) {
    const line_end own = b.end_of(no);
    return split_line(store, b, no, at, own == line_end::none ? b.new_end() : own);
}

change_result split_line(text_store& store, edit_buffer& b, std::int32_t no, text_index at_index, line_end first_end) {
    line_table& lines = access::lines(b);
    const std::int32_t i = no - 1;
    const int at = at_index.value();
    const line_entry e = lines.entry(i);
    const std::string_view text = lines.text(i);
    assert(at >= 0 && static_cast<std::size_t>(at) <= text.size());
    const line_end end = lines.end(i);
    const std::size_t rest = text.size() - static_cast<std::size_t>(at);
    const std::size_t capacity = lines.capacity(i);
    // The line split off: a loaded line's rest stays where it was read.
    line_entry second;
    // A loaded line needs no copy for its second part, only a new offset into the same block, but
    // its cost is charged here all the same. Otherwise the rest is copied into a room of its own
    // while the first part is still whole.
    if (e.is_loaded()) {
        if (!store.budget.take(line_cost(loaded_capacity(rest)))) return change_result::no_memory;
        second = line_entry::loaded(e.offset() + static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(rest), end);
    } else {
        line_room* room = access::new_room(store, text.substr(static_cast<std::size_t>(at)), loaded_capacity(rest), end);
        if (!room) return change_result::no_memory;
        second = line_entry::owned(room);
    }
    if (e.is_loaded()) {
        // The first part keeps the room the budget counts for the line.
        line_room* into = room_to_write(store, lines, i, static_cast<std::size_t>(at), capacity);
        if (!into) {
            store.budget.give(line_cost(loaded_capacity(rest)));
            return change_result::no_memory;
        }
        write_line(store, lines, i, into, static_cast<std::size_t>(at), {}, text.size(), capacity, first_end);
    } else {
        // Cutting the length is enough: the bytes past `at` are already in the new line's room.
        e.room()->length = static_cast<std::uint32_t>(at);
        e.room()->end = first_end;
    }
    lines.insert(i + 1, second);
    record_split(store, b, no, at);
    tell(b, {op_kind::split, no, at, static_cast<std::int32_t>(first_end), {}});
    // Has to run before the loop below, or marks that the loop moves to line no + 1 would be
    // shifted a second time.
    shift_numbers_after(b, no, +1);
    // What stood after the split point goes with its bytes.
    for (mark_ref& r : access::marks(b)) {
        if (*r.no != no || !r.index || r.index->value() <= at) continue;
        *r.no = no + 1;
        *r.index -= at;
        clamp_index(b, r);
    }
    return change_result::done;
}

change_result join_next(text_store& store, edit_buffer& b, std::int32_t no, int room_for) {
    if (no >= b.line_count()) return change_result::done;
    line_table& lines = access::lines(b);
    const std::int32_t i = no - 1;
    const std::string_view first = lines.text(i);
    const std::string_view second = lines.text(i + 1);
    const std::size_t length = first.size() + second.size();
    if (length > longest_line) return change_result::too_long;
    // Starts from the room a text of the joined length would be given, not from line no's present
    // room, and then adds the growth for room_for.
    const std::size_t joined = room_after_inserts(loaded_capacity(length), length + 1, static_cast<std::size_t>(room_for));
    if (joined > UINT32_MAX) return change_result::too_long;
    const std::size_t was = lines.capacity(i);
    // Read now because the entry is gone by the time its cost is given back. Until then the budget
    // carries both the next line and the joined room, so a join can be refused although its result
    // alone would fit.
    const std::size_t next_cost = line_cost(lines.capacity(i + 1));
    if (!recharge(store, was, joined)) return change_result::no_memory;
    const line_end first_end = lines.end(i);
    const line_end end = lines.end(i + 1);
    line_room* into = room_to_write(store, lines, i, length, joined);
    if (!into) {
        recharge(store, joined, was);
        return change_result::no_memory;
    }
    // keep and resume are both the first line's length, so no tail is left and the second text is
    // simply appended, with the second line's end.
    write_line(store, lines, i, into, first.size(), second, first.size(), joined, end);
    const line_entry gone = lines.entry(i + 1);
    lines.erase(i + 1);
    if (!gone.is_loaded()) store.pool.give_room(gone.room());
    store.budget.give(next_cost);
    const int offset = static_cast<int>(first.size());
    // The first line's old end no longer exists anywhere in the text, so the history has to be
    // given it for undo.
    record_join(store, b, no, offset, first_end);
    tell(b, {op_kind::join, no, 0, 0, {}});
    // Marks on the joined line's second half move along by the first half's length: after "abc",
    // index 2 becomes 5. They are renumbered before the shift below, which then moves only the
    // lines further down.
    for (mark_ref& r : access::marks(b)) {
        if (*r.no != no + 1) continue;
        *r.no = no;
        if (r.index) *r.index += offset;
        clamp_index(b, r);
    }
    shift_numbers_after(b, no + 1, -1);
    return change_result::done;
}

void set_end(text_store& store, edit_buffer& b, std::int32_t no, line_end end) {
    line_table& lines = access::lines(b);
    const std::int32_t i = no - 1;
    const line_end was = lines.end(i);
    if (was == end) return;
    const line_entry e = lines.entry(i);
    // A loaded line keeps its end in the table entry, so the entry is replaced, with the same
    // bytes; any other line keeps it in its room.
    if (e.is_loaded())
        lines.set(i, line_entry::loaded(e.offset(), e.loaded_length(), end));
    else
        e.room()->end = end;
    record_end(store, b, no, was);
    tell(b, {op_kind::end, no, 0, static_cast<std::int32_t>(end), {}});
}

void link_lines(text_store& store, edit_buffer& b, std::int32_t before, line_run&& run) {
    const std::int32_t count = run.count();
    if (count == 0) return;
    line_table& incoming = access::lines(run);
    // Taken before set_end and the splice. Giving the old last line an end is a change of its own,
    // recorded and told before the link.
    const bool at_the_end = before > b.line_count();
    // Only the buffer's last line may lack an end.
    if (at_the_end && b.end_of(b.line_count()) == line_end::none) set_end(store, b, b.line_count(), b.new_end());
    if (!at_the_end && incoming.end(count - 1) == line_end::none) {
        const line_entry e = incoming.entry(count - 1);
        if (e.is_loaded())
            incoming.set(count - 1, line_entry::loaded(e.offset(), e.loaded_length(), b.new_end()));
        else
            e.room()->end = b.new_end();
    }
    // The entries move over without their texts being copied, and nothing is charged: the run's
    // lines were already counted.
    access::lines(b).splice(before - 1, std::move(incoming));
    record_link(store, b, before, count);
    // The lines' texts are gathered only for a listener.
    tell(b, {op_kind::link, before, 0, count, listened(b) ? line_texts(access::lines(b), before - 1, count) : std::string()});
    shift_numbers_after(b, before - 1, count);
}

line_run unlink_lines(text_store& store, edit_buffer& b, std::int32_t first, std::int32_t count) {
    // One line must remain, since the marks of the removed lines need a line to go to.
    assert(count >= 1 && count < b.line_count());
    const std::int32_t last = first + count - 1;
    const bool below = last < b.line_count();
    // The texts are gathered before the lines are taken, whether or not anyone listens, because
    // undo has to put them back.
    record_unlink(store, b, first, line_texts(access::lines(b), first - 1, count), count);
    line_run taken = access::make_run(store, access::lines(b).take(first - 1, count));
    const std::int32_t heir = below ? first : first - 1;
    for (mark_ref& r : access::marks(b)) {
        if (*r.no < first || *r.no > last) continue;
        *r.no = heir;
    }
    shift_numbers_after(b, last, -count);
    // Indexes are cut only after all numbers are final, as the limit is the length of the line now
    // at `heir`: index 9 becomes 4 on a line of 4 bytes.
    for (mark_ref& r : access::marks(b))
        if (*r.no == heir) clamp_index(b, r);
    tell(b, {op_kind::unlink, first, 0, count, {}});
    return taken;
}

bool replace_only_line(text_store& store, edit_buffer& b) {
    line_run fresh(store);
    // The only step that can fail comes first, while the buffer is still untouched.
    if (!fresh.append({}, b.end_of(1))) return false;
    // Linking comes before unlinking because unlink_lines must leave a line behind. If the old
    // line had no end, link_lines gives it one first, while the new last line keeps none. Marks
    // then pass to the empty line with their indexes cut to 0.
    link_lines(store, b, 2, std::move(fresh));
    unlink_lines(store, b, 1, 1);
    return true;
}

}  // namespace change
}  // namespace mivo
