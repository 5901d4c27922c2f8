// The per-buffer cache of line start states: after any edits, every state it
// calls exact is the state worked out from the first line, and the work it
// does is what the edit needs, not what the file holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "syntax/syntax_fixture.h"

namespace mivo::testing {
namespace {

// The cache reads the text through lines, so a test changes the text first and then reports the
// edit. Line numbers given to the cache start at 1, indexes into lines.lines at 0. The cache is
// declared last because it is built from the two members before it.
class StateCache : public ::testing::Test {
protected:
    // Tells the cache nothing, so it is for use before the cache is first asked for anything.
    void fill(int count, const std::string& line) { lines.lines.assign(count, line); }
    void finish() {
        // The first argument limits the lines of one step, so a step may end with work left over;
        // a null second argument means that no key is looked for.
        while (!cache.idle_step(1 << 20, nullptr).finished) {
        }
    }
    std::vector<syntax_state> rows(std::int32_t first, std::int32_t count, bool& exact) {
        std::vector<syntax_state> states;
        exact = cache.states_for_rows(first, count, states);
        return states;
    }
    std::vector<syntax_state> truth(std::int32_t first, std::int32_t count) {
        const std::vector<syntax_state> all = states_from_scratch(highlighter, lines);
        // Cuts the range at the last line, as the cache does: rows 199990 and on, 25 of them, in
        // 200000 lines give 11 states. first must be an existing line.
        const auto end = std::min<std::size_t>(all.size(), first - 1 + count);
        return {all.begin() + (first - 1), all.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    syntax_state in_comment() { return highlighter.end_state("/*", first_line_state); }

    syntax_highlighter highlighter{language_for("a.c")};
    line_list lines;
    syntax_state_cache cache{highlighter, lines};
};

TEST_F(StateCache, TypingWithinALineWorksOutThatLineOnly) {
    fill(10000, "x = 1; /* c */");
    finish();
    lines.lines[4999] = "xy = 1; /* c */";
    cache.chars_changed(5000);
    const auto done = cache.idle_step(1 << 20, nullptr);
    EXPECT_EQ(done.lines, 1);
    EXPECT_TRUE(done.finished);
}

TEST_F(StateCache, OpeningACommentAtTheTopColoursTheScreenAtOnceAndClosingItRestores) {
    fill(1000, "int x;");
    finish();
    lines.lines[0] = "/* int x;";
    cache.chars_changed(1);
    bool exact = false;
    EXPECT_EQ(rows(2, 24, exact), std::vector<syntax_state>(24, in_comment()));
    EXPECT_TRUE(exact);
    // Far below, before the idle work got there: the look-back's guess.
    EXPECT_EQ(rows(900, 25, exact), std::vector<syntax_state>(25, first_line_state));
    EXPECT_FALSE(exact);
    finish();
    EXPECT_EQ(rows(900, 25, exact), std::vector<syntax_state>(25, in_comment()));
    EXPECT_TRUE(exact);

    lines.lines[0] = "int x;";
    cache.chars_changed(1);
    EXPECT_EQ(rows(1, 25, exact), std::vector<syntax_state>(25, first_line_state));
    EXPECT_TRUE(exact);
}

TEST_F(StateCache, LinesPutInBeforeALineNotWorkedOutYetAreNotTakenAsKnown) {
    fill(10, "int x;");
    finish();
    lines.lines[3] = "/* open";
    cache.chars_changed(4);
    lines.lines.insert(lines.lines.begin() + 4, {"a", "b"});
    cache.lines_inserted(5, 2);
    bool exact = false;
    EXPECT_EQ(rows(5, 4, exact), std::vector<syntax_state>(4, in_comment()));
    EXPECT_TRUE(exact);
}

TEST_F(StateCache, AJumpFarAheadLooksBackABoundedWay) {
    fill(200000, "int x;");
    lines.lines[99] = "/* never closed";
    bool exact = true;
    const std::vector<syntax_state> guessed = rows(199990, 25, exact);
    EXPECT_EQ(guessed.size(), 11u);  // to the last line
    EXPECT_FALSE(exact);
    EXPECT_NE(guessed, truth(199990, 25));
    EXPECT_LT(cache.computed_lines(), 1000);

    // With nothing in the way, the look-back starts at the first line.
    line_list short_file({"/* a", "b", "c */", "int x;"});
    syntax_state_cache small(highlighter, short_file);
    std::vector<syntax_state> states;
    EXPECT_TRUE(small.states_for_rows(3, 10, states));
    EXPECT_EQ(states, (std::vector<syntax_state>{in_comment(), first_line_state}));
}

TEST_F(StateCache, ALookBackIsBoundedInBytesToo) {
    fill(1000, std::string(20000, 'x'));
    state_cache_limits limits;
    // At 20000 bytes a line, 50000 bytes are used up after about three lines. Together with the
    // ten rows asked for, that stays well under 30.
    limits.look_back_bytes = 50000;
    syntax_state_cache bounded(highlighter, lines, limits);
    std::vector<syntax_state> states;
    EXPECT_FALSE(bounded.states_for_rows(900, 10, states));
    EXPECT_LT(bounded.computed_lines(), 30);
}

TEST_F(StateCache, IdleWorkStopsWhenAKeyIsWaiting) {
    fill(10000, "int x;");
    int asked = 0;
    // The question is put before each batch of key_check_lines. The third answer is yes, so two
    // batches are done; below, a yes to the first question means no line at all.
    const auto done = cache.idle_step(1 << 20, [&] { return ++asked == 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(done.lines, 2 * state_cache_limits{}.key_check_lines);
    EXPECT_FALSE(done.finished);
    EXPECT_EQ(cache.idle_step(100, [] { return true; }).lines, 0);
    EXPECT_EQ(cache.idle_step(100, nullptr).lines, 100);
}

TEST_F(StateCache, LongLinesAndLinesThatAreNotUtf8LeaveTheStateAlone) {
    std::string long_line(long_line_bytes + 1, 'x');
    long_line.replace(0, 2, "/*");
    // Both middle lines hold a comment opener that must not count, one because its line is a byte
    // over the limit, the other because of the invalid byte. If either did, the last row would
    // start inside a comment.
    lines.lines = {"int x;", long_line, "bad \xff /*", "int y;"};
    bool exact = false;
    EXPECT_EQ(rows(1, 4, exact), std::vector<syntax_state>(4, first_line_state));
    EXPECT_TRUE(exact);
}

TEST_F(StateCache, LinesRemovedWithoutAWordAreForgotten) {
    fill(100, "int x;");
    finish();
    lines.lines.resize(40);
    bool exact = false;
    EXPECT_EQ(rows(30, 25, exact).size(), 11u);
    EXPECT_TRUE(exact);
    // The count is of the lines whose states are held now, not a running total of work: it falls
    // from 100 to 40 with the text.
    EXPECT_EQ(cache.computed_lines(), 40);
}

// Random edits as the store would report them, beside the states worked out
// from scratch: whatever the cache calls exact is, and once the idle work is
// done all of it is.
TEST_F(StateCache, RandomEditsKeepEveryExactStateRight) {
    // Openers and closers come unpaired, and some stand inside quotes where they must not count,
    // so one edit can change the state of many lines below it.
    const std::vector<std::string> pieces = {"int x;", "/* a", "b */", "x = 1; // c", "\"s\"", "",
                                             "/* c */ y", "*/", "/*", "z", "'\"'", "\"/*\""};
    std::mt19937 random(31);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto random_line = [&] {
        std::string line;
        for (int n = 1 + pick(3); n > 0; --n) line += pieces[pick(static_cast<int>(pieces.size()))] + " ";
        return line;
    };
    for (int i = 0; i < 300; ++i) lines.lines.push_back(random_line());
    std::vector<syntax_state> states;
    int last_edit = 1;
    for (int op = 0; op < 4000; ++op) {
        auto& text = lines.lines;
        const int count = static_cast<int>(text.size());
        // Edits cluster, as typing does, so that they meet lines still marked.
        const int line = pick(2) ? std::clamp(last_edit + pick(5) - 2, 1, count) : 1 + pick(count);
        // Half of the edits land within two lines of the one before. The clamp above is needed
        // because removals can leave last_edit beyond the end.
        last_edit = line;
        switch (pick(12)) {
        case 0:
            text[line - 1] = random_line();
            cache.chars_changed(line);
            break;
        case 1: {
            const std::string whole = text[line - 1];
            // A split at 0 leaves an empty line in front. The cache is told the number of the line
            // that was split, which is now its first half.
            const std::size_t at = whole.empty() ? 0 : static_cast<std::size_t>(pick(static_cast<int>(whole.size())));
            text[line - 1] = whole.substr(0, at);
            text.insert(text.begin() + line, whole.substr(at));
            cache.line_split(line);
            break;
        }
        case 2:
            if (line == count) break;
            text[line - 1] += text[line];
            text.erase(text.begin() + line);
            cache.lines_joined(line);
            break;
        case 3: {
            // count + 1 is allowed and puts the new lines after the last one.
            const int before = 1 + pick(count + 1), k = 1 + pick(40);
            std::vector<std::string> made;
            for (int i = 0; i < k; ++i) made.push_back(random_line());
            text.insert(text.begin() + (before - 1), made.begin(), made.end());
            cache.lines_inserted(before, k);
            break;
        }
        case 4: {
            const int k = std::min(1 + pick(40), count - line + 1);
            // At least one line has to remain, since the next round takes a remainder by count and
            // clamps to the range from 1 to count.
            if (k >= count) break;
            text.erase(text.begin() + (line - 1), text.begin() + (line - 1 + k));
            cache.lines_removed(line, k);
            break;
        }
        case 5:
            // A small budget, possibly 0, leaves some lines marked, so that later edits meet work
            // half done.
            cache.idle_step(pick(300), nullptr);
            break;
        case 6:
        case 7:
        case 8:
            break;
        default: {
            const int first = 1 + pick(count), rows = 1 + pick(30);
            // A guess is allowed to be wrong and is not compared.
            if (cache.states_for_rows(first, rows, states)) {
                ASSERT_EQ(states, truth(first, rows)) << "op " << op << " rows " << first << "+" << rows;
            }
        }
        }
    }
    finish();
    const auto count = static_cast<std::int32_t>(lines.lines.size());
    // Here the answer has to be exact. A cache that called everything a guess would get through
    // the loop above, but not past this.
    EXPECT_TRUE(cache.states_for_rows(1, count, states));
    EXPECT_EQ(states, truth(1, count));
}

}  // namespace
}  // namespace mivo::testing
