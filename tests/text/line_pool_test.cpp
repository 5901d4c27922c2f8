// Pooled line storage: rooms never overlap, texts survive growing and
// shrinking, freed rooms are reused, and the budget counts every line the
// same as before.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/editor_harness.h"
#include "text/buffer.h"

namespace mivo::testing {
namespace {

struct live_line {
    text_line* line;
    std::string text;
};

std::string pattern(int seed, std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (seed + i * 7) % 90);
    return text + "\n";
}

TEST(LinePool, LinesKeepTheirTextThroughRandomAllocationResizeAndFree) {
    editor_harness h;
    h.start({});
    editor& ed = h.ed;
    const std::uint64_t used_before = ed.budget.used();
    std::mt19937 random(11);
    std::vector<live_line> live;
    auto length_pick = [&] {
        // Mostly short lines, now and then one beyond the pooled sizes.
        return random() % 50 == 0 ? 1100 + random() % 2000 : random() % 300;
    };
    for (int step = 0; step < 40000; ++step) {
        const unsigned action = random() % 10;
        if (action < 5 || live.empty()) {
            const std::string text = pattern(step, length_pick());
            text_line* line = new_line(ed.store, text.c_str(), text.size(), capacity_for(text.size()));
            ASSERT_NE(line, nullptr);
            live.push_back({line, text});
        } else if (action < 8) {
            live_line& l = live[random() % live.size()];
            const std::string text = pattern(step, length_pick());
            const std::uint16_t capacity = capacity_for(std::max(text.size(), l.text.size()));
            ASSERT_TRUE(resize_line(ed.store, l.line, capacity));
            EXPECT_EQ(l.line->text, l.text) << "resizing keeps the text";
            ASSERT_TRUE(resize_line(ed.store, l.line, capacity_for(text.size())));
            std::memcpy(l.line->text, text.c_str(), text.size() + 1);
            l.text = text;
        } else {
            const std::size_t i = random() % live.size();
            free_line(ed.store, live[i].line);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const live_line& l : live) ASSERT_EQ(l.line->text, l.text);
    for (const live_line& l : live) free_line(ed.store, l.line);
    EXPECT_EQ(ed.budget.used(), used_before);
}

TEST(LinePool, TheBudgetCountsEachLineAsItsNodeAndRoom) {
    editor_harness h;
    h.start({});
    editor& ed = h.ed;
    const std::uint64_t used_before = ed.budget.used();
    text_line* line = new_line(ed.store, "abc\n", 4, capacity_for(4));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->capacity, 8);
    EXPECT_EQ(ed.budget.used() - used_before, line_cost(8));
    ASSERT_TRUE(resize_line(ed.store, line, 16));
    EXPECT_EQ(ed.budget.used() - used_before, line_cost(16));
    ASSERT_TRUE(resize_line(ed.store, line, 8));
    EXPECT_EQ(ed.budget.used() - used_before, line_cost(8));
    EXPECT_STREQ(line->text, "abc\n");
    free_line(ed.store, line);
    EXPECT_EQ(ed.budget.used(), used_before);
}

}  // namespace
}  // namespace mivo::testing
