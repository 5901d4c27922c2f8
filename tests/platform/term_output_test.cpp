// The renderer's bytes are fed into libvterm, and the tests look at what that
// terminal then shows: cells, colours, renditions, the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/term_output.h"

namespace mivo {
namespace {

constexpr std::uint32_t cga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One cell as the terminal shows it. Colours: -1 default, 0-255 indexed,
// 0x1000000 | rgb for 24-bit.
struct seen_cell {
    char32_t ch = U' ';
    int fg = -1, bg = -1;
    bool bold = false, underline = false, reverse = false;
    friend bool operator==(const seen_cell&, const seen_cell&) = default;
};

int colour_code(const VTermColor& c, bool background) {
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    return 0x1000000 | (c.rgb.red << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

class test_terminal {
public:
    test_terminal(int rows, int cols) : rows_(rows), cols_(cols) {
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            auto* self = static_cast<test_terminal*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
            if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
            if (prop == VTERM_PROP_MOUSE) self->mouse_mode = value->number;
            if (prop == VTERM_PROP_ALTSCREEN) self->altscreen = value->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~test_terminal() { vterm_free(vt_); }
    test_terminal(const test_terminal&) = delete;
    test_terminal& operator=(const test_terminal&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        vterm_set_size(vt_, rows, cols);
    }

    seen_cell at(int row, int col) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        seen_cell s;
        s.ch = c.chars[0] ? c.chars[0] : U' ';
        s.fg = colour_code(c.fg, false);
        s.bg = colour_code(c.bg, true);
        s.bold = c.attrs.bold;
        s.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
        s.reverse = c.attrs.reverse;
        return s;
    }
    std::u32string text(int row) const {
        std::u32string s;
        for (int col = 0; col < cols_; ++col) s += at(row, col).ch;
        while (!s.empty() && s.back() == U' ') s.pop_back();
        return s;
    }
    std::vector<seen_cell> snapshot() const {
        std::vector<seen_cell> all;
        for (int row = 0; row < rows_; ++row)
            for (int col = 0; col < cols_; ++col) all.push_back(at(row, col));
        return all;
    }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

    bool cursor_visible = true;
    int cursor_shape = 0;
    int mouse_mode = 0;
    bool altscreen = false;

private:
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int rows_, cols_;
};

// Video memory, a renderer and the terminal it draws on.
struct screen {
    explicit screen(render_options options = {}, int term_rows = pc_rows, int term_cols = screen_cols)
        : renderer(options), term(term_rows, term_cols), cells(pc_rows * screen_cols, cell{' ', 0x17}) {
        renderer.set_terminal_size(term_rows, term_cols);
    }
    std::string render() {
        std::string out = renderer.render(cells, pc_rows, frame);
        term.feed(out);
        return out;
    }
    void put(int row, int col, std::string_view text, std::uint8_t attr) {
        for (unsigned char ch : text) cells[row * screen_cols + col++] = cell{ch, attr};
    }

    screen_renderer renderer;
    test_terminal term;
    std::vector<cell> cells;
    frame_state frame;
};

std::u32string glyphs(std::string_view bytes) {
    std::u32string s;
    for (unsigned char b : bytes) s += cp437_to_unicode(b);
    return s;
}

TEST(Renderer, SendsOnlyWhatChanged) {
    screen s;
    s.put(0, 0, "hello", 0x17);
    std::string first = s.render();
    EXPECT_EQ(first.substr(0, 14), "\x1b[0;37;40m\x1b[2J");
    EXPECT_EQ(s.term.text(0), U"hello");
    EXPECT_EQ(s.render(), "");

    s.put(3, 5, "X", 0x17);
    EXPECT_EQ(s.render(), "\x1b[4;6HX\x1b[H");
    s.put(3, 5, "Y", 0x1E);
    EXPECT_EQ(s.render(), "\x1b[4;6H\x1b[93mY\x1b[H");
    // Adjacent cells continue the write; a one-cell gap is rewritten, not skipped.
    s.put(10, 0, "a", 0x17);
    s.put(10, 2, "bc", 0x17);
    EXPECT_EQ(s.render(), "\x1b[11H\x1b[37ma bc\x1b[H");

    s.frame.cursor_address = 3 * screen_cols + 5;
    EXPECT_EQ(s.render(), "\x1b[4;6H");
    s.frame.shape = 0x0006;
    EXPECT_EQ(s.render(), "\x1b[2 q");
    EXPECT_EQ(s.term.text(3), U"     Y");
    EXPECT_EQ(s.term.text(10), U"a bc");
}

TEST(Renderer, EveryByteShowsItsGlyph) {
    screen s;
    for (int b = 0; b < 256; ++b) s.cells[b] = cell{static_cast<std::uint8_t>(b), 0x07};
    s.render();
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(s.term.at(b / screen_cols, b % screen_cols).ch, cp437_to_unicode(b)) << b;
}

TEST(Renderer, TextWithControlBytesCannotDriveTheTerminal) {
    screen s;
    s.put(0, 0, "top line", 0x17);
    s.frame.cursor_address = 2;
    s.render();
    std::string nasty = "\x1b[2J\x1b[?25l\x1b]0;x\x07\r\n\b\x9b" "1;1H\x1b" "c";
    s.put(5, 0, nasty, 0x17);
    std::string out = s.render();
    EXPECT_EQ(s.term.text(5), glyphs(nasty));
    EXPECT_EQ(s.term.text(0), U"top line");
    EXPECT_TRUE(s.term.cursor_visible);
    EXPECT_EQ(s.term.cursor().row, 0);
    EXPECT_EQ(s.term.cursor().col, 2);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find('\a'), std::string::npos);
}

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
            for (int i = 0; i < n; ++i) s.put(0, i, "x", cases[pass ? n - 1 - i : i].attr);
            s.render();
            for (int i = 0; i < n; ++i) {
                const colour_case& c = cases[pass ? n - 1 - i : i];
                seen_cell seen = s.term.at(0, i);
                SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr) << " truecolor "
                                                << truecolor);
                if (truecolor) {
                    EXPECT_EQ(seen.fg, 0x1000000 | cga[c.attr & 15]);
                    EXPECT_EQ(seen.bg, 0x1000000 | cga[c.attr >> 4]);
                } else {
                    EXPECT_EQ(seen.fg, c.fg);
                    EXPECT_EQ(seen.bg, c.bg);
                }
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
            for (const mono_case& c : cases)
                if (c.mode == mode) s.put(0, pass ? 40 - col++ : col++, "x", c.attr);
            s.render();
            col = 0;
            for (const mono_case& c : cases) {
                if (c.mode != mode) continue;
                seen_cell seen = s.term.at(0, pass ? 40 - col++ : col++);
                SCOPED_TRACE(testing::Message() << "mode " << mode << " attr " << std::hex << int(c.attr));
                EXPECT_EQ(seen.ch, c.ch);
                EXPECT_EQ(seen.bold, c.bold);
                EXPECT_EQ(seen.underline, c.underline);
                EXPECT_EQ(seen.reverse, c.reverse);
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
    s.frame.cursor_address = 51 * 80 + 81;
    s.render();
    s.frame.cursor_address = 51 * 80 + 90;
    EXPECT_EQ(s.render(), "");  // still hidden: nothing to say
}

TEST(Renderer, SoftwareMouseCursorCoversOneCell) {
    screen s;
    s.put(2, 0, "abcdef", 0x17);
    s.frame.mouse_row = 2;
    s.frame.mouse_col = 3;
    s.frame.mouse_look = cell{0xB2, 0x70};
    s.render();
    EXPECT_EQ(s.term.text(2), U"abc\u2593ef");
    EXPECT_EQ(s.term.at(2, 3).bg, 7);
    EXPECT_EQ(s.cells[2 * 80 + 3].ch, 'd');
    s.frame.mouse_col = 4;
    s.render();
    EXPECT_EQ(s.term.text(2), U"abcd\u2593f");
    EXPECT_EQ(s.term.at(2, 3).bg, 4);
    s.frame.mouse_row = -1;
    s.render();
    EXPECT_EQ(s.term.text(2), U"abcdef");
}

// An editor-like screen: text rows showing lines[first...], a message row and
// a status row that stay put.
void show_text(screen& s, int first, int band_top = 0, int band_rows = pc_rows - 2) {
    for (int r = 0; r < band_rows; ++r) {
        int line = first + r;
        std::string text = "line " + std::to_string(line) + " " + std::string(40 + line % 30, 'a' + line % 26);
        text.resize(screen_cols, ' ');
        s.put(band_top + r, 0, text, r == 4 ? 0x1F : 0x17);
    }
    s.put(pc_rows - 2, 0, std::string(screen_cols, '-'), 0x1E);
    s.put(pc_rows - 1, 0, " status" + std::string(screen_cols - 7, ' '), 0x70);
}

struct scroll_case {
    int shift;  // lines the text moves up (negative: down)
    int band_top, band_rows;
    int term_cols;
    bool with_mouse;
};

void PrintTo(const scroll_case& c, std::ostream* os) {
    *os << "shift " << c.shift << " rows " << c.band_top << "+" << c.band_rows << " cols "
        << c.term_cols << (c.with_mouse ? " mouse" : "");
}

class ScrollTest : public testing::TestWithParam<scroll_case> {};

TEST_P(ScrollTest, ScrollingShowsWhatARepaintShowsInFewerBytes) {
    const scroll_case& c = GetParam();
    screen s({}, pc_rows, c.term_cols);
    s.frame.mouse_look = cell{0xB2, 0x70};
    s.frame.mouse_row = c.with_mouse ? 6 : -1;
    s.frame.mouse_col = 10;
    s.frame.cursor_address = 4 * screen_cols + 7;
    show_text(s, 10, c.band_top, c.band_rows);
    std::string full = s.render();

    std::vector<cell> before = s.cells;
    show_text(s, 10 + c.shift, c.band_top, c.band_rows);
    std::string scrolled = s.render();
    std::size_t changed_cells = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed_cells += before[i] != s.cells[i];

    screen fresh({}, pc_rows, c.term_cols);
    fresh.cells = s.cells;
    fresh.frame = s.frame;
    fresh.render();
    EXPECT_TRUE(s.term.snapshot() == fresh.term.snapshot());
    EXPECT_EQ(s.term.cursor().row, 4);
    EXPECT_EQ(s.term.cursor().col, 7);
    EXPECT_NE(scrolled.find(c.shift > 0 ? "S" : "T"), std::string::npos);
    // Sending the changed cells alone would take at least a byte each.
    EXPECT_LT(scrolled.size(), changed_cells);
    EXPECT_LT(scrolled.size(), full.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(Renderer, ScrollTest,
                         testing::Values(scroll_case{1, 0, 23, 80, false},
                                         scroll_case{-1, 0, 23, 80, false},
                                         scroll_case{3, 0, 23, 80, true},
                                         scroll_case{-2, 5, 12, 80, false},
                                         scroll_case{1, 0, 23, 100, false}),
                         [](const testing::TestParamInfo<scroll_case>& info) {
                             const scroll_case& c = info.param;
                             return std::string(c.shift > 0 ? "up" : "down") +
                                    std::to_string(std::abs(c.shift)) + "_rows" +
                                    std::to_string(c.band_top) + "to" +
                                    std::to_string(c.band_top + c.band_rows - 1) + "_cols" +
                                    std::to_string(c.term_cols) + (c.with_mouse ? "_mouse" : "");
                         });

TEST(Renderer, TooSmallTerminalShowsANoticeUntilItGrows) {
    screen s;
    s.put(0, 0, "text", 0x17);
    s.render();
    s.renderer.set_terminal_size(20, 70);
    s.term.resize(20, 70);
    s.render();
    EXPECT_EQ(s.term.text(0), U"Mivo needs a terminal of at least 80 x 24 (now 70 x 20)");
    for (int r = 1; r < 20; ++r) EXPECT_EQ(s.term.text(r), U"") << r;
    EXPECT_FALSE(s.term.cursor_visible);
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
    screen s({}, 24, 80);
    s.put(23, 0, "row 23", 0x17);
    s.put(24, 0, "row 24", 0x17);
    s.frame.cursor_address = 24 * screen_cols;
    s.render();
    EXPECT_EQ(s.term.text(23), U"row 23");
    EXPECT_FALSE(s.term.cursor_visible);
}

TEST(Renderer, InvalidateRepaintsEverything) {
    screen s;
    s.put(7, 7, "kept", 0x17);
    s.render();
    s.term.feed("\x1b[0m\x1b[2J");  // a shell wrote over the screen
    s.renderer.invalidate();
    s.render();
    EXPECT_EQ(s.term.text(7), U"       kept");
    EXPECT_EQ(s.term.at(0, 0).bg, 4);
}

TEST(TerminalSequences, EnterAndLeaveAreAPair) {
    test_terminal term(25, 80);
    term.feed(terminal_enter_sequence(true));
    EXPECT_TRUE(term.altscreen);
    EXPECT_FALSE(term.cursor_visible);
    EXPECT_EQ(term.mouse_mode, VTERM_PROP_MOUSE_MOVE);
    term.feed("\x1b[2 q");
    term.feed(terminal_leave_sequence());
    EXPECT_FALSE(term.altscreen);
    EXPECT_TRUE(term.cursor_visible);
    EXPECT_EQ(term.mouse_mode, VTERM_PROP_MOUSE_NONE);
    EXPECT_EQ(terminal_enter_sequence(false).find("\x1b[?100"), std::string::npos);
    EXPECT_NE(terminal_enter_sequence(true).find("\x1b[?2004h"), std::string::npos);
}

}  // namespace
}  // namespace mivo
