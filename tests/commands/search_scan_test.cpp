// The line scanner against a plain reference, with sixteen- and (where the
// processor has them) thirty-two-byte blocks: every line length around the
// block sizes, text rooms larger than the text, junk after the NUL that
// would match, folded letters beside the characters that differ from a
// letter only in bit 0x20, and walks through several lines both ways.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "text/search_scan.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"

namespace mivo::testing {
namespace {

unsigned char folded(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// The leftmost match at or after start, compared character by character.
int reference_find(const std::string& text, const std::string& pattern, int start, bool fold) {
    if (pattern.empty()) return -1;
    for (std::size_t at = start; at + pattern.size() <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < pattern.size() &&
               (fold ? folded(text[at + i]) == folded(pattern[i]) : text[at + i] == pattern[i]))
            ++i;
        if (i == pattern.size()) return static_cast<int>(at);
    }
    return -1;
}

// Pairs that differ only in bit 0x20: a letter (folds) and '@' '`', '['
// '{', 0xC1 0xE1 (do not).
const std::string alphabet = "aAbB@`[{\xc1\xe1\t x";

struct scan_fixture {
    headless_machine pc;
    editor ed{pc};
    std::mt19937 random{7};

    ~scan_fixture() {
        for (text_line* line : lines) free_line(ed.store, line);
    }

    // A line holding text, in a room `spare` steps of 8 larger than it needs,
    // the bytes after its NUL filled with junk that would match.
    text_line* make_line(const std::string& text, int spare, char junk) {
        const auto capacity = static_cast<std::uint16_t>(capacity_for(text.size()) + 8 * spare);
        text_line* line = new_line(ed.store, text.c_str(), text.size(), capacity);
        for (std::size_t i = text.size() + 1; i <= capacity; ++i) line->text[i] = junk;
        if (!lines.empty()) {
            lines.back()->next_line = line;
            line->prev_line = lines.back();
        }
        lines.push_back(line);
        return line;
    }

    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::string random_text(int length) {
        std::string s;
        for (int i = 0; i < length; ++i) s += alphabet[below(static_cast<int>(alphabet.size()))];
        return s;
    }

    // Mostly short lines, now and then one longer than the one-go window.
    std::string random_line(int round) { return random_text(below(round % 10 == 0 ? 520 : 140)) + "\n"; }
    std::string random_pattern() { return random_text(1 + below(4)) + (below(8) ? "" : "\n"); }

    std::vector<text_line*> lines;
};

TEST(LineMatcher, AgreesWithAPlainScanInOneLine) {
    scan_fixture f;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = f.random_line(round);
        const std::string pattern = f.random_pattern();
        const int start = f.below(static_cast<int>(text.size()) + 1);  // up to the NUL
        const bool fold = f.below(2);
        const text_line* line = f.make_line(text, f.below(3), pattern[0]);
        const int expected = reference_find(text, pattern, start, fold);
        for (bool wide : {false, true}) {
            const line_matcher matcher(pattern.c_str(), pattern.size(), fold, wide);
            ASSERT_EQ(matcher.find(line, start), expected)
                << "text \"" << text << "\" pattern \"" << pattern << "\" from " << start
                << (fold ? " folded" : "") << (wide ? " wide" : "");
        }
    }
}

TEST(LineMatcher, WalksLinesEitherWayAndStopsAfterCountLines) {
    scan_fixture f;
    for (int i = 0; i < 60; ++i) f.make_line(f.random_line(i), f.below(2), 'a');
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = f.random_text(2 + f.below(3));
        const int first = f.below(60);
        const bool up = f.below(2);
        const int count = 1 + f.below(70);
        const std::string first_text = f.lines[first]->text;
        const int start = f.below(static_cast<int>(first_text.size()) + 1);
        // The reference: line by line.
        int stop_line = first, index = -1;
        for (int moved = 0; moved < count; ++moved) {
            stop_line = first + (up ? -moved : moved);
            index = reference_find(f.lines[stop_line]->text, pattern, moved == 0 ? start : 0, false);
            if (index >= 0 || stop_line == (up ? 0 : 59)) break;
        }
        for (bool wide : {false, true}) {
            const line_matcher matcher(pattern.c_str(), pattern.size(), false, wide);
            const scan_stop stop = matcher.find_in_lines(f.lines[first], start, up, count);
            ASSERT_EQ(stop.line, f.lines[stop_line]) << round << (wide ? " wide" : "");
            ASSERT_EQ(stop.index, index) << round << (wide ? " wide" : "");
            ASSERT_EQ(stop.moved, up ? first - stop_line : stop_line - first) << round;
        }
    }
}

TEST(LineMatcher, NeverMatchesAcrossTheNulOrWithAnEmptyPattern) {
    scan_fixture f;
    for (int length = 0; length < 140; ++length) {
        // The pattern goes on into the junk after the NUL: no match.
        const std::string text = std::string(length, '-') + "ab\n";
        const text_line* line = f.make_line(text, 2, 'c');
        for (bool wide : {false, true}) {
            EXPECT_EQ(line_matcher("ab\ncc", 5, false, wide).find(line, 0), -1) << length;
            EXPECT_EQ(line_matcher("b\n", 2, false, wide).find(line, 0), length + 1) << length;
            EXPECT_EQ(line_matcher("", 0, false, wide).find(line, 0), -1);
            EXPECT_EQ(line_matcher("ab", 2, false, wide).find(line, length + 1), -1) << length;
            EXPECT_EQ(line_matcher("\n", 1, true, wide).find(line, length + 3), -1) << length;
        }
    }
}

}  // namespace
}  // namespace mivo::testing
