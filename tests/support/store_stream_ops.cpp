// The operations of the store's stream driver (tests/support/store_stream_driver.h):
// each reads its arguments from the bytes, carries them out on the store
// and changes the models the same way.
#include <algorithm>
#include <iterator>
#include <optional>

#include "support/store_stream_state.h"

namespace mivo::testing {

namespace {

using state = store_stream_driver::state;
using std::to_string;

// ---- arguments from the bytes ----

// A line number from 1 to count; the first and the last come often.
std::int32_t pick_line(byte_source& in, std::int32_t count) {
    const unsigned how = in.next() % 8;
    if (how == 0) return 1;
    if (how == 1) return count;
    return 1 + in.below(count);
}

// From 0 to most; both ends come often.
int pick_upto(byte_source& in, int most) {
    // A bound of 0 is allowed and gives 0 on each path, as for a removal that starts at the end of
    // its line.
    const unsigned how = in.next() % 8;
    if (how == 0) return 0;
    if (how == 1) return most;
    return in.below(most + 1);
}

char text_byte(unsigned v) {
    // The values run from 1 to 255. A v of 9 gives 10, the newline, which turns into 'n', because
    // a newline inside the text would look like the end of the line.
    const auto c = static_cast<char>(1 + v % 255);  // no NUL
    return c == '\n' ? 'n' : c;
}

// Text for a line that keeps `kept` characters of its own: mostly short,
// sometimes long, sometimes just what fills the largest room or one more.
std::string pick_text(byte_source& in, int kept) {
    // Negative markers in a table of lengths; both are replaced by real lengths before the text is
    // made.
    constexpr int fill_largest = -1, past_largest = -2;
    constexpr int lengths[] = {0,  0,  1,  1,  1,   2,   3,   4,    5,    7,     8,            9,
                               15, 16, 17, 31, 33,  64,  100, 255,  511,  1000,  4000,         30000,
                               1,  2,  3,  8,  16,  fill_largest, past_largest};
    int n = lengths[in.next() % std::size(lengths)];
    // The line then ends up with exactly largest_line characters, or one more for the other
    // marker. If the kept part is already larger the text is empty. The result is not negative, so
    // the next test cannot take it for a marker.
    if (n == fill_largest) n = std::max(0, largest_line - kept);
    if (n == past_largest) n = std::max(0, largest_line + 1 - kept);
    std::string text(static_cast<std::size_t>(n), ' ');
    // Short texts take a draw for each character, longer ones a single seed, which keeps a text
    // that fills the largest room from using up the input.
    if (n <= 8) {
        for (char& c : text) c = text_byte(in.next());
    } else {
        const unsigned seed = in.next();
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = text_byte(seed + 31 * static_cast<unsigned>(i));
    }
    return text;
}

// The place before line `before` (1 to count + 1, the end).
line_at before_line(const edit_buffer& b, std::int32_t before) {
    // The place after the last line has no line to point to, so it is a null pointer together with
    // the number count + 1.
    return {before <= b.line_count ? find_line(b, before) : nullptr, before};
}

// In both cases the text was changed; the second only tells that the line kept more room than it
// needed. The models have to follow either way.
bool carried_out(change_result r) { return r == change_result::done || r == change_result::kept_larger_room; }

// The condition picks one of the two counters itself, not its value, and that one goes up.
void count(state& s, bool done) { ++(done ? s.changes_done : s.changes_refused); }

const char* result_name(change_result r) {
    switch (r) {
    case change_result::done: return "done";
    case change_result::kept_larger_room: return "done, larger room kept";
    case change_result::no_memory: return "no memory";
    case change_result::too_long: return "too long";
    }
    return "?";
}

// Chains out of the buffers are kept a while; the oldest goes when too many are.
void hold(state& s, line_chain chain, std::vector<std::string> texts) {
    // A chain here is only pointers and a count, so erasing an entry frees no line. The oldest
    // chain has to be released first or its lines would be lost. The new chain belongs to s.held
    // from here on.
    if (s.held.size() == 6) {
        release_chain(s.store, s.held.front().chain.first);
        s.held.erase(s.held.begin());
    }
    s.held.push_back({chain, std::move(texts)});
}

// ---- the primitives ----

void replace_text(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count);
    text_line* line = find_line(b, no);
    const int size = end_index(line);
    const int at = pick_upto(in, size);
    // The bound is what follows `at`: in a line of 10 with at 7, 0 to 3 characters can be removed.
    const int remove = pick_upto(in, size - at);
    // What stays of the line is passed on, so that the two markers in pick_text hit the limit
    // exactly or pass it by one.
    const std::string text = pick_text(in, size - remove);
    // The same change goes in through either of two calls, one with the line alone and one with
    // its number too. The model makes no difference between them.
    const bool by_address = in.next() % 4 == 0;
    const int inserted = static_cast<int>(text.size());
    const text_index where(at);
    const change_result r = by_address ? change::replace_chars(s.store, b, line, where, remove, text)
                                       : change::replace_chars(s.store, b, {line, no}, where, remove, text);
    s.what = "replace_chars line " + to_string(no) + (by_address ? " (by address)" : "") + " at " + to_string(at) +
             ": " + to_string(remove) + " by " + to_string(inserted) + ", " + result_name(r);
    // Only a change that makes the line longer can be too long. With 10 characters, 4 removed and
    // largest_line - 5 put in, the line would have largest_line + 1 and has to be refused.
    const bool past_largest = inserted > remove && size - remove + inserted > largest_line;
    // Checked in both directions: a line past the limit must be refused, and one that fits may
    // fail for memory but not for its length.
    if ((r == change_result::too_long) != past_largest)
        s.fault = past_largest ? "a line past the largest room was made" : "a line that fits was refused as too long";
    if (inserted <= remove && !carried_out(r)) s.fault = "a change that needs no more room was refused";
    // A refused change leaves the model alone, so a store that altered the line all the same would
    // differ from it.
    if (carried_out(r)) slot->model.replace_chars(no, at, remove, text);
    // An empty replacement is carried out without altering anything and is not counted for the
    // buffer.
    if (carried_out(r) && (remove > 0 || inserted > 0)) count_change(*slot);
    count(s, carried_out(r));
}

void split(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count);
    text_line* line = find_line(b, no);
    // The split may come before the first character or after the last one, which leaves one of the
    // two lines empty.
    const int at = pick_upto(in, end_index(line));
    const change_result r = change::split_line(s.store, b, {line, no}, text_index(at));
    s.what = "split_line line " + to_string(no) + " at " + to_string(at) + ", " + result_name(r);
    // Neither part is longer than the line was, so its length cannot be a reason to refuse. Only
    // memory can.
    if (r == change_result::too_long) s.fault = "a split was refused as too long";
    if (carried_out(r)) {
        slot->model.split(no, at);
        count_change(*slot);
    }
    count(s, carried_out(r));
}

// A joined line is too long when its text, with room_for more characters,
// would not fit the largest room.
bool join_too_long(int joined, int room_for) { return joined + room_for > largest_line; }

void join(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    constexpr int room_fors[] = {0, 0, 0, 0, 1, 7, 8, 9, 100, 5000};
    const std::int32_t no = pick_line(in, b.line_count);
    const int room_for = room_fors[in.next() % std::size(room_fors)];
    text_line* line = find_line(b, no);
    // This and the joined length are worked out before the call, while the next line is still a
    // line of its own.
    const bool has_next = line->next_line != nullptr;
    const int joined = end_index(line) + (has_next ? end_index(line->next_line) : 0);
    const change_result r = change::join_next(s.store, b, {line, no}, room_for);
    s.what = "join_next line " + to_string(no) + " room for " + to_string(room_for) + ", " + result_name(r);
    // Without a next line nothing is joined, so the limit does not apply, however much room is
    // asked for.
    const bool too_long = has_next && join_too_long(joined, room_for);
    if ((r == change_result::too_long) != too_long)
        s.fault = too_long ? "a join past the largest room was made" : "a join that fits was refused as too long";
    if (carried_out(r)) slot->model.join(no);
    // A join on the last line can be carried out but alters nothing, so it is not counted.
    if (carried_out(r) && has_next) count_change(*slot);
    count(s, carried_out(r));
}

void link_new(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    constexpr int sizes[] = {1, 1, 1, 2, 3, 4, 40};
    const int lines = sizes[in.next() % std::size(sizes)];
    line_chain chain;
    std::vector<std::string> texts;
    for (int i = 0; i < lines; ++i) {
        // pick_text can give one character more than the largest line holds. The cut brings it
        // back, so that memory is the only reason left for new_line to fail.
        const std::string text = pick_text(in, 0).substr(0, largest_line) + "\n";
        // The newline is part of the bytes handed over and of the size the room is worked out
        // from.
        text_line* line = new_line(s.store, text.data(), text.size(), capacity_for(text.size()));
        if (!line) {
            // The lines made so far are in no buffer and not held, so they have to be released
            // here before leaving.
            release_chain(s.store, chain.first);
            s.what = "link_lines: no memory for " + to_string(lines) + " new lines";
            count(s, false);
            return;
        }
        append_line(chain, line);
        // The model keeps a line without its newline, so the last character is left off.
        texts.push_back(text.substr(0, text.size() - 1));
    }
    if (in.next() % 8 == 0) {
        s.what = "append_line: " + to_string(lines) + " new lines kept out of the buffers";
        // The chain now belongs to s.held; free_held or hold releases it later, unless link_held
        // puts it into a buffer.
        hold(s, chain, std::move(texts));
        return;
    }
    const std::int32_t before = pick_line(in, b.line_count + 1);
    // The place is looked up in the buffer as it is before the link, with count + 1 standing for
    // the end. The chain's lines belong to the buffer afterwards.
    change::link_lines(s.store, b, before_line(b, before), chain);
    s.what = "link_lines " + to_string(lines) + " new lines before line " + to_string(before);
    slot->model.link(before, texts);
    count_change(*slot);
    count(s, true);
}

void link_held(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || s.held.empty()) return;
    edit_buffer& b = *slot->b;
    const auto i = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())));
    // Copied, then taken off the list before it is linked, so that the lines are not both held and
    // in a buffer, where they could be freed while in use.
    const held_chain held = s.held[i];
    s.held.erase(s.held.begin() + static_cast<std::ptrdiff_t>(i));
    const std::int32_t before = pick_line(in, b.line_count + 1);
    change::link_lines(s.store, b, before_line(b, before), held.chain);
    s.what = "link_lines " + to_string(held.chain.count) + " detached lines before line " + to_string(before);
    slot->model.link(before, held.texts);
    count_change(*slot);
    count(s, true);
}

void unlink(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || slot->b->line_count == 1) return;
    edit_buffer& b = *slot->b;
    const std::int32_t first = pick_line(in, b.line_count);
    // The first limit is the end of the buffer, the second leaves one line in it. With 5 lines and
    // first 1, min(5, 4) = 4; with first 3, min(3, 4) = 3.
    const std::int32_t most = std::min(b.line_count - first + 1, b.line_count - 1);
    const std::int32_t n = 1 + in.below(most);
    std::vector<std::string> texts;
    // The texts come from the model before its lines are removed further down; the held chain
    // needs them for a later link.
    for (std::int32_t no = first; no < first + n; ++no) texts.push_back(slot->model.line(no));
    const line_chain chain = change::unlink_lines(s.store, b, {find_line(b, first), first}, n);
    const bool keep = in.next() % 4 != 0;
    s.what = "unlink_lines " + to_string(n) + " from line " + to_string(first) + (keep ? ", kept" : ", freed");
    slot->model.unlink(first, n);
    count_change(*slot);
    // The unlinked lines have no owner until one of these two takes them: either the list of held
    // chains or the release.
    if (keep)
        hold(s, chain, std::move(texts));
    else
        release_chain(s.store, chain.first);
    count(s, true);
}

// Everything goes but one line, which gives way to an empty one.
void clear(state& s, byte_source&) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    s.what = "unlink_lines all but line 1, replace_only_line";
    if (b.line_count > 1) {
        const std::int32_t rest = b.line_count - 1;
        // There is a second line because the count is above 1. The chain is released at once, as
        // nothing else refers to it.
        release_chain(s.store, change::unlink_lines(s.store, b, {b.first_line->next_line, 2}, rest).first);
        slot->model.unlink(2, rest);
        count_change(*slot);
    }
    const bool done = change::replace_only_line(s.store, b);
    if (done) {
        slot->model.link(2, {""});
        slot->model.unlink(1, 1);
        count_change(*slot);
    }
    s.what += done ? ", done" : ", no memory";
    count(s, done);
}

// ---- the history ----

// The operations of the newest step of a log, from a copy of it (none for a
// log too large to copy at every replay).
std::optional<std::string> newest_step(const change_log& log) {
    // Above 262144 bytes there is no copy, and rest_fault then cannot judge a lost step and
    // reports nothing for it.
    if (log.empty() || log.bytes() > (256u << 10)) return std::nullopt;
    // take_newest takes the step out of the log, so it works on a copy and the buffer's own
    // history stays whole.
    change_log copy = log;
    std::string ops;
    std::uint64_t serial = 0;
    copy.take_newest(ops, serial);
    return ops;
}

// After a replay that stopped for memory: the rest of the step stays in the
// log as its newest step, unless the budget could not hold the rest.
std::string rest_fault(const state& s, const change_log& log, std::uint64_t serial,
                       const std::optional<std::string>& step, std::size_t done) {
    // If the log still has steps, the newest must bear the serial of the one that was stopped.
    // Another serial means the rest was lost or buried.
    if (!log.empty()) return log.newest_serial() == serial ? "" : "the rest of a step stopped for memory is not the newest";
    if (!step) return {};
    std::size_t rest = step->size();
    // Each call moves `rest` back over one operation. For operations of 10, 6 and 8 bytes with two
    // done, it goes from 24 to 16 to 10, and the first 10 bytes are what was not carried out.
    for (std::size_t i = 0; i < done; ++i) change_log::op_before(*step, rest);  // carried out last to first
    // Losing the rest is accepted only if the free budget is smaller than what a step of that size
    // costs.
    if (s.budget.free_bytes() < change_log::cost_of_step(rest)) return {};
    return "a replay stopped for memory lost the rest of its step";
}

// One replay of slot's buffer, its told changes carried out on the models,
// checked against the text the model kept for the step.
replay_result replay(state& s, buffer_slot& slot, bool undoing) {
    edit_buffer& b = *slot.b;
    // A reference, so after the replay it shows the log as the replay left it; rest_fault depends
    // on that.
    const change_log& log = undoing ? b.hist.undo : b.hist.redo;
    steps_model& kept = undoing ? slot.undo : slot.redo;
    // Read before the replay changes the log. 0 stands for an empty log and is also the test for
    // it further down.
    const std::uint64_t serial = log.empty() ? 0 : log.newest_serial();
    const std::optional<std::string> step_ops = newest_step(log);
    replay_spot spot;
    const replay_result r = replay_step(s.store, b, undoing, spot);
    // How many operations were carried out, which rest_fault needs to find the rest. It is read
    // before follow_told gets the slot.
    const std::size_t done = slot.listener.made.size();
    s.what = std::string(undoing ? "undo" : "redo") + " step " + to_string(serial) +
             (r == replay_result::done ? ", done" : r == replay_result::nothing ? ", nothing" : ", no memory");
    // The model is not told to undo; it repeats the changes the store reported. A change that was
    // missed or told wrongly shows when the texts are compared.
    if (std::string f = follow_told(slot, true); !f.empty()) s.fault = f;
    if (r == replay_result::nothing) {
        if (serial) s.fault = "a step of the history was not replayed";
        return r;
    }
    // The model keeps a text for each step, in the order of the log, so its newest must be for the
    // step just replayed.
    if (kept.empty() || kept.back().serial != serial) {
        s.fault = "the model kept no text for the step replayed";
        return r;
    }
    // Taken off before the checks, as a finished step has left this log. It goes back below only
    // if the replay stopped for memory and the rest is still there.
    step_model step = std::move(kept.back());
    kept.pop_back();
    count(s, r == replay_result::done);
    if (spot.no < 1 || spot.no > b.line_count) s.fault = "the replay ends outside the buffer";
    if (r == replay_result::done && !same_text(slot.model.lines(), step.text))
        s.fault = "the replay did not give back the text of its step";
    if (r == replay_result::no_memory) {
        if (std::string f = rest_fault(s, log, serial, step_ops, done); !f.empty()) s.fault = f;
        if (!log.empty()) kept.push_back(std::move(step));
    }
    return r;
}

// Most replays are commands of their own, in a group of their own.
void replay_command(state& s, byte_source& in, bool undoing) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    // One time in four the replay runs in whatever group is already open, or in none.
    const bool own_group = in.next() % 4 != 0;
    if (own_group) s.open_group(undo_group::start::new_step);
    replay(s, *slot, undoing);
    if (own_group) s.close_group();
}

void undo(state& s, byte_source& in) { replay_command(s, in, true); }
void redo(state& s, byte_source& in) { replay_command(s, in, false); }

// A replay with next to nothing left in the budget: the history gives back
// what it can, and a step may stop half done.
void replay_squeezed(state& s, byte_source& in) {
    constexpr std::uint64_t left[] = {0, 8, 40, 100, 300, 1000};
    const std::uint64_t keep = left[in.next() % std::size(left)];
    // With 5000 bytes free and 40 to be kept, 4960 are taken; if no more than that is free anyway,
    // nothing is taken.
    const std::uint64_t taken = s.budget.free_bytes() > keep ? s.budget.free_bytes() - keep : 0;
    s.budget.take(taken);
    replay_command(s, in, in.next() % 2 == 0);
    // Exactly the amount taken before the replay, so the squeeze does not last beyond this
    // operation.
    s.budget.give(taken);
    s.what += ", " + to_string(keep) + " bytes left in the budget";
}

void open_group(state& s, byte_source& in) {
    // At most four groups are nested by this operation. The limit is tested before the draw, so a
    // refused opening uses no further byte.
    if (s.groups.size() >= 4) return;
    const auto how = in.next() % 4 == 0 ? undo_group::start::continue_last : undo_group::start::new_step;
    s.open_group(how);
    s.what = how == undo_group::start::new_step ? "undo_group opened" : "undo_group opened, continuing the last";
}

void close_group(state& s, byte_source&) {
    if (s.groups.empty()) return;
    s.close_group();
    s.what = "undo_group closed";
}

void loaded(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || in.next() % 4 != 0) return;
    take_as_loaded(s.store, *slot->b);
    // The model's flag has to follow, since a buffer taken as loaded counts as unmodified.
    slot->modified = false;
    s.what = "take_as_loaded";
}

void reading(state& s, byte_source&) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    // One operation both begins and ends the reading, so it can stay in force across others until
    // it comes up again.
    if (slot->reading)
        slot->reading.reset();
    else
        slot->reading.emplace(*slot->b);
    s.what = slot->reading ? "file_reading begun" : "file_reading ended";
}

// ---- marks ----

buffer_slot* slot_of(state& s, const edit_buffer* b) {
    // The test for null matters: a slot whose buffer could not be opened has a null b as well and
    // would otherwise match.
    for (buffer_slot& slot : s.slots)
        if (b && slot.b == b) return &slot;
    return nullptr;
}

void forget_view(state& s, const text_view& v, int view) {
    // The marks lie in the model of the buffer the view shows, so this must run while the view
    // still points to it. A view without a buffer has none to erase.
    if (buffer_slot* slot = slot_of(s, v.buffer())) {
        slot->model.marks.erase(cursor_mark(view));
        slot->model.marks.erase(top_mark(view));
    }
}

// View number `view` (driver_views: the buffer's own) goes to a place of
// the current buffer, or takes the other driver view's place.
void move_view(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    // One value more than there are driver views; the highest stands for the last_view of the
    // buffer itself.
    const int view = static_cast<int>(in.below(driver_views + 1));
    if (view < driver_views && in.next() % 4 == 0) {
        // The other view is found as 1 - view, which works only for views 0 and 1.
        const text_view& other = s.views[1 - view];
        // Must come before the assignment, after which the view no longer tells in which model its
        // old marks are.
        forget_view(s, s.views[view], view);
        s.views[view] = other;
        if (buffer_slot* to = slot_of(s, other.buffer())) {
            // If the other view shows a buffer, its marks must be in that model: at() throws when
            // one is missing, where [] would quietly add an empty one.
            to->model.marks[cursor_mark(view)] = to->model.marks.at(cursor_mark(1 - view));
            to->model.marks[top_mark(view)] = to->model.marks.at(top_mark(1 - view));
        }
        s.what = "view " + to_string(view) + " takes the other's place";
        return;
    }
    text_view& v = view < driver_views ? s.views[view] : b.last_view;
    const std::int32_t no = pick_line(in, b.line_count);
    const std::int32_t top = 1 + in.below(no);
    view_place place;
    place.cur_line = find_line(b, no);
    place.cur_line_no = no;
    const int index = pick_upto(in, end_index(place.cur_line));
    place.cur_index = text_index(index);
    place.top_line = find_line(b, top);
    // Marks in another buffer's model would be left behind. Within the same buffer they are simply
    // overwritten below.
    if (v.buffer() != &b) forget_view(s, v, view);
    v.show(b, place);
    slot->model.marks[cursor_mark(view)] = {no, index};
    // A top line has no place within the line; -1 stands for that here and in the block marks.
    slot->model.marks[top_mark(view)] = {top, -1};
    s.what = "view " + to_string(view) + " to line " + to_string(no) + " index " + to_string(index);
}

void leave_view(state& s, byte_source& in) {
    const int view = static_cast<int>(in.below(driver_views));
    // The marks go first, found through the buffer the view is about to leave.
    forget_view(s, s.views[view], view);
    s.views[view].leave();
    s.what = "view " + to_string(view) + " leaves its buffer";
}

void block(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const unsigned how = in.next() % 4;
    const std::int32_t no = pick_line(in, b.line_count);
    if (how == 0) {
        b.block_anchor = find_line(b, no);
        // The anchor has its number stored next to the line, so both must be set together; the
        // block's end has only the line.
        b.block_anchor_no = no;
        slot->model.marks[anchor_mark] = {no, -1};
    } else if (how == 1) {
        b.block_end = find_line(b, no);
        slot->model.marks[block_end_mark] = {no, -1};
    } else {
        b.block_anchor = b.block_end = nullptr;
        slot->model.marks[anchor_mark] = slot->model.marks[block_end_mark] = {0, -1};
    }
    // Either mark alone turns the block on, even while the other is not set.
    b.block_on = how < 2;
    s.what = how == 0 ? "block anchor on line " + to_string(no)
                      : how == 1 ? "block end on line " + to_string(no) : "block marks cleared";
}

// ---- buffers and memory ----

void switch_buffer(state& s, byte_source&) {
    // A slot left without a buffer is not switched to; the current one then stays and the text
    // below names it again.
    if (s.slots[1 - s.current].b) s.current = 1 - s.current;
    s.what = "buffer " + to_string(s.current) + " is current";
}

void reopen(state& s, byte_source& in) {
    if (in.next() % 4 != 0) return;
    const int k = static_cast<int>(in.below(2));
    // Opening again can fail for memory and leave the slot empty, which is why the operations ask
    // current_slot first and return on null.
    reopen_slot(s, k);
    s.what = "buffer " + to_string(k) + " removed and opened again" + (s.slots[k].b ? "" : ": no memory");
}

void free_held(state& s, byte_source& in) {
    if (s.held.empty()) return;
    const auto i = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())));
    // Released before the entry is erased, as the entry holds the only pointer to these lines.
    release_chain(s.store, s.held[i].chain.first);
    s.held.erase(s.held.begin() + static_cast<std::ptrdiff_t>(i));
    s.what = "a detached chain freed";
}

// Takes bytes from the budget as other allocations do, or gives the last
// ones taken back.
void squeeze(state& s, byte_source& in) {
    // The draw is made even when nothing is squeezed. The amounts come back last one first, each
    // exactly as it was taken.
    if (in.next() % 2 == 0 && !s.squeezed.empty()) {
        s.budget.give(s.squeezed.back());
        s.squeezed.pop_back();
        s.what = "budget given back";
        return;
    }
    constexpr std::uint64_t amounts[] = {8, 64, 512, 4096, 65536, 0};
    std::uint64_t bytes = amounts[in.next() % std::size(amounts)];
    // 0 in the table is a marker for everything still free, not an amount.
    if (bytes == 0) bytes = s.budget.free_bytes();  // all that is left
    // With eight amounts outstanding the budget is not even asked. Only what was really taken is
    // noted, or more would be given back than was taken.
    const bool taken = s.squeezed.size() < 8 && s.budget.take(bytes);
    if (taken) s.squeezed.push_back(bytes);
    s.what = "budget " + to_string(bytes) + " bytes taken" + (taken ? "" : ": refused");
}

// Repeats give an operation more of the table: replace_text has four entries, clear one. Where an
// entry is picked by its index, adding or moving one changes what the same bytes do.
constexpr store_operation operations[] = {
    replace_text, replace_text, replace_text, replace_text, split, split, join, join, link_new, link_new,
    link_held, unlink, unlink, clear, undo, undo, undo, redo, redo, replay_squeezed, replay_squeezed,
    open_group, close_group, close_group, loaded, reading, move_view, move_view, leave_view, block,
    switch_buffer, reopen, free_held, squeeze,
};

}  // namespace

// The span points at the array above, which lives as long as the program, so it can be kept.
std::span<const store_operation> store_operations() { return operations; }

std::string undo_and_redo_all(state& s, int k, std::size_t byte) {
    buffer_slot& slot = s.slots[k];
    if (!slot.b) return {};
    // A copy of the text before the first undo, which the redo part is compared with.
    const model_lines start = slot.model.lines();
    std::size_t undone = 0, redone = 0;
    bool all_kept = false;  // every step undone waits to be redone
    replay_result r = replay_result::done;
    const auto replay_one = [&](bool undoing) {
        return carry_out(s, byte, [&] {
            // Each replay gets a group of its own, closed before the outcome is counted.
            s.open_group(undo_group::start::new_step);
            r = replay(s, slot, undoing);
            s.close_group();
            (undoing ? undone : redone) += r == replay_result::done;
            // Compared just once the redos have caught up with the undos. Steps that were undone
            // before this call can follow, and they rightly lead past the starting text: with 3
            // undone here and 2 waiting before, the third redo is the one to compare.
            if (!undoing && r == replay_result::done && all_kept && redone == undone &&
                !same_text(slot.model.lines(), start))
                s.fault = "undoing every step and redoing as many did not give back the text";
        });
    };
    // Ends when there is nothing left to undo or memory runs out; a fault found on the way ends
    // the whole function.
    while (r == replay_result::done)
        if (std::string fault = replay_one(true); !fault.empty()) return fault;
    // Unless memory ran out on the way or the budget took some steps back.
    all_kept = r == replay_result::nothing && slot.redo.size() >= undone;
    // The undo loop ends with another result in r, so it is set to done again, or no redo would
    // run.
    for (r = replay_result::done; r == replay_result::done;)
        if (std::string fault = replay_one(false); !fault.empty()) return fault;
    return {};
}

}  // namespace mivo::testing
