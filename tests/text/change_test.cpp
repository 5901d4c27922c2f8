// The text primitives: the bytes and ends they leave, where every mark into
// the buffer ends up, what the budget counts, and that a refusal changes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "text/buffer_check.h"
#include "text/change.h"
#include "text/change_listener.h"
#include "text/history.h"
#include "text/text_spans.h"
#include "text/view.h"

namespace mivo::testing {
namespace {

using texts = std::vector<std::string>;
constexpr line_end lf = line_end::lf, crlf = line_end::crlf, none = line_end::none;

struct spot {
    int no, index;
    bool operator==(const spot&) const = default;
};

// Lets a failed comparison print the two places in words.
std::ostream& operator<<(std::ostream& out, const spot& s) { return out << "line " << s.no << " index " << s.index; }

// "line 1" .. "line 6" read as a file's lines, and a view (a window's, or
// the one the buffer was last shown with) on line 4 at index 3, the 'e'.
struct six_lines : store_fixture {
    // Shown on the buffer by place() and read back by where(), so a test sees how a change made
    // directly to the buffer moved it.
    text_view view;

    six_lines() {
        put(lf_lines({"line 1", "line 2", "line 3", "line 4", "line 5", "line 6"}));
        place({4, 3});
    }

    // The top line is set to the cursor's line as well; where() reports only the cursor.
    void place(spot s) {
        view_place p;
        p.top_no = p.cur_line_no = s.no;
        p.cur_index = text_index(s.index);
        view.show(b, p);
    }
    spot where() const { return {view.cur_line_no, view.cur_index.value()}; }
    // Gives the texts without their ends; tests that care about ends compare lines_of instead.
    texts text() const {
        texts out;
        for (std::int32_t no = 1; no <= b.line_count(); ++no) out.emplace_back(b.line(no));
        return out;
    }
};

// One change made to a fresh six_lines, with the view's place before it, and the text and the
// view's place it must leave.
struct mark_case {
    const char* what;
    spot before;
    std::function<void(six_lines&)> change;
    texts after;
    spot view_after;
};

TEST(Change, EveryMarkFollowsItsLineAndCharacter) {
    using namespace change;
    const mark_case cases[] = {
        {"split before the view's character", {4, 3},
         [](six_lines& t) { split_line(t.store, t.b, 4, text_index(2)); },
         {"line 1", "line 2", "line 3", "li", "ne 4", "line 5", "line 6"}, {5, 1}},
        {"split after it", {4, 3}, [](six_lines& t) { split_line(t.store, t.b, 4, text_index(4)); },
         {"line 1", "line 2", "line 3", "line", " 4", "line 5", "line 6"}, {4, 3}},
        {"split above it", {4, 3}, [](six_lines& t) { split_line(t.store, t.b, 2, text_index(0)); },
         {"line 1", "", "line 2", "line 3", "line 4", "line 5", "line 6"}, {5, 3}},
        {"its line joined onto the one above", {4, 3}, [](six_lines& t) { join_next(t.store, t.b, 3); },
         {"line 1", "line 2", "line 3line 4", "line 5", "line 6"}, {3, 9}},
        {"a join below it", {4, 3}, [](six_lines& t) { join_next(t.store, t.b, 5); },
         {"line 1", "line 2", "line 3", "line 4", "line 5line 6"}, {4, 3}},
        {"its line among unlinked ones", {4, 3}, [](six_lines& t) { unlink_lines(t.store, t.b, 3, 2); },
         {"line 1", "line 2", "line 5", "line 6"}, {3, 3}},
        {"unlinked to the end: the line above", {5, 3}, [](six_lines& t) { unlink_lines(t.store, t.b, 5, 2); },
         {"line 1", "line 2", "line 3", "line 4"}, {4, 3}},
        {"lines unlinked above it", {4, 3}, [](six_lines& t) { unlink_lines(t.store, t.b, 1, 3); },
         {"line 4", "line 5", "line 6"}, {1, 3}},
        {"removed text around it", {4, 3}, [](six_lines& t) { replace_chars(t.store, t.b, 4, text_index(1), 4, "-"); },
         {"line 1", "line 2", "line 3", "l-4", "line 5", "line 6"}, {4, 1}},
        {"an insertion at its character", {4, 3},
         [](six_lines& t) { replace_chars(t.store, t.b, 4, text_index(3), 0, "ab"); },
         {"line 1", "line 2", "line 3", "linabe 4", "line 5", "line 6"}, {4, 3}},
        {"a shorter text before it", {4, 5},
         [](six_lines& t) { replace_chars(t.store, t.b, 4, text_index(0), 4, "L"); },
         {"line 1", "line 2", "line 3", "L 4", "line 5", "line 6"}, {4, 2}},
        {"lines linked before its line", {4, 3},
         [](six_lines& t) { link_lines(t.store, t.b, 4, make_run(t.store, lf_lines({"a", "b"}), stored_as::rooms)); },
         {"line 1", "line 2", "line 3", "a", "b", "line 4", "line 5", "line 6"}, {6, 3}},
    };
    // Each case gets its own fixture, so no text or mark carries over from the case before.
    for (const mark_case& c : cases) {
        six_lines t;
        t.place(c.before);
        c.change(t);
        EXPECT_EQ(t.text(), c.after) << c.what;
        EXPECT_EQ(t.where(), c.view_after) << c.what;
        // Text and view can be right while the buffer's own records disagree, so buffer_fault is
        // asked too; an empty string means it found nothing.
        EXPECT_EQ(buffer_fault(t.b), "") << c.what;
    }
}

// The lines after the change are given with their ends, since the text alone would not show which
// end a split or a join kept.
struct end_case {
    const char* what;
    std::function<void(store_fixture&)> change;
    std::vector<plain_line> after;
};

// Each line keeps its own end: a split's parts both take the line's, a join
// the second line's, and a line without one gets the buffer's new end only
// where another line comes to stand after it.
TEST(Change, EachLineKeepsItsOwnEnd) {
    using namespace change;
    const end_case cases[] = {
        {"split: both parts end as the line did",
         [](store_fixture& f) { split_line(f.store, f.b, 1, text_index(1)); },
         {{"a", crlf}, {"", crlf}, {"b", lf}, {"c", none}}},
        {"split of the last line without an end: the first part gets the new end",
         [](store_fixture& f) { split_line(f.store, f.b, 3, text_index(0)); },
         {{"a", crlf}, {"b", lf}, {"", lf}, {"c", none}}},
        {"the new end is the buffer's",
         [](store_fixture& f) {
             // Has to come before the split: without it the first part would get lf, as in the
             // case above.
             set_new_end(f.b, crlf);
             split_line(f.store, f.b, 3, text_index(1));
         },
         {{"a", crlf}, {"b", lf}, {"c", crlf}, {"", none}}},
        {"split with the first part's end given (a split carried out again)",
         [](store_fixture& f) { split_line(f.store, f.b, 2, text_index(1), crlf); },
         {{"a", crlf}, {"b", crlf}, {"", lf}, {"c", none}}},
        {"join: the joined line ends as the second did", [](store_fixture& f) { join_next(f.store, f.b, 1); },
         {{"ab", lf}, {"c", none}}},
        {"join onto the last line", [](store_fixture& f) { join_next(f.store, f.b, 2); },
         {{"a", crlf}, {"bc", none}}},
        {"set_end", [](store_fixture& f) { set_end(f.store, f.b, 3, crlf); },
         {{"a", crlf}, {"b", lf}, {"c", crlf}}},
        {"linked after a last line without an end, which gets the new end",
         [](store_fixture& f) { link_lines(f.store, f.b, 4, make_run(f.store, {{"d", none}}, stored_as::built)); },
         {{"a", crlf}, {"b", lf}, {"c", lf}, {"d", none}}},
        {"a linked run's last line without an end gets the new end before another line",
         [](store_fixture& f) {
             link_lines(f.store, f.b, 2, make_run(f.store, {{"x", crlf}, {"y", none}}, stored_as::read));
         },
         {{"a", crlf}, {"x", crlf}, {"y", lf}, {"b", lf}, {"c", none}}},
    };
    for (const end_case& c : cases) {
        store_fixture f;
        // Three different ends, so that a line taking its neighbour's end shows up in the
        // comparison.
        f.put({{"a", crlf}, {"b", lf}, {"c", none}});
        c.change(f);
        EXPECT_EQ(lines_of(f.b), c.after) << c.what;
        EXPECT_EQ(buffer_fault(f.b), "") << c.what;
        replay_spot spot;
        // True asks for undo. The loop goes back however many steps the case recorded, until
        // replay_step no longer answers done. Filling the buffer with put() is not among those
        // steps, so it stops at the three starting lines.
        while (replay_step(f.store, f.b, true, spot) == replay_result::done) {
        }
        EXPECT_EQ(lines_of(f.b), (std::vector<plain_line>{{"a", crlf}, {"b", lf}, {"c", none}}))
            << c.what << ": undone, every end is back";
    }
}

// A line read from a file refers into its block until it is changed; then
// it has a room of its own, and its neighbours stay where they were read.
TEST(Change, ALineReadFromAFileIsCopiedOnlyWhenItChanges) {
    six_lines t;
    // Line numbers count from 1 and entries from 0.
    const auto loaded = [&](std::int32_t no) { return t.b.lines().entry(no - 1).is_loaded(); };
    // Makes sure of the starting point: if the lines already had rooms of their own, the checks
    // after the changes would prove nothing.
    for (std::int32_t no = 1; no <= 6; ++no) EXPECT_TRUE(loaded(no)) << no;
    ASSERT_EQ(change::replace_chars(t.store, t.b, 2, text_index(4), 0, "!"), change_result::done);
    ASSERT_EQ(change::split_line(t.store, t.b, 5, text_index(2)), change_result::done);  // "li" | "ne 5"
    EXPECT_EQ(t.text(), (texts{"line 1", "line! 2", "line 3", "line 4", "li", "ne 5", "line 6"}));
    const bool want[] = {true, false, true, true, false, true, true};
    for (std::int32_t no = 1; no <= 7; ++no) EXPECT_EQ(loaded(no), want[no - 1]) << no;
    std::string saved;
    // The pieces are gathered into one string, so the check does not depend on how the text is
    // divided into spans. Text from the block and from single rooms must come out in line order,
    // each line with its end.
    for_each_span(t.b.lines(), 0, t.b.line_count(), [&](std::string_view span) {
        saved += span;
        return true;
    });
    EXPECT_EQ(saved, "line 1\nline! 2\nline 3\nline 4\nli\nne 5\nline 6\n");
}

// Lines far longer than any room of the pool: typed into, split, joined
// and unlinked, they come back whole through undo, and each costs the
// budget what its room is counted as.
TEST(Change, ALineOfHundredsOfKilobytesIsEditedAndUndoneWhole) {
    store_fixture f;
    std::string big(300'000, 'x');
    // A varying letter at every 997th byte lets the comparisons notice a stretch that was shifted
    // or swapped, which a line of nothing but x would hide.
    for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
    big[1000] = '\0';
    big[2000] = '\r';
    f.put({{"head", crlf}, {big, crlf}, {"tail", none}});
    const std::vector<plain_line> start = lines_of(f.b);
    const std::size_t room = loaded_capacity(big.size());
    EXPECT_EQ(f.b.lines().capacity(1), room);
    {
        // Makes one step of all the changes in this block, which is why a single replay_step below
        // takes them all back. The group has to be closed by the end of the block before anything
        // is replayed.
        const undo_group step(f.store);
        // The length is given because a string made from the literal alone would stop at its
        // leading NUL.
        const std::string odd_bytes("\0\r\x1a", 3);
        ASSERT_EQ(change::replace_chars(f.store, f.b, 2, text_index(150'000), 3, odd_bytes), change_result::done);
        EXPECT_EQ(f.b.lines().capacity(1), room) << "as many bytes in as out: the room stays";
        ASSERT_EQ(change::split_line(f.store, f.b, 2, text_index(100'000)), change_result::done);
        EXPECT_EQ(f.b.lines().capacity(1), room) << "the first part keeps its room";
        // 300,000 bytes split at 100,000 leave 200,000 for the second part.
        EXPECT_EQ(f.b.lines().capacity(2), loaded_capacity(200'000));
        ASSERT_EQ(change::split_line(f.store, f.b, 3, text_index(0)), change_result::done);
        ASSERT_EQ(change::join_next(f.store, f.b, 1), change_result::done);
        EXPECT_EQ(f.b.lines().capacity(0), loaded_capacity(100'004));
        // The run holds the text and the end of the line taken out. It is destroyed with the
        // block, before used_elsewhere is checked.
        line_run gone = change::unlink_lines(f.store, f.b, 3, 1);
        EXPECT_EQ(gone.text(0).size(), 200'000u);
        EXPECT_EQ(gone.end(0), crlf);
    }
    EXPECT_EQ(f.b.line_count(), 3);
    EXPECT_EQ(f.b.line(1), "head" + big.substr(0, 100'000));
    EXPECT_EQ(f.used_elsewhere(), 0u);
    EXPECT_EQ(buffer_fault(f.b), "");
    replay_spot spot;
    ASSERT_EQ(replay_step(f.store, f.b, true, spot), replay_result::done);
    EXPECT_EQ(lines_of(f.b), start);
    ASSERT_EQ(replay_step(f.store, f.b, false, spot), replay_result::done);
    EXPECT_EQ(f.b.line(1), "head" + big.substr(0, 100'000));
    EXPECT_EQ(f.used_elsewhere(), 0u);
}

// A change that cannot be had leaves text, marks and the budget alone.
TEST(Change, ARefusedChangeChangesNothing) {
    six_lines t;
    const texts before = t.text();
    // Takes every free byte, so that any change needing more has to be refused.
    t.budget.take(t.budget.free_bytes());
    // Read after the take, so that a difference at the end can only come from the refused changes.
    const auto used = t.budget.used();
    EXPECT_EQ(change::split_line(t.store, t.b, 4, text_index(2)), change_result::no_memory);
    EXPECT_EQ(change::replace_chars(t.store, t.b, 4, text_index(0), 0, "more than a room holds"),
              change_result::no_memory);
    EXPECT_EQ(change::join_next(t.store, t.b, 1, 40), change_result::no_memory);
    EXPECT_FALSE(change::replace_only_line(t.store, t.b));
    EXPECT_EQ(t.text(), before);
    EXPECT_EQ(t.where(), (spot{4, 3}));
    EXPECT_EQ(t.budget.used(), used);
    EXPECT_FALSE(t.b.modified());
}

// The budget holds exactly what the rooms cost (and the undo history what it
// records), through splits, joins, growth and shrinking: a deletion shrinks
// "line 3" to 8, below the 16 it was read with.
TEST(Change, TheBudgetFollowsTheRoomsExactly) {
    six_lines t;
    const auto used = t.budget.used();
    const std::size_t room = t.b.lines().capacity(2);
    EXPECT_EQ(room, 16u);
    ASSERT_EQ(change::split_line(t.store, t.b, 3, text_index(2)), change_result::done);
    ASSERT_EQ(change::join_next(t.store, t.b, 3), change_result::done);
    ASSERT_EQ(change::replace_chars(t.store, t.b, 3, text_index(0), 0, std::string(30, 'z')), change_result::done);
    // 6 + 30 = 36 bytes have to fit, and the growth ends at 40.
    EXPECT_EQ(t.b.lines().capacity(2), 16u + 24u) << "30 bytes typed where 8 fit grow the room three times";
    ASSERT_EQ(change::replace_chars(t.store, t.b, 3, text_index(0), 30, ""), change_result::done);
    const std::size_t now = t.b.lines().capacity(2);
    EXPECT_EQ(now, rounded_room(7));
    // The history's bytes are taken off first. Then the first room's cost is added on the left and
    // the last one's on the right, so the sides agree only if every room in between was given back
    // in full.
    EXPECT_EQ(t.budget.used() - history_bytes(t.b) + line_cost(room), used + line_cost(now));
    EXPECT_EQ(t.text()[2], "line 3");
}

// Keeps its own copy of each payload beside the op, because the bytes the op refers to need not
// last beyond the call.
struct kept_changes final : change_listener {
    std::vector<std::pair<change_op, std::string>> made;
    void changed(edit_buffer&, const change_op& op) override { made.emplace_back(op, std::string(op.payload)); }
};

// The changes a listener is told, made again in order on the text as it
// was, give the text as it is, every end included.
TEST(Change, TheListenerIsToldEnoughToMakeEveryChangeAgain) {
    six_lines t;
    buffer_model copy;
    copy.link(2, lines_of(t.b));
    // The model starts with a line of its own. The text is linked after that line, which is then
    // removed, leaving the model with the buffer's lines before the first change is told.
    copy.unlink(1, 1);
    kept_changes told;
    add_listener(t.b, &told);
    change::replace_chars(t.store, t.b, 2, text_index(1), 3, "ONG");
    change::split_line(t.store, t.b, 3, text_index(2));
    change::join_next(t.store, t.b, 5);
    change::set_end(t.store, t.b, 1, crlf);
    change::link_lines(t.store, t.b, 2, make_run(t.store, {{"new a", crlf}, {"new b", none}}, stored_as::built));
    change::unlink_lines(t.store, t.b, 1, 2);
    // Takes the end off the last line, so that the link after it must first give it one. That is
    // why eight calls are told as nine changes.
    change::set_end(t.store, t.b, t.b.line_count(), none);
    change::link_lines(t.store, t.b, t.b.line_count() + 1, make_run(t.store, {{"end", none}}, stored_as::rooms));
    // The listener is declared after the fixture and so is destroyed before it; it has to be off
    // the buffer by then.
    remove_listener(t.b, &told);
    ASSERT_EQ(told.made.size(), 9u) << "the last link gave the old last line an end first";
    for (auto& [op, payload] : told.made) {
        // Points the op at the kept copy before the model reads it.
        op.payload = payload;
        // Stops at the first change the model refuses, since each later one counts on the line
        // numbers the earlier ones left.
        ASSERT_TRUE(copy.apply(op));
    }
    std::vector<plain_line> made;
    for (const model_line& line : copy.lines()) made.push_back({*line.text, line.end});
    EXPECT_EQ(made, lines_of(t.b));
}

}  // namespace
}  // namespace mivo::testing
