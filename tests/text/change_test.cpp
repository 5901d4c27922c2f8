// The text primitives: what they leave in the chain, where every reference
// into the buffer ends up, and that a refusal changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "text/buffer.h"
#include "text/buffer_check.h"
#include "text/change.h"
#include "text/change_listener.h"
#include "text/history.h"
#include "text/store.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

text_line* nth_line(const edit_buffer& b, int n) {
    text_line* p = b.first_line;
    while (--n > 0) p = p->next_line;
    return p;
}

int position_of(const edit_buffer& b, const text_line* line) {
    int n = 1;
    for (const text_line* p = b.first_line; p; p = p->next_line, ++n)
        if (p == line) return n;
    return 0;
}

struct spot {
    int line_no, index;
    bool operator==(const spot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const spot& s) {
    return out << "line " << s.line_no << " index " << s.index;
}

// An editor over "line 1" .. "line 6" whose other window's record stands on
// line 4 at index 3 (the 'e'), the same buffer in both windows.
struct two_views {
    editor_harness h;
    edit_buffer& b;

    two_views() : b(start()) {
        h.ed.windows[1].view = h.ed.view();  // the current window below, on line 1
        place_view({4, 3});
        h.ed.split_mode = true;
        h.ed.cur_window = 1;
    }

    edit_buffer& start() {
        h.start({"x"});
        fill_buffer(h.ed, {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6"});
        return *h.ed.cur_buffer();
    }

    void place_view(spot s) {
        view_place place;
        place.top_line = place.cur_line = nth_line(b, s.line_no);
        place.cur_line_no = s.line_no;
        place.cur_index = text_index(s.index);
        h.ed.windows[0].view.show(b, place);
    }

    // Where the view is by the chain, checked against the number it keeps.
    spot view() const {
        const text_view& v = h.ed.windows[0].view;
        EXPECT_EQ(position_of(b, v.cur_line), v.cur_line_no) << "the view's number is stale";
        return {position_of(b, v.cur_line), v.cur_index.value()};
    }

    line_at at(int n) { return {nth_line(b, n), n}; }
};

struct reference_case {
    const char* what;
    spot view_before;
    std::function<void(two_views&)> change;
    lines text_after;
    spot view_after;
};

TEST(Change, EveryReferenceFollowsItsLineAndCharacter) {
    const reference_case cases[] = {
        {"split before the view's character", {4, 3},
         [](two_views& t) { change::split_line(t.h.ed.store, t.b, t.at(4), text_index(2)); },
         {"line 1", "line 2", "line 3", "li", "ne 4", "line 5", "line 6"}, {5, 1}},
        {"split after it", {4, 3},
         [](two_views& t) { change::split_line(t.h.ed.store, t.b, t.at(4), text_index(4)); },
         {"line 1", "line 2", "line 3", "line", " 4", "line 5", "line 6"}, {4, 3}},
        {"split above it", {4, 3},
         [](two_views& t) { change::split_line(t.h.ed.store, t.b, t.at(2), text_index(0)); },
         {"line 1", "", "line 2", "line 3", "line 4", "line 5", "line 6"}, {5, 3}},
        {"its line joined onto the one above", {4, 3},
         [](two_views& t) { change::join_next(t.h.ed.store, t.b, t.at(3)); },
         {"line 1", "line 2", "line 3line 4", "line 5", "line 6"}, {3, 9}},
        {"a join below it", {4, 3},
         [](two_views& t) { change::join_next(t.h.ed.store, t.b, t.at(5)); },
         {"line 1", "line 2", "line 3", "line 4", "line 5line 6"}, {4, 3}},
        {"its line among unlinked ones", {4, 3},
         [](two_views& t) { change::unlink_lines(t.h.ed.store, t.b, t.at(3), 2); },
         {"line 1", "line 2", "line 5", "line 6"}, {3, 3}},
        {"unlinked to the end: the line above", {5, 3},
         [](two_views& t) { change::unlink_lines(t.h.ed.store, t.b, t.at(5), 2); },
         {"line 1", "line 2", "line 3", "line 4"}, {4, 3}},
        {"lines unlinked above it", {4, 3},
         [](two_views& t) { change::unlink_lines(t.h.ed.store, t.b, t.at(1), 3); },
         {"line 4", "line 5", "line 6"}, {1, 3}},
        {"removed text around it", {4, 3},
         [](two_views& t) { change::replace_chars(t.h.ed.store, t.b, t.at(4).line, text_index(1), 4, "-"); },
         {"line 1", "line 2", "line 3", "l-4", "line 5", "line 6"}, {4, 1}},
        {"an insertion at its character", {4, 3},
         [](two_views& t) { change::replace_chars(t.h.ed.store, t.b, t.at(4).line, text_index(3), 0, "ab"); },
         {"line 1", "line 2", "line 3", "linabe 4", "line 5", "line 6"}, {4, 3}},
        {"a shorter text before it", {4, 5},
         [](two_views& t) { change::replace_chars(t.h.ed.store, t.b, t.at(4).line, text_index(0), 4, "L"); },
         {"line 1", "line 2", "line 3", "L 4", "line 5", "line 6"}, {4, 2}},
    };
    for (const reference_case& c : cases) {
        two_views t;
        t.place_view(c.view_before);
        c.change(t);
        EXPECT_EQ(buffer_lines(t.h.ed), c.text_after) << c.what;
        EXPECT_EQ(t.view(), c.view_after) << c.what;
        EXPECT_EQ(buffer_fault(t.b), "") << c.what;
    }
}

TEST(Change, LinkedLinesMoveTheNumbersBelowAndAppendingEndsTheChain) {
    two_views t;
    t.b.block_anchor = nth_line(t.b, 5);
    t.b.block_anchor_no = 5;
    line_chain chain;
    append_line(chain, new_line(t.h.ed.store, "new a\n", 6, 8));
    append_line(chain, new_line(t.h.ed.store, "new b\n", 6, 8));
    change::link_lines(t.h.ed.store, t.b, t.at(2), chain);
    EXPECT_EQ(buffer_lines(t.h.ed),
              (lines{"line 1", "new a", "new b", "line 2", "line 3", "line 4", "line 5", "line 6"}));
    EXPECT_EQ(t.view(), (spot{6, 3}));
    EXPECT_EQ(t.b.block_anchor_no, 7);
    line_chain tail;
    append_line(tail, new_line(t.h.ed.store, "end\n", 4, 8));
    change::link_lines(t.h.ed.store, t.b, {nullptr, t.b.line_count + 1}, tail);
    EXPECT_EQ(buffer_lines(t.h.ed).back(), "end");
    EXPECT_EQ(t.b.last_line, tail.first);
    EXPECT_EQ(buffer_fault(t.b), "");
}

// A change that cannot be had leaves text, references and the budget alone.
TEST(Change, ARefusedChangeChangesNothing) {
    two_views t;
    const lines before = buffer_lines(t.h.ed);
    t.h.ed.budget.take(t.h.ed.budget.free_bytes());
    const auto used = t.h.ed.budget.used();
    EXPECT_EQ(change::split_line(t.h.ed.store, t.b, t.at(4), text_index(2)), change_result::no_memory);
    EXPECT_EQ(change::replace_chars(t.h.ed.store, t.b, t.at(4).line, text_index(0), 0, "more than a room holds"),
              change_result::no_memory);
    EXPECT_EQ(change::join_next(t.h.ed.store, t.b, t.at(1), 40), change_result::no_memory);
    EXPECT_FALSE(change::replace_only_line(t.h.ed.store, t.b));
    EXPECT_EQ(buffer_lines(t.h.ed), before);
    EXPECT_EQ(t.view(), (spot{4, 3}));
    EXPECT_EQ(t.h.ed.budget.used(), used);
}

// A line's room is 16 bits: joins may make long lines, never a room that
// does not fit in its capacity.
TEST(Change, AJoinPastTheLargestRoomIsRefused) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {std::string(40000, 'a'), std::string(30000, 'b')});
    edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(change::join_next(h.ed.store, b, {b.first_line, 1}), change_result::too_long);
    EXPECT_EQ(b.line_count, 2);
    EXPECT_EQ(line_length(b.first_line), 40001);
}

// A line may fill the largest room: its text with the newline takes every
// byte but the NUL's and the spare one. A new node for that text (the second
// half of a split at its start, the line put back by undoing its unlink) and
// a join to that length (undoing the split) get that largest room too, never
// a room past what 16 bits can count or a refusal.
TEST(Change, ALineThatFillsTheLargestRoomCanBeSplitJoinedAndPutBack) {
    memory_budget budget(1 << 20);
    text_store store(budget);
    edit_buffer& b = *add_buffer(store, "x", nullptr);
    const std::string longest(max_capacity - 2, 'a');
    ASSERT_EQ(change::replace_chars(store, b, b.first_line, text_index(0), 0, longest), change_result::done);
    ASSERT_EQ(b.first_line->capacity, max_capacity);
    const auto text_of = [](const text_line* line) { return std::string(line->text); };
    {
        const undo_group split_step(store);
        ASSERT_EQ(change::split_line(store, b, {b.first_line, 1}, text_index(0)), change_result::done);
    }
    EXPECT_EQ(b.last_line->capacity, max_capacity);
    EXPECT_EQ(text_of(b.last_line), longest + "\n");
    EXPECT_EQ(buffer_fault(b), "");
    {
        const undo_group unlink_step(store);
        release_chain(store, change::unlink_lines(store, b, {b.last_line, 2}, 1).first);
    }
    replay_spot spot;
    ASSERT_EQ(replay_step(store, b, true, spot), replay_result::done);
    EXPECT_EQ(b.line_count, 2);
    EXPECT_EQ(text_of(b.last_line), longest + "\n") << "the unlinked line comes back whole";
    EXPECT_EQ(buffer_fault(b), "");
    ASSERT_EQ(replay_step(store, b, true, spot), replay_result::done);
    EXPECT_EQ(b.line_count, 1);
    EXPECT_EQ(text_of(b.first_line), longest + "\n");
    EXPECT_EQ(b.first_line->capacity, max_capacity);
    EXPECT_EQ(buffer_fault(b), "");
}

// The budget holds exactly what the rooms cost (and the undo history what it
// records), through splits, joins, growth and shrinking (a deletion shrinks "line 3" to 8, below the 16 it
// was made with).
TEST(Change, TheBudgetFollowsTheRoomsExactly) {
    two_views t;
    const auto used = t.h.ed.budget.used();
    const std::uint16_t room = t.at(3).line->capacity;
    ASSERT_EQ(change::split_line(t.h.ed.store, t.b, t.at(3), text_index(2)), change_result::done);
    ASSERT_EQ(change::join_next(t.h.ed.store, t.b, t.at(3)), change_result::done);
    ASSERT_EQ(change::replace_chars(t.h.ed.store, t.b, t.at(3).line, text_index(0), 0, std::string(30, 'z')),
              change_result::done);
    ASSERT_EQ(change::replace_chars(t.h.ed.store, t.b, t.at(3).line, text_index(0), 30, ""), change_result::done);
    const std::uint16_t now = t.at(3).line->capacity;
    EXPECT_EQ(now, rounded_room(7));
    const auto history = history_bytes(t.b);
    EXPECT_EQ(t.h.ed.budget.used() - history + line_cost(room), used + line_cost(now));
    EXPECT_EQ(buffer_lines(t.h.ed)[2], "line 3");
}

// Keeps what a buffer's listener is told, payloads copied.
struct kept_changes final : change_listener {
    struct kept {
        change_op op;
        std::string payload;
    };
    std::vector<kept> made;
    void changed(edit_buffer&, const change_op& op) override { made.push_back({op, std::string(op.payload)}); }
};

// Carries out a change as the listener was told it, through the primitives.
void make_again(editor& ed, edit_buffer& b, const kept_changes::kept& k) {
    const change_op& op = k.op;
    const line_at where{nth_line(b, op.no), op.no};
    switch (op.kind) {
    case op_kind::chars: change::replace_chars(ed.store, b, where, text_index(op.at), op.count, k.payload); break;
    case op_kind::split: change::split_line(ed.store, b, where, text_index(op.at)); break;
    case op_kind::join: change::join_next(ed.store, b, where); break;
    case op_kind::unlink: release_chain(ed.store, change::unlink_lines(ed.store, b, where, op.count).first); break;
    case op_kind::link: {
        line_chain chain;
        for (std::size_t at = 0; at < k.payload.size();) {
            const auto length = static_cast<std::uint16_t>(
                static_cast<unsigned char>(k.payload[at]) | static_cast<unsigned char>(k.payload[at + 1]) << 8);
            append_line(chain, new_line(ed.store, k.payload.data() + at + 2, length, capacity_for(length)));
            at += 2u + length;
        }
        change::link_lines(ed.store, b, op.no > b.line_count ? line_at{nullptr, op.no} : where, chain);
        break;
    }
    }
}

// The changes a listener is told, made again in order on the text as it
// was, give the text as it is.
TEST(Change, TheListenerIsToldEnoughToMakeEveryChangeAgain) {
    two_views t;
    editor_harness copy;
    copy.start({"y"});
    fill_buffer(copy.ed, buffer_lines(t.h.ed));
    kept_changes told;
    t.b.listener = &told;
    change::replace_chars(t.h.ed.store, t.b, t.at(2).line, text_index(1), 3, "ONG");
    change::split_line(t.h.ed.store, t.b, t.at(3), text_index(2));
    change::join_next(t.h.ed.store, t.b, t.at(5));
    line_chain chain;
    append_line(chain, new_line(t.h.ed.store, "new a\n", 6, 8));
    append_line(chain, new_line(t.h.ed.store, "new b\n", 6, 8));
    change::link_lines(t.h.ed.store, t.b, t.at(2), chain);
    release_chain(t.h.ed.store, change::unlink_lines(t.h.ed.store, t.b, t.at(1), 2).first);
    line_chain tail;
    append_line(tail, new_line(t.h.ed.store, "end\n", 4, 8));
    change::link_lines(t.h.ed.store, t.b, {nullptr, t.b.line_count + 1}, tail);
    t.b.listener = nullptr;
    ASSERT_EQ(told.made.size(), 6u);
    for (const auto& k : told.made) make_again(copy.ed, *copy.ed.cur_buffer(), k);
    EXPECT_EQ(buffer_lines(copy.ed), buffer_lines(t.h.ed));
}

}  // namespace
}  // namespace mivo::testing
