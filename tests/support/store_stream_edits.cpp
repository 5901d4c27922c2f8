// The operations of the store's stream driver that change text
// (tests/support/store_stream_driver.h): each primitive with arguments from
// the bytes, carried out on the store and on the model the same way.
#include <algorithm>
#include <iterator>

#include "support/store_stream_ops.h"

namespace mivo::testing {

using state = store_stream_driver::state;
using std::to_string;

std::int32_t pick_line(byte_source& in, std::int32_t count) {
    const unsigned how = in.next() % 8;
    if (how == 0) return 1;
    if (how == 1) return count;
    return 1 + in.below(count);
}

int pick_upto(byte_source& in, int most) {
    const unsigned how = in.next() % 8;
    if (how == 0) return 0;
    if (how == 1) return most;
    return in.below(most + 1);
}

namespace {

char text_byte(unsigned v) {
    const auto c = static_cast<char>(1 + v % 255);  // no NUL
    return c == '\n' ? 'n' : c;
}

// Text for a line that keeps `kept` characters of its own: mostly short,
// sometimes long, sometimes just what fills the largest room or one more.
std::string pick_text(byte_source& in, int kept) {
    constexpr int fill_largest = -1, past_largest = -2;
    constexpr int lengths[] = {0,  0,  1,  1,  1,   2,   3,   4,    5,    7,     8,            9,
                               15, 16, 17, 31, 33,  64,  100, 255,  511,  1000,  4000,         30000,
                               1,  2,  3,  8,  16,  fill_largest, past_largest};
    int n = lengths[in.next() % std::size(lengths)];
    if (n == fill_largest) n = std::max(0, largest_line - kept);
    if (n == past_largest) n = std::max(0, largest_line + 1 - kept);
    std::string text(static_cast<std::size_t>(n), ' ');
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
    return {before <= b.line_count ? find_line(b, before) : nullptr, before};
}

bool carried_out(change_result r) { return r == change_result::done || r == change_result::kept_larger_room; }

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
    if (s.held.size() == 6) {
        release_chain(s.store, s.held.front().chain.first);
        s.held.erase(s.held.begin());
    }
    s.held.push_back({chain, std::move(texts)});
}

// A joined line is too long when its text, with room_for more characters,
// would not fit the largest room.
bool join_too_long(int joined, int room_for) { return joined + room_for > largest_line; }

}  // namespace

namespace store_ops {

void replace_text(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count);
    text_line* line = find_line(b, no);
    const int size = end_index(line);
    const int at = pick_upto(in, size);
    const int remove = pick_upto(in, size - at);
    const std::string text = pick_text(in, size - remove);
    const bool by_address = in.next() % 4 == 0;
    const int inserted = static_cast<int>(text.size());
    const text_index where(at);
    const change_result r = by_address ? change::replace_chars(s.store, b, line, where, remove, text)
                                       : change::replace_chars(s.store, b, {line, no}, where, remove, text);
    s.what = "replace_chars line " + to_string(no) + (by_address ? " (by address)" : "") + " at " + to_string(at) +
             ": " + to_string(remove) + " by " + to_string(inserted) + ", " + result_name(r);
    const bool past_largest = inserted > remove && size - remove + inserted > largest_line;
    if ((r == change_result::too_long) != past_largest)
        s.fault = past_largest ? "a line past the largest room was made" : "a line that fits was refused as too long";
    if (inserted <= remove && !carried_out(r)) s.fault = "a change that needs no more room was refused";
    if (carried_out(r)) slot->model.replace_chars(no, at, remove, text);
    if (carried_out(r) && (remove > 0 || inserted > 0)) count_change(*slot);
    s.count_result(carried_out(r));
}

void split(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count);
    text_line* line = find_line(b, no);
    const int at = pick_upto(in, end_index(line));
    const change_result r = change::split_line(s.store, b, {line, no}, text_index(at));
    s.what = "split_line line " + to_string(no) + " at " + to_string(at) + ", " + result_name(r);
    if (r == change_result::too_long) s.fault = "a split was refused as too long";
    if (carried_out(r)) {
        slot->model.split(no, at);
        count_change(*slot);
    }
    s.count_result(carried_out(r));
}

void join(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    constexpr int room_fors[] = {0, 0, 0, 0, 1, 7, 8, 9, 100, 5000};
    const std::int32_t no = pick_line(in, b.line_count);
    const int room_for = room_fors[in.next() % std::size(room_fors)];
    text_line* line = find_line(b, no);
    const bool has_next = line->next_line != nullptr;
    const int joined = end_index(line) + (has_next ? end_index(line->next_line) : 0);
    const change_result r = change::join_next(s.store, b, {line, no}, room_for);
    s.what = "join_next line " + to_string(no) + " room for " + to_string(room_for) + ", " + result_name(r);
    const bool too_long = has_next && join_too_long(joined, room_for);
    if ((r == change_result::too_long) != too_long)
        s.fault = too_long ? "a join past the largest room was made" : "a join that fits was refused as too long";
    if (carried_out(r)) slot->model.join(no);
    if (carried_out(r) && has_next) count_change(*slot);
    s.count_result(carried_out(r));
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
        const std::string text = pick_text(in, 0).substr(0, largest_line) + "\n";
        text_line* line = new_line(s.store, text.data(), text.size(), capacity_for(text.size()));
        if (!line) {
            release_chain(s.store, chain.first);
            s.what = "link_lines: no memory for " + to_string(lines) + " new lines";
            s.count_result(false);
            return;
        }
        append_line(chain, line);
        texts.push_back(text.substr(0, text.size() - 1));
    }
    if (in.next() % 8 == 0) {
        s.what = "append_line: " + to_string(lines) + " new lines kept out of the buffers";
        hold(s, chain, std::move(texts));
        return;
    }
    const std::int32_t before = pick_line(in, b.line_count + 1);
    change::link_lines(s.store, b, before_line(b, before), chain);
    s.what = "link_lines " + to_string(lines) + " new lines before line " + to_string(before);
    slot->model.link(before, texts);
    count_change(*slot);
    s.count_result(true);
}

void link_held(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || s.held.empty()) return;
    edit_buffer& b = *slot->b;
    const auto i = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())));
    const held_chain held = s.held[i];
    s.held.erase(s.held.begin() + static_cast<std::ptrdiff_t>(i));
    const std::int32_t before = pick_line(in, b.line_count + 1);
    change::link_lines(s.store, b, before_line(b, before), held.chain);
    s.what = "link_lines " + to_string(held.chain.count) + " detached lines before line " + to_string(before);
    slot->model.link(before, held.texts);
    count_change(*slot);
    s.count_result(true);
}

void unlink(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || slot->b->line_count == 1) return;
    edit_buffer& b = *slot->b;
    const std::int32_t first = pick_line(in, b.line_count);
    const std::int32_t most = std::min(b.line_count - first + 1, b.line_count - 1);
    const std::int32_t n = 1 + in.below(most);
    std::vector<std::string> texts;
    for (std::int32_t no = first; no < first + n; ++no) texts.push_back(slot->model.line(no));
    const line_chain chain = change::unlink_lines(s.store, b, {find_line(b, first), first}, n);
    const bool keep = in.next() % 4 != 0;
    s.what = "unlink_lines " + to_string(n) + " from line " + to_string(first) + (keep ? ", kept" : ", freed");
    slot->model.unlink(first, n);
    count_change(*slot);
    if (keep)
        hold(s, chain, std::move(texts));
    else
        release_chain(s.store, chain.first);
    s.count_result(true);
}

// Everything goes but one line, which gives way to an empty one.
void clear(state& s, byte_source&) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    s.what = "unlink_lines all but line 1, replace_only_line";
    if (b.line_count > 1) {
        const std::int32_t rest = b.line_count - 1;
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
    s.count_result(done);
}

}  // namespace store_ops
}  // namespace mivo::testing
