// The renderer's bytes are fed into libvterm, and the tests look at what that
// terminal then shows: cells, colours, renditions, the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/term_output.h"
#include "platform/vterm_screen.h"

namespace mivo {
namespace {

using namespace testing_vterm;

TEST(Renderer, SendsOnlyWhatChanged) {
    screen s;
    s.put(0, 0, "hello", 0x17);
    std::string first = s.render();
    // The first frame starts from a known state: no scrolling region, default renditions with
    // explicit colours, an empty screen. These three sequences are 3, 10 and 4 bytes long, hence
    // 17.
    EXPECT_EQ(first.substr(0, 17), "\x1b[r\x1b[0;37;40m\x1b[2J");
    EXPECT_EQ(s.term.text(0), U"hello");
    EXPECT_EQ(s.render(), "");

    s.put(3, 5, "X", 0x17);
    // Row 3, column 5 is 4;6 on the terminal, which counts from 1. No colour is sent, since 0x17
    // is still in force, and the closing ESC [ H takes the cursor back to address 0.
    EXPECT_EQ(s.render(), "\x1b[4;6HX\x1b[H");
    s.put(3, 5, "Y", 0x1E);
    // From 0x17 to 0x1E only the low half, the foreground, changes, so only 93 is sent and the
    // background isn't repeated.
    EXPECT_EQ(s.render(), "\x1b[4;6H\x1b[93mY\x1b[H");
    // Adjacent cells continue the write; a one-cell gap is rewritten, not skipped.
    s.put(10, 0, "a", 0x17);
    // Column 1 stays untouched between a and bc. Rewriting it as one space is shorter than any
    // cursor move over it.
    s.put(10, 2, "bc", 0x17);
    EXPECT_EQ(s.render(), "\x1b[11H\x1b[37ma bc\x1b[H");

    // An address is row * 80 + column: 3 * 80 + 5 is row 3, column 5. With no cell changed, the
    // move is all that is sent; likewise the shape alone in the next step.
    s.frame.cursor_address = 3 * pc_cols + 5;
    EXPECT_EQ(s.render(), "\x1b[4;6H");
    s.frame.shape = 0x0006;
    EXPECT_EQ(s.render(), "\x1b[2 q");
    EXPECT_EQ(s.term.text(3), U"     Y");
    EXPECT_EQ(s.term.text(10), U"a bc");
}

TEST(Renderer, EveryByteShowsItsGlyph) {
    screen s;
    // The 256 cells run over rows 0 to 3, ending at row 3, column 15. Control codes are among them
    // and must show as their code page 437 glyphs.
    for (int b = 0; b < 256; ++b) s.cells[b] = cell{static_cast<std::uint8_t>(b), 0x07};
    s.render();
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(s.term.at(b / pc_cols, b % pc_cols).ch, cp437_to_unicode(b)) << b;
}

TEST(Renderer, TextWithControlBytesCannotDriveTheTerminal) {
    screen s;
    s.put(0, 0, "top line", 0x17);
    s.frame.cursor_address = 2;
    s.render();
    // Holds a screen clear, cursor hiding, a title change, line controls, a cursor move with the
    // 8-bit CSI and a full reset. The literal is split after \x9b and \x1b so that the digit 1 and
    // the letter c aren't taken into the hex escape.
    std::string nasty = "\x1b[2J\x1b[?25l\x1b]0;x\x07\r\n\b\x9b" "1;1H\x1b" "c";
    s.put(5, 0, nasty, 0x17);
    std::string out = s.render();
    EXPECT_EQ(s.term.text(5), glyphs(nasty));
    EXPECT_EQ(s.term.text(0), U"top line");
    EXPECT_TRUE(s.term.cursor_visible);
    EXPECT_EQ(s.term.cursor().row, 0);
    EXPECT_EQ(s.term.cursor().col, 2);
    // A second frame has no need of its own to clear the screen, so this sequence could come only
    // from the text. The BEL byte is looked for in the same way.
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find('\a'), std::string::npos);
}

// The low half of attr is the foreground, the high half the background. The PC has blue in bit 0
// and red in bit 2, ANSI the reverse: 0x4C is foreground 12, background 4 on the PC, and 9 and 1
// in the palette. The top bit means a bright background here, not blinking: 0xF9 expects
// background 15.
struct colour_case {
    std::uint8_t attr;
    int fg, bg;  // ANSI palette index
};

TEST(Renderer, ColoursFollowThePcOrder) {
    const colour_case cases[] = {
        {0x17, 7, 4},  {0x1E, 11, 4}, {0x70, 0, 7},  {0x31, 4, 6},  {0x4C, 9, 1},
        {0xF9, 12, 15}, {0x86, 3, 8}, {0x52, 2, 5},  {0x1F, 15, 4}, {0x0B, 14, 0},
    };
    for (bool truecolor : {false, true}) {
        screen s({.video_mode = 3, .truecolor = truecolor});
        int n = std::size(cases);
        // Second pass: every cell changes to another colour pair.
        for (int pass = 0; pass < 2; ++pass) {
            // With ten cases, i and 9 - i never meet, so each cell does change. An odd number
            // would leave the middle one as it was.
            for (int i = 0; i < n; ++i) s.put(0, i, "x", cases[pass ? n - 1 - i : i].attr);
            s.render();
            for (int i = 0; i < n; ++i) {
                const colour_case& c = cases[pass ? n - 1 - i : i];
                seen_cell seen = s.term.at(0, i);
                SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr) << " truecolor "
                                                << truecolor);
                if (truecolor) {
                    // The bit above the 24 colour bits keeps a direct colour apart from a palette
                    // index. The cga table is in PC order, so the halves of attr index it without
                    // the exchange of red and blue.
                    EXPECT_EQ(seen.fg, 0x1000000 | cga[c.attr & 15]);
                    EXPECT_EQ(seen.bg, 0x1000000 | cga[c.attr >> 4]);
                } else {
                    EXPECT_EQ(seen.fg, c.fg);
                    EXPECT_EQ(seen.bg, c.bg);
                }
                // Bright colours must come from the colour itself; a bold or reversed cell could
                // look right on one terminal and wrong on another.
                EXPECT_FALSE(seen.bold || seen.reverse || seen.underline);
            }
        }
    }
}

struct mono_case {
    int mode;
    std::uint8_t attr;
    bool bold, underline, reverse;
    char32_t ch;  // what 'x' shows as
};

TEST(Renderer, MonochromeModesUseRenditions) {
    // The same attribute can differ by mode: 0x01 is underlined in mode 7 but plain in mode 2,
    // where 0x17 is plain too. In mode 7, 0x00 hides the character, so x must show as a blank.
    const mono_case cases[] = {
        {7, 0x07, false, false, false, U'x'}, {7, 0x0F, true, false, false, U'x'},
        {7, 0x70, false, false, true, U'x'},  {7, 0x7F, true, false, true, U'x'},
        {7, 0x01, false, true, false, U'x'},  {7, 0x09, true, true, false, U'x'},
        {7, 0x00, false, false, false, U' '}, {2, 0x01, false, false, false, U'x'},
        {2, 0x17, false, false, false, U'x'}, {2, 0x70, false, false, true, U'x'},
        {2, 0x0F, true, false, false, U'x'},  {2, 0x07, false, false, false, U'x'},
    };
    for (int mode : {2, 7}) {
        screen s({.video_mode = mode});
        for (int pass = 0; pass < 2; ++pass) {
            int col = 0;
            // The second pass writes from column 40 leftwards, so the terminal meets the
            // attributes in reverse order and each rendition must be switched off as well as on.
            // Mode 7 uses columns 0 to 6, then 40 down to 34, so the passes don't overlap.
            for (const mono_case& c : cases)
                if (c.mode == mode) s.put(0, pass ? 40 - col++ : col++, "x", c.attr);
            s.render();
            col = 0;
            for (const mono_case& c : cases) {
                if (c.mode != mode) continue;
                // col must advance exactly as it did when writing, once for each case of this
                // mode; hence the skip above comes before it.
                seen_cell seen = s.term.at(0, pass ? 40 - col++ : col++);
                SCOPED_TRACE(testing::Message() << "mode " << mode << " attr " << std::hex << int(c.attr));
                EXPECT_EQ(seen.ch, c.ch);
                EXPECT_EQ(seen.bold, c.bold);
                EXPECT_EQ(seen.underline, c.underline);
                EXPECT_EQ(seen.reverse, c.reverse);
                // -1 is no palette index: monochrome modes must do without setting colours.
                EXPECT_EQ(seen.fg, -1);
                EXPECT_EQ(seen.bg, -1);
            }
        }
    }
}

TEST(Renderer, HardwareCursorPositionVisibilityAndShape) {
    screen s;
    struct { int address; cursor_shape shape; bool visible; int row, col, look; } steps[] = {
        {0, 0x0607, true, 0, 0, VTERM_PROP_CURSORSHAPE_UNDERLINE},
        {3 * 80 + 5, 0x0006, true, 3, 5, VTERM_PROP_CURSORSHAPE_BLOCK},
        {85, 0x040C, true, 1, 5, VTERM_PROP_CURSORSHAPE_BLOCK},
        {51 * 80 + 81, 0x0B0C, false, -1, -1, VTERM_PROP_CURSORSHAPE_UNDERLINE},
        {25 * 80, 0x0B0C, false, -1, -1, VTERM_PROP_CURSORSHAPE_UNDERLINE},
        {24 * 80 + 79, 0x0B0C, true, 24, 79, VTERM_PROP_CURSORSHAPE_UNDERLINE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.address);
        s.frame.cursor_address = step.address;
        s.frame.shape = step.shape;
        s.render();
        EXPECT_EQ(s.term.cursor_visible, step.visible);
        EXPECT_EQ(s.term.cursor_shape, step.look);
        if (step.visible) {
            EXPECT_EQ(s.term.cursor().row, step.row);
            EXPECT_EQ(s.term.cursor().col, step.col);
        }
    }
    // The loop ended with a visible cursor, so this render hides it. Only then does another
    // address off the screen, 4170 after 4161, count as no change.
    s.frame.cursor_address = 51 * 80 + 81;
    s.render();
    s.frame.cursor_address = 51 * 80 + 90;
    EXPECT_EQ(s.render(), "");  // still hidden: nothing to say
}

// The pointer as the editor sets it keeps the cell's character and colours
// it; masks that put a glyph of their own in (the PC driver's other form)
// still work.
TEST(Renderer, SoftwareMouseCursorCoversOneCell) {
    screen s;
    s.put(2, 0, "abcdef", 0x17);
    s.frame.mouse_row = 2;
    s.frame.mouse_col = 3;
    // The first mask is ANDed with the cell's word, the second XORed: d in 0x17 is 0x1764, then
    // 0x0064, then 0x7064, the same d in black on light grey.
    s.frame.mouse_masks = pointer_masks{0x00FF, 0x7000};
    s.render();
    EXPECT_EQ(s.term.text(2), U"abcdef") << "the d stays a d, for the terminal's selection";
    EXPECT_EQ(s.term.at(2, 3).bg, 7);
    EXPECT_EQ(s.term.at(2, 3).fg, 0);
    EXPECT_EQ(s.cells[2 * 80 + 3].attr, 0x17) << "video memory untouched";
    s.frame.mouse_col = 4;
    s.render();
    EXPECT_EQ(s.term.at(2, 3).bg, 4) << "the cell left behind has its own colours again (blue)";
    EXPECT_EQ(s.term.at(2, 4).bg, 7);
    // An AND mask of 0 discards the whole cell, so the second mask alone decides it: glyph 0xB2 in
    // 0x70.
    s.frame.mouse_masks = pointer_masks{0x0000, 0x70B2};
    s.render();
    EXPECT_EQ(s.term.text(2), U"abcd\u2593f");
    // A negative row means no pointer, and the covered cell must come back.
    s.frame.mouse_row = -1;
    s.render();
    EXPECT_EQ(s.term.text(2), U"abcdef");
    EXPECT_EQ(s.term.at(2, 4).bg, 4);
}

TEST(Renderer, SoftwareMouseCursorColoursAWholeWideCharacter) {
    screen s;
    // A wide character takes two cells, the second marked wide_tail. The pointer is put on that
    // tail, so the renderer must look left to find the character's other half.
    s.cells[3 * 80 + 0] = cell{'?', 0x17, U'\u4E2D'};
    s.cells[3 * 80 + 1] = cell{' ', 0x17, wide_tail};
    s.cells[3 * 80 + 2] = cell{'x', 0x17};
    s.frame.mouse_row = 3;
    s.frame.mouse_col = 1;
    s.frame.mouse_masks = pointer_masks{0x00FF, 0x7000};
    s.render();
    EXPECT_EQ(s.term.text(3)[0], U'\u4E2D') << "the character stays whole";
    EXPECT_EQ(s.term.text(3)[2], U'x');
    EXPECT_EQ(s.term.at(3, 0).bg, 7) << "both of its cells in the pointer's colours";
    EXPECT_EQ(s.term.at(3, 2).bg, 4);
}

// An editor-like screen: text rows showing lines[first...], a message row and
// a status row that stay put.
void show_text(screen& s, int first, int band_top = 0, int band_rows = pc_rows - 2) {
    for (int r = 0; r < band_rows; ++r) {
        int line = first + r;
        std::string text = "line " + std::to_string(line) + " " + std::string(40 + line % 30, 'a' + line % 26);
        // Padding to the full width overwrites what a longer line left in the row. The brighter
        // row 4 belongs to the screen, not to a line, so after a scroll the colours there don't
        // fit the moved text and must be repaired.
        text.resize(pc_cols, ' ');
        s.put(band_top + r, 0, text, r == 4 ? 0x1F : 0x17);
    }
    s.put(pc_rows - 2, 0, std::string(pc_cols, '-'), 0x1E);
    s.put(pc_rows - 1, 0, " status" + std::string(pc_cols - 7, ' '), 0x70);
}

struct scroll_case {
    int shift;  // lines the text moves up (negative: down)
    int band_top, band_rows;
    int term_cols;
    bool with_mouse;
    bool erase_fills_background;
};

void PrintTo(const scroll_case& c, std::ostream* os) {
    *os << "shift " << c.shift << " rows " << c.band_top << "+" << c.band_rows << " cols "
        << c.term_cols << (c.with_mouse ? " mouse" : "") << (c.erase_fills_background ? " bce" : "");
}

class ScrollTest : public testing::TestWithParam<scroll_case> {};

// The band scrolls inside a scrolling region that stays set, so the next
// scroll of the same band needs no new one.
TEST_P(ScrollTest, ScrollingShowsWhatARepaintShowsInFewerBytes) {
    const scroll_case& c = GetParam();
    screen s({.erase_fills_background = c.erase_fills_background}, pc_rows, c.term_cols);
    s.frame.mouse_masks = pointer_masks{0x00FF, 0x7000};
    // The pointer must stay on its cell while the text under it moves, though the terminal's
    // scroll carries its colours along.
    s.frame.mouse_row = c.with_mouse ? 6 : -1;
    s.frame.mouse_col = 10;
    s.frame.cursor_address = 4 * pc_cols + 7;
    show_text(s, 10, c.band_top, c.band_rows);
    s.render();

    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        std::vector<cell> before = s.cells;
        show_text(s, 10 + step * c.shift, c.band_top, c.band_rows);
        std::string scrolled = s.render();
        std::size_t changed_cells = 0;
        for (std::size_t i = 0; i < before.size(); ++i) changed_cells += before[i] != s.cells[i];

        // Having few bytes proves nothing alone; the terminal must also end up as a full repaint
        // would leave it.
        EXPECT_TRUE(shows_what_a_repaint_shows(s));
        EXPECT_EQ(s.term.cursor().row, 4);
        EXPECT_EQ(s.term.cursor().col, 7);
        // The first scroll sets the region and the second finds it still in place.
        EXPECT_EQ(sets_region(scrolled), step == 1);
        // Sending the changed cells alone would take at least a byte each.
        EXPECT_LT(scrolled.size(), changed_cells);
    }
}

// Covers both directions, bands not starting at the top, a terminal wider than the PC screen, the
// pointer, and erasing that fills with the current background.
INSTANTIATE_TEST_SUITE_P(Renderer, ScrollTest,
                         testing::Values(scroll_case{1, 0, 23, 80, false, false},
                                         scroll_case{-1, 0, 23, 80, false, false},
                                         scroll_case{3, 0, 23, 80, true, false},
                                         scroll_case{-2, 5, 12, 80, false, false},
                                         scroll_case{1, 0, 23, 100, false, false},
                                         scroll_case{1, 0, 23, 80, false, true},
                                         scroll_case{-3, 2, 15, 80, true, true},
                                         scroll_case{2, 0, 23, 100, false, true}),
                         [](const testing::TestParamInfo<scroll_case>& info) {
                             // Test names can't hold a minus sign, so the direction is spelled
                             // out: shift -3 on rows 2 to 16 with both options is
                             // down3_rows2to16_cols80_mouse_bce.
                             const scroll_case& c = info.param;
                             return std::string(c.shift > 0 ? "up" : "down") +
                                    std::to_string(std::abs(c.shift)) + "_rows" +
                                    std::to_string(c.band_top) + "to" +
                                    std::to_string(c.band_top + c.band_rows - 1) + "_cols" +
                                    std::to_string(c.term_cols) + (c.with_mouse ? "_mouse" : "") +
                                    (c.erase_fills_background ? "_bce" : "");
                         });

TEST(Renderer, TooSmallTerminalShowsANoticeUntilItGrows) {
    screen s;
    s.put(0, 0, "text", 0x17);
    s.render();
    // The renderer and the test terminal must both be told the size, as neither learns it from the
    // other.
    s.renderer.set_terminal_size(20, 70);
    s.term.resize(20, 70);
    s.render();
    EXPECT_EQ(s.term.text(0), U"Mivo needs a terminal of at least 80 x 21 (now 70 x 20)");
    for (int r = 1; r < 20; ++r) EXPECT_EQ(s.term.text(r), U"") << r;
    EXPECT_FALSE(s.term.cursor_visible);
    // A change made while the notice is up sends nothing, yet mustn't be lost: it appears once the
    // terminal has grown.
    s.put(1, 0, "more", 0x17);
    EXPECT_EQ(s.render(), "");

    s.renderer.set_terminal_size(25, 80);
    s.term.resize(25, 80);
    s.render();
    EXPECT_EQ(s.term.text(0), U"text");
    EXPECT_EQ(s.term.text(1), U"more");
    EXPECT_TRUE(s.term.cursor_visible);
}

TEST(Renderer, RowsBelowTheTerminalAreNotDrawn) {
    // 24 rows are above the minimum of 21, so there is no notice and only the last PC row is cut
    // off. The cursor is put on that row and has to be hidden.
    screen s({}, 24, 80);
    s.put(23, 0, "row 23", 0x17);
    s.put(24, 0, "row 24", 0x17);
    s.frame.cursor_address = 24 * pc_cols;
    s.render();
    EXPECT_EQ(s.term.text(23), U"row 23");
    EXPECT_FALSE(s.term.cursor_visible);
}

TEST(Renderer, InvalidateRepaintsEverything) {
    screen s;
    s.put(7, 7, "kept", 0x17);
    s.render();
    // Goes past the renderer, whose record of the screen is now out of date. As no cell has
    // changed, a plain render would have nothing to send.
    s.term.feed("\x1b[0m\x1b[2J");  // a shell wrote over the screen
    s.renderer.invalidate();
    s.render();
    EXPECT_EQ(s.term.text(7), U"       kept");
    // A blank cell must be repainted too; the clear above left it without the blue background.
    EXPECT_EQ(s.term.at(0, 0).bg, 4);
}

TEST(TerminalSequences, EnterAndLeaveAreAPair) {
    test_terminal term(25, 80);
    term.feed(terminal_enter_sequence(true));
    EXPECT_TRUE(term.altscreen);
    EXPECT_FALSE(term.cursor_visible);
    EXPECT_EQ(term.mouse_mode, VTERM_PROP_MOUSE_MOVE);
    // Changes the cursor's shape, as a session would, before the leave sequence is sent.
    term.feed("\x1b[2 q");
    term.feed(terminal_leave_sequence());
    EXPECT_FALSE(term.altscreen);
    EXPECT_TRUE(term.cursor_visible);
    EXPECT_EQ(term.mouse_mode, VTERM_PROP_MOUSE_NONE);
    // The prefix ?100 matches the whole group of mouse modes, such as 1000, 1002, 1003 and 1006,
    // so none may be switched on when the mouse isn't wanted. Mode 2004 is bracketed paste, whose
    // markers the key decoder relies on.
    EXPECT_EQ(terminal_enter_sequence(false).find("\x1b[?100"), std::string::npos);
    EXPECT_NE(terminal_enter_sequence(true).find("\x1b[?2004h"), std::string::npos);
}

}  // namespace
}  // namespace mivo
