// The line scanner against a plain reference, with sixteen- and (where the
// processor has them) thirty-two-byte blocks: every line length around the
// block sizes, bytes after the line that would match, folded letters beside
// the characters that differ from a letter only in bit 0x20, a pattern that
// ends in a newline, and walks through lines both ways, over chunks read
// from a file (searched a whole chunk at a time) and lines changed since
// (searched one by one).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "text/change.h"
#include "text/search_scan.h"

namespace mivo::testing {
namespace {

// Pairs that differ only in bit 0x20: a letter (folds) and '@' '`', '['
// '{', 0xC1 0xE1 (do not); a CR, which ends a line only before an LF.
const std::string alphabet = "aAbB@`[{\xc1\xe1\t x\r";

struct scan_random {
    std::mt19937 random{7};
    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    std::string text(int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += alphabet[below(static_cast<int>(alphabet.size()))];
        return s;
    }
    // Mostly short lines, now and then longer than many blocks.
    std::string line(int round) {
        std::string s = text(below(round % 10 == 0 ? 520 : 140));
        if (!s.empty() && s.back() == '\r') s.back() = 'x';  // it would read as a CR LF end
        return s;
    }
    std::string pattern() { return text(1 + below(4)) + (below(8) ? "" : "\n"); }
};

TEST(LineMatcher, AgreesWithAPlainScanInOneLine) {
    scan_random r;
    for (int round = 0; round < 20000; ++round) {
        const std::string pattern = r.pattern();
        // The bytes after the line would match: a match must end within it.
        const std::string bytes = r.line(round) + pattern + pattern;
        const std::string_view line = std::string_view(bytes).substr(0, bytes.size() - 2 * pattern.size());
        const int start = r.below(static_cast<int>(line.size()) + 1);
        const bool fold = r.below(2);
        const int expected = model_find(line, pattern, start, fold);
        for (bool wide : {false, true}) {
            const line_matcher matcher(pattern, fold, wide);
            ASSERT_EQ(matcher.find(line, start), expected)
                << "line \"" << line << "\" pattern \"" << pattern << "\" from " << start << (fold ? " folded" : "")
                << (wide ? " wide" : "");
        }
    }
}

TEST(LineMatcher, NeverMatchesPastTheLineOrWithAnEmptyPattern) {
    for (int length = 0; length < 140; ++length) {
        const std::string bytes = std::string(length, '-') + "ab" + "\ncc";
        const std::string_view line = std::string_view(bytes).substr(0, length + 2);
        for (bool wide : {false, true}) {
            EXPECT_EQ(line_matcher("ab\ncc", false, wide).find(line, 0), -1) << length;
            EXPECT_EQ(line_matcher("b\n", false, wide).find(line, 0), length + 1) << length;
            EXPECT_EQ(line_matcher("\n", false, wide).find(line, 0), length + 2) << "the line's end";
            EXPECT_EQ(line_matcher("", false, wide).find(line, 0), -1);
            EXPECT_EQ(line_matcher("ab", false, wide).find(line, length + 1), -1) << length;
            EXPECT_EQ(line_matcher("bc", false, wide).find(line, 0), -1) << length;
        }
    }
}

// A buffer read from a file (whole chunks searched at once), then changed
// here and there (those chunks searched line by line), its lines ending in
// LF and CR LF: a match across a line's end, or in bytes of the block that
// no line refers to any more, is passed over.
TEST(LineMatcher, WalksLinesEitherWayOverReadAndChangedChunks) {
    scan_random r;
    store_fixture f;
    std::vector<plain_line> lines;
    for (int i = 0; i < 9000; ++i) lines.push_back({r.line(i), r.below(3) ? line_end::lf : line_end::crlf});
    f.put(lines);
    change::unlink_lines(f.store, f.b, 1, 40);       // the first chunk now starts further into the block
    change::unlink_lines(f.store, f.b, 8900, 60);    // and the last ends before the block does
    change::replace_chars(f.store, f.b, 5000, text_index(0), 0, "changed");
    change::split_line(f.store, f.b, 5100, text_index(3));
    change::link_lines(f.store, f.b, 7000, make_run(f.store, {{"built", line_end::crlf}, {"b\rx", line_end::lf}},
                                                   stored_as::built));
    const std::int32_t count = f.b.line_count();
    for (int round = 0; round < 4000; ++round) {
        std::string pattern = r.pattern();
        if (r.below(4) == 0) {
            // The end of a line and what follows it in the block.
            const std::int32_t no = 1 + r.below(count - 1);
            pattern = std::string(f.b.line(no).substr(f.b.line(no).empty() ? 0 : f.b.length(no) - 1)) +
                      std::string(end_bytes(f.b.end_of(no))).substr(0, 1);
            if (pattern.back() == '\n' && r.below(2)) pattern += std::string(f.b.line(no + 1).substr(0, 1));
        }
        const bool fold = r.below(2);
        const std::int32_t first = 1 + r.below(count);
        const int start = r.below(f.b.length(first) + 1);
        const bool up = r.below(2);
        const std::int32_t walk = 1 + r.below(r.below(4) ? 50 : count);
        const mark_spot want = model_search([&](std::int32_t no) { return f.b.line(no); }, count, pattern, fold,
                                            first, start, up, walk);
        for (bool wide : {false, true}) {
            const line_matcher matcher(pattern, fold, wide);
            const scan_stop stop = matcher.find_in_lines(f.b, first, start, up, walk);
            ASSERT_EQ(stop.no, want.no) << round << " \"" << pattern << "\" from line " << first << (up ? " up" : "");
            ASSERT_EQ(stop.index, want.index) << round << " \"" << pattern << "\"";
        }
    }
}

TEST(LineMatcher, FindsNothingInLinesThatAreGone) {
    store_fixture f;
    f.put({{"gone", line_end::crlf}, {"kept", line_end::lf}, {"also kept", line_end::lf}, {"gone too", line_end::lf}});
    change::unlink_lines(f.store, f.b, 1, 1);
    change::unlink_lines(f.store, f.b, 3, 1);
    for (bool wide : {false, true}) {
        const line_matcher gone("gone", false, wide);
        EXPECT_EQ(gone.find_in_lines(f.b, 1, 0, false, 5).index, -1);
        EXPECT_EQ(gone.find_in_lines(f.b, 2, 0, true, 5).index, -1);
        const line_matcher kept("kept", false, wide);
        const scan_stop stop = kept.find_in_lines(f.b, 1, 1, false, 5);
        EXPECT_EQ(stop.no, 2);
        EXPECT_EQ(stop.index, 5);
    }
}

}  // namespace
}  // namespace mivo::testing
