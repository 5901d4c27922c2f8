// The renderer's shortcuts (blanks compared by background, erasing, saving
// and restoring the cursor, a kept scrolling region, continuing past a row's
// end) checked through libvterm: after every frame the terminal shows what a
// full repaint shows.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/term_frame.h"
#include "platform/term_output.h"
#include "platform/vterm_screen.h"

namespace mivo {
namespace {

using namespace testing_vterm;

constexpr int text_rows = pc_rows - 2;

// Video memory that changes the way an editor's does: typing on the cursor's
// highlighted line, the highlight moving, bands of text scrolling, pages
// replaced, the status row's figures, and now and then any byte in any
// attribute anywhere. Lines hold characters beyond the code page too: wide
// ones (two cells) and ones with a combining mark.
class editor_screen {
public:
    editor_screen(screen& s, unsigned seed) : s_(s), rng_(seed) {
        for (int r = 0; r < text_rows; ++r) lines_.push_back(random_line());
        draw();
    }

    void step() {
        switch (pick(10)) {
        case 0: case 1: case 2: type(); break;
        case 3: case 4: cursor_row_ = std::clamp(cursor_row_ + (pick(2) ? 1 : -1), 0, text_rows - 1); break;
        case 5: scroll_band(); break;
        case 6: for (auto& line : lines_) line = random_line(); break;
        case 7: noise(); return;
        case 8: move_mouse(); break;
        default: cursor_col_ = pick(s_.cols); break;
        }
        draw();
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string random_line() {
        static const char letters[] = "abcdefghij      \x01\xb2\xcd\x02\x03";
        std::string line(pick(4) ? pick(s_.cols + 20) : 0, ' ');
        for (char& ch : line) ch = letters[pick(sizeof letters - 1)];
        return line;
    }

    void type() {
        std::string& line = lines_[cursor_row_];
        if (line.size() < static_cast<std::size_t>(cursor_col_)) line.resize(cursor_col_, ' ');
        line.insert(line.begin() + cursor_col_, static_cast<char>('k' + pick(10)));
        cursor_col_ = std::min(cursor_col_ + 1, s_.cols - 1);
    }

    void scroll_band() {
        int top = pick(text_rows - 1), bottom = top + 1 + pick(text_rows - top - 1);
        int k = 1 + pick(std::min(3, bottom - top));
        if (pick(2)) {
            lines_.erase(lines_.begin() + top, lines_.begin() + top + k);
            for (int i = 0; i < k; ++i) lines_.insert(lines_.begin() + bottom - k + 1, random_line());
        } else {
            lines_.erase(lines_.begin() + bottom - k + 1, lines_.begin() + bottom + 1);
            for (int i = 0; i < k; ++i) lines_.insert(lines_.begin() + top, random_line());
        }
    }

    void noise() {
        static const std::uint8_t attrs[] = {0x17, 0x1F, 0x70, 0x07, 0x00, 0x01, 0x09, 0x7F, 0x1E, 0x4C, 0xF9};
        static const std::uint8_t chars[] = {' ', 0, 0xFF, 'x', 0xB2, 0xC4};
        for (int n = 1 + pick(8); n > 0; --n) {
            const int i = pick(pc_rows * s_.cols);
            // Never half of a wide character: the screen always holds both.
            if (s_.cells[i].text == wide_tail || (i + 1 < pc_rows * s_.cols && s_.cells[i + 1].text == wide_tail))
                continue;
            s_.cells[i] = cell{chars[pick(sizeof chars)], attrs[pick(sizeof attrs)]};
        }
    }

    void move_mouse() {
        s_.frame.mouse_row = pick(3) ? pick(pc_rows) : -1;
        s_.frame.mouse_col = pick(s_.cols);
        s_.frame.mouse_masks = pick(2) ? pointer_masks{0x00FF, 0x7000} : pointer_masks{0x0000, 0x70B2};
    }

    // Text in the line's attribute up to and including its newline cell,
    // padding in the plain text attribute, as the editor draws a window.
    void draw() {
        for (int r = 0; r < text_rows; ++r) {
            std::uint8_t attr = r == cursor_row_ ? 0x1F : 0x17;
            const std::string& line = lines_[r];
            for (int c = 0; c < s_.cols; ++c) {
                std::uint8_t ch = c < static_cast<int>(line.size()) ? line[c] : ' ';
                cell& out = s_.cells[r * s_.cols + c];
                out = cell{ch, c <= static_cast<int>(line.size()) ? attr : std::uint8_t{0x17}};
                if (ch == 2 && c + 1 < s_.cols) {
                    out = cell{'?', attr, U'\u4E2D'};
                    s_.cells[r * s_.cols + ++c] = cell{' ', attr, wide_tail};
                } else if (ch == 3) {
                    out = cell{'e', attr, U'e', U'\u0301'};
                }
            }
        }
        s_.put(text_rows, 0, std::string(s_.cols, ' '), 0x1E);
        std::string status = " Row " + std::to_string(cursor_row_ + 1) + " Col " + std::to_string(cursor_col_ + 1);
        status.resize(s_.cols, ' ');
        s_.put(text_rows + 1, 0, status, 0x70);
        bool hidden = pick(20) == 0;
        // The editor's cursor stands on a character's first cell.
        int address = cursor_row_ * s_.cols + cursor_col_;
        if (s_.cells[address].text == wide_tail) --address;
        s_.frame.cursor_address = hidden ? 51 * s_.cols + 81 : address;
        s_.frame.shape = pick(2) ? 0x0607 : 0x000C;
    }

    screen& s_;
    std::mt19937 rng_;
    std::vector<std::string> lines_;
    int cursor_row_ = 4, cursor_col_ = 0;
};

struct setup_case {
    render_options options;
    int term_rows, term_cols;
    int cols = pc_cols;  // the screen's
};

void PrintTo(const setup_case& c, std::ostream* os) {
    *os << "mode " << c.options.video_mode << (c.options.truecolor ? " truecolor" : "")
        << (c.options.erase_fills_background ? " bce" : "") << (c.options.save_restore_cursor ? " decsc" : "")
        << " " << c.term_rows << "x" << c.term_cols << " screen " << c.cols;
}

class EveryFrame : public testing::TestWithParam<setup_case> {};

// MIVO_RENDER_SEED=n runs the random frames from another seed.
unsigned seed_base() {
    const char* seed = std::getenv("MIVO_RENDER_SEED");
    return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 7;
}

TEST_P(EveryFrame, ShowsWhatAFullRepaintShows) {
    const setup_case& c = GetParam();
    screen s(c.options, c.term_rows, c.term_cols, c.cols);
    editor_screen editor(s, seed_base() + c.term_rows * 131 + c.term_cols + c.cols + c.options.video_mode);
    s.render();
    ASSERT_TRUE(shows_what_a_repaint_shows(s));
    for (int frame = 1; frame <= 250; ++frame) {
        editor.step();
        std::string bytes = s.render();
        ASSERT_TRUE(shows_what_a_repaint_shows(s)) << "frame " << frame << ": " << testing::PrintToString(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, EveryFrame,
    testing::Values(setup_case{{}, 25, 80},
                    setup_case{{.erase_fills_background = true}, 25, 80},
                    setup_case{{.save_restore_cursor = true}, 25, 80},
                    setup_case{{.erase_fills_background = true, .save_restore_cursor = true}, 25, 80},
                    setup_case{{.erase_fills_background = true, .save_restore_cursor = true}, 25, 100},
                    setup_case{{.erase_fills_background = true, .save_restore_cursor = true}, 27, 80},
                    setup_case{{.truecolor = true, .erase_fills_background = true, .save_restore_cursor = true}, 25, 80},
                    setup_case{{.video_mode = 2, .save_restore_cursor = true}, 25, 80},
                    setup_case{{.video_mode = 7, .erase_fills_background = true, .save_restore_cursor = true}, 25, 80},
                    setup_case{{.video_mode = 7}, 26, 90},
                    setup_case{{}, 25, 132, 132},
                    setup_case{{.erase_fills_background = true, .save_restore_cursor = true}, 25, 132, 132},
                    setup_case{{.erase_fills_background = true, .save_restore_cursor = true}, 25, 140, 132},
                    setup_case{{.video_mode = 2}, 27, 200, 200}));

// A blank shows only its background; the cell under the cursor is the one
// exception, since terminals draw the cursor in that cell's colours.
TEST(Renderer, BlanksDifferingOnlyInForegroundAreNotSent) {
    screen s;
    s.frame.cursor_address = 24 * pc_cols;
    s.render();
    s.put(3, 0, "   ", 0x1F);
    EXPECT_EQ(s.render(), "");
    s.frame.cursor_address = 3 * pc_cols + 1;
    std::string under_cursor = s.render();
    EXPECT_EQ(under_cursor, "\x1b[4H \x1b[97m \b");  // the blank before it costs less than a column
    EXPECT_EQ(s.term.at(3, 1).fg, 15);
    s.put(3, 1, "x", 0x1F);
    EXPECT_EQ(s.render(), "x\b");
}

struct erase_case {
    render_options options;
    bool erases;
};

// A long row made short: erased to its end where erasing paints the row's
// background (or no colours show), else overwritten with blanks.
TEST(Renderer, ErasesRowEndsOnlyWhereThatPaintsTheBackground) {
    const erase_case cases[] = {
        {{}, false},
        {{.erase_fills_background = true}, true},
        {{.truecolor = true, .erase_fills_background = true}, true},
        {{.video_mode = 2}, true},
        {{.video_mode = 7}, true},
    };
    for (const erase_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.options.video_mode << " bce "
                                        << c.options.erase_fills_background);
        screen s(c.options);
        s.put(5, 0, std::string(70, 'x'), 0x17);
        s.render();
        s.put(5, 0, "short" + std::string(65, ' '), 0x17);
        std::string out = s.render();
        EXPECT_EQ(out.find("\x1b[K") != std::string::npos, c.erases) << out;
        EXPECT_LT(out.size(), c.erases ? 30u : 80u);
        EXPECT_TRUE(shows_what_a_repaint_shows(s));
    }
}

// Typing: the character, then the status row's figure, and back to the
// cursor with DECRC, which also brings back the text's pen for the next key.
TEST(Renderer, ReturnsToTheCursorWithSaveAndRestore) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        screen s({.erase_fills_background = true, .save_restore_cursor = save});
        s.put(24, 0, " Col 1", 0x70);
        s.frame.cursor_address = 0;
        s.render();
        std::string keys;
        for (int col = 0; col < 3; ++col) {
            s.put(0, col, std::string(1, "abc"[col]), 0x1F);
            s.put(0, col + 1, " ", 0x1F);
            s.put(24, 5, std::to_string(col + 2), 0x70);
            s.frame.cursor_address = col + 1;
            keys = s.render();
            ASSERT_TRUE(shows_what_a_repaint_shows(s));
        }
        if (save) EXPECT_EQ(keys, "c\x1b" "7 \x1b[25;6H\x1b[30;47m4\x1b" "8");
        else EXPECT_EQ(keys.find("\x1b" "7"), std::string::npos);
    }
}

// A row written to its last column carries on into the next by the wrap,
// except at the scrolling region's bottom, where the wrap would scroll.
TEST(Renderer, WritesOnPastTheEndOfAFullRow) {
    screen s({.erase_fills_background = true});
    s.render();
    s.put(2, 0, std::string(pc_cols, 'a'), 0x17);
    s.put(3, 0, "b", 0x17);
    std::string out = s.render();
    EXPECT_NE(out.find(std::string(pc_cols, 'a') + "b"), std::string::npos);
    EXPECT_TRUE(shows_what_a_repaint_shows(s));

    screen wide({.erase_fills_background = true}, pc_rows, 100);
    wide.render();
    wide.cells = s.cells;
    EXPECT_EQ(wide.render().find(std::string(pc_cols, 'a') + "b"), std::string::npos);
    EXPECT_TRUE(shows_what_a_repaint_shows(wide));
}

struct move_case {
    int from_row, from_col, row, col, top, bottom;
};

// Terminals disagree on CUU, CUD and line feeds outside the scrolling region
// (and stop them at its margins), so a move that leaves the region, or
// happens outside it, is absolute.
TEST(CursorMoves, StayRelativeOnlyInsideTheScrollingRegion) {
    const move_case relative[] = {{3, 5, 4, 5, 0, 22}, {22, 0, 20, 0, 0, 22}, {23, 0, 24, 0, 0, 24}};
    const move_case absolute[] = {{22, 0, 23, 0, 0, 22}, {23, 0, 24, 0, 0, 22}, {24, 3, 23, 3, 0, 22},
                                  {1, 0, 2, 0, 2, 22}, {5, 0, 4, 0, -1, -1}};
    for (const move_case& m : relative) {
        std::string move = cursor_move(m.from_row, m.from_col, m.row, m.col, m.top, m.bottom);
        EXPECT_EQ(move.find('H'), std::string::npos) << m.from_row << " to " << m.row;
    }
    for (const move_case& m : absolute) {
        std::string move = cursor_move(m.from_row, m.from_col, m.row, m.col, m.top, m.bottom);
        EXPECT_EQ(move.find_first_of("AB\n"), std::string::npos) << m.from_row << " to " << m.row;
        test_terminal term(pc_rows, pc_cols);
        if (m.top >= 0) term.feed("\x1b[" + std::to_string(m.top + 1) + ';' + std::to_string(m.bottom + 1) + 'r');
        term.feed("\x1b[" + std::to_string(m.from_row + 1) + ';' + std::to_string(m.from_col + 1) + 'H' + move);
        EXPECT_EQ(term.cursor().row, m.row);
        EXPECT_EQ(term.cursor().col, m.col);
    }
}

// A page of new lines is drawn on rows blanked at once (DL over the band)
// where erasing paints the background, instead of over the old lines.
TEST(Renderer, DrawsANewPageOnBlankedRows) {
    for (bool bce : {false, true}) {
        SCOPED_TRACE(bce);
        screen s({.erase_fills_background = bce});
        auto page = [&](int seed) {
            std::mt19937 rng(seed);
            for (int r = 0; r < text_rows; ++r) {
                std::string line(rng() % 2 ? 70 + rng() % 10 : rng() % 20, 'x');
                for (char& ch : line) ch = static_cast<char>('a' + rng() % 26);
                line.resize(pc_cols, ' ');
                s.put(r, 0, line, 0x17);
            }
        };
        page(1);
        s.render();
        page(2);
        std::string out = s.render();
        EXPECT_TRUE(shows_what_a_repaint_shows(s));
        bool blanked = std::regex_search(out, std::regex("\x1b\\[[0-9]*M"));
        EXPECT_EQ(blanked && out.find("\x1b[K") == std::string::npos, bce) << testing::PrintToString(out);
    }
}

// The region stays set between frames; leaving the terminal resets it, so
// the shell scrolls the whole screen again.
TEST(TerminalSequences, LeavingResetsTheScrollingRegion) {
    screen s({.erase_fills_background = true});
    s.term.feed(terminal_enter_sequence(false));
    for (int r = 0; r < text_rows; ++r) s.put(r, 0, "line " + std::to_string(r), 0x17);
    s.render();
    for (int r = 0; r + 1 < text_rows; ++r) s.put(r, 0, "line " + std::to_string(r + 1), 0x17);
    s.put(text_rows - 1, 0, "line 99", 0x17);
    ASSERT_TRUE(sets_region(s.render()));
    s.term.feed(terminal_leave_sequence());
    for (int n = 0; n < 30; ++n) s.term.feed("shell " + std::to_string(n) + "\r\n");
    EXPECT_EQ(s.term.text(pc_rows - 2), U"shell 29");
    EXPECT_EQ(s.term.text(0), U"shell 6");
}

}  // namespace
}  // namespace mivo
