// The display columns of a long line through the screen's checkpoints
// against a walk from the line's start, while random changes go into the
// line: every kind of byte that can change how the bytes around it group
// into characters (tabs, wide characters, combining marks, UTF-8 sequences
// begun, completed or cut, stray bytes), splits and joins, both character
// sets and tab widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "support/cursor_readout.h"
#include "text/change.h"
#include "view/columns.h"

namespace mivo::testing {
namespace {

// Bytes that group differently with what stands beside them.
const std::string_view pieces[] = {"a", "bcdefgh", "\t", "\xe4\xb8\xad", "\xcc\x81", "\xe4", "\xb8\xad", "\x80",
                                   "\xf0\x9f\x98", "\x80\xcc"};

TEST(Checkpoints, GiveTheColumnsOfAWalkFromTheLineStartWhateverChanges) {
    for (const bool utf8 : {true, false}) {
        editor_harness h;
        h.ed.utf8_text = utf8;
        std::mt19937 random(utf8 ? 7 : 8);
        std::string line;
        // Long enough for checkpoints near 16384 and 32768.
        while (line.size() < 36000) line += pieces[random() % std::size(pieces)];
        start_with(h, {line, "next"});
        edit_buffer& b = *h.ed.cur_buffer();
        const auto anywhere = [&](std::size_t size) { return static_cast<int>(random() % (size + 1)); };
        // Half the changes where checkpoints stand, a few bytes either way.
        const auto near_a_checkpoint = [&](int length) {
            const int k = 1 + static_cast<int>(random() % 2);
            return std::clamp(k * column_cache::checkpoint_bytes + static_cast<int>(random() % 9) - 4, 0, length);
        };
        for (int step = 0; step < 300; ++step) {
            const int length = b.length(1);
            const int at = random() % 2 ? anywhere(static_cast<std::size_t>(length)) : near_a_checkpoint(length);
            switch (random() % 8) {
            case 0:
                ASSERT_EQ(change::split_line(h.ed.store, b, 1, text_index(at)), change_result::done);
                ASSERT_EQ(change::join_next(h.ed.store, b, 1), change_result::done);
                break;
            case 1: h.ed.tab_width = 2 + static_cast<int>(random() % 8); break;
            default: {
                const int remove = std::min(anywhere(5), length - at);
                const std::string_view text = pieces[random() % std::size(pieces)];
                ASSERT_EQ(change::replace_chars(h.ed.store, b, 1, text_index(at), remove, random() % 3 ? text : ""),
                          change_result::done);
            }
            }
            const column_rules rules = rules_of(h.ed);
            const std::string_view now = b.line(1);
            for (int k = 0; k < 2; ++k) {
                // The line's end first: checkpoints all along it.
                const text_index index(k == 0 ? static_cast<int>(now.size()) : anywhere(now.size()));
                const display_col col = display_column(rules, now, index);
                ASSERT_EQ(display_column(h.ed, b, 1, index), col) << "step " << step << " index " << index.value();
                const display_col some(anywhere(static_cast<std::size_t>(col.value()) + 8));
                ASSERT_EQ(index_at(h.ed, b, 1, some), index_at(rules, now, some))
                    << "step " << step << " column " << some.value();
            }
        }
    }
}

}  // namespace
}  // namespace mivo::testing
