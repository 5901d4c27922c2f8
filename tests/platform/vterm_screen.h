// A libvterm terminal that the renderer's bytes are fed into, video memory
// with its renderer, and the check every renderer test leans on: the
// terminal shows what a full repaint of the same cells would show.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term_output.h"

namespace mivo::testing_vterm {

inline constexpr std::uint32_t cga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One cell as the terminal shows it. Colours: -1 default, 0-255 indexed,
// 0x1000000 | rgb for 24-bit.
struct seen_cell {
    char32_t ch = U' ';
    char32_t mark = 0;  // a combining character over ch
    int fg = -1, bg = -1;
    bool bold = false, underline = false, reverse = false;
    friend bool operator==(const seen_cell&, const seen_cell&) = default;
};

inline int colour_code(const VTermColor& c, bool background) {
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
        s.mark = c.chars[0] ? c.chars[1] : 0;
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
// Video memory is pc_rows x `cols` cells (the PC's 80 unless given).
struct screen {
    explicit screen(render_options options = {}, int term_rows = pc_rows, int term_cols = pc_cols,
                    int cols = pc_cols)
        : renderer(options), term(term_rows, term_cols), cells(pc_rows * cols, cell{' ', 0x17}),
          options(options), term_rows(term_rows), term_cols(term_cols), cols(cols) {
        renderer.set_terminal_size(term_rows, term_cols);
    }
    std::string render() {
        std::string out = renderer.render(cells, pc_rows, cols, frame);
        term.feed(out);
        return out;
    }
    void put(int row, int col, std::string_view text, std::uint8_t attr) {
        for (unsigned char ch : text) cells[row * cols + col++] = cell{ch, attr};
    }

    screen_renderer renderer;
    test_terminal term;
    std::vector<cell> cells;
    frame_state frame;
    render_options options;
    int term_rows, term_cols;
    int cols;
};

// What the eye sees of a cell: a blank shows no foreground colour, nor bold
// unless its background is reversed.
inline seen_cell look(seen_cell c) {
    if (c.ch == U' ') {
        c.fg = -1;
        if (!c.reverse) c.bold = false;
    }
    return c;
}

inline std::vector<seen_cell> picture(const test_terminal& term) {
    std::vector<seen_cell> all = term.snapshot();
    for (seen_cell& c : all) c = look(c);
    return all;
}

// The terminal looks as it would after a full repaint of the same cells, the
// cell under a visible cursor (which terminals draw in its colours) exactly.
inline ::testing::AssertionResult shows_what_a_repaint_shows(const screen& s) {
    screen fresh(s.options, s.term_rows, s.term_cols, s.cols);
    fresh.cells = s.cells;
    fresh.frame = s.frame;
    fresh.render();
    std::vector<seen_cell> got = picture(s.term), want = picture(fresh.term);
    int cols = s.term_cols;
    // libvterm keeps no colours of its own for the right half of a wide
    // character (its character reads -1): only the half itself counts.
    auto same = [](const seen_cell& a, const seen_cell& b) {
        return a == b || (a.ch == char32_t(-1) && b.ch == char32_t(-1));
    };
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!same(got[i], want[i]))
            return ::testing::AssertionFailure()
                   << "cell " << i / cols << "," << i % cols << ": U+" << std::hex << int(got[i].ch)
                   << " fg " << std::dec << got[i].fg << " bg " << got[i].bg << ", a repaint shows U+"
                   << std::hex << int(want[i].ch) << " fg " << std::dec << want[i].fg << " bg "
                   << want[i].bg;
    if (s.term.cursor_visible != fresh.term.cursor_visible)
        return ::testing::AssertionFailure() << "cursor visibility differs";
    if (fresh.term.cursor_visible) {
        VTermPos a = s.term.cursor(), b = fresh.term.cursor();
        if (a.row != b.row || a.col != b.col)
            return ::testing::AssertionFailure() << "cursor at " << a.row << "," << a.col
                                                 << ", a repaint puts it at " << b.row << "," << b.col;
        if (!(s.term.at(a.row, a.col) == fresh.term.at(b.row, b.col)))
            return ::testing::AssertionFailure() << "the cell under the cursor differs in its pen";
    }
    return ::testing::AssertionSuccess();
}

// Whether the bytes set a scrolling region (DECSTBM).
inline bool sets_region(const std::string& bytes) {
    return std::regex_search(bytes, std::regex("\x1b\\[[0-9]*;?[0-9]*r"));
}

inline std::u32string glyphs(std::string_view bytes) {
    std::u32string s;
    for (unsigned char b : bytes) s += cp437_to_unicode(b);
    return s;
}

}  // namespace mivo::testing_vterm
