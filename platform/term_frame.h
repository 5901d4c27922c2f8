// The renderer's picture of the terminal, and the painter that brings the
// terminal from that picture to a wanted screen in few bytes.
//
// Cells are compared by how they look, not by their attribute bytes: a blank
// shows no foreground, so two blanks of one background look the same and need
// not be sent. The one exception is the cell under the hardware cursor, which
// many terminals draw in that cell's own colours: it is always sent exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace mivo {

struct render_options {
    int video_mode = 3;      // 3: colour; 2 and 7: no colour (bold, reverse)
    bool truecolor = false;  // 24-bit CGA palette instead of the ANSI 16
    // Erasing (EL, ECH, the rows a scroll brings in) paints the current
    // background colour, as xterm, tmux, VTE, kitty and the Linux console do.
    bool erase_fills_background = false;
    // DECSC / DECRC may be used: the terminal keeps the saved cursor that
    // entering the alternate screen took apart from the one DECSC takes.
    bool save_restore_cursor = false;
};

// How the terminal draws one cell: colours (PC numbers, -1: the terminal's
// default) and the renditions of the colourless modes.
struct pen {
    int fg = -1, bg = -1;
    bool bold = false, underline = false, reverse = false;
    friend bool operator==(const pen&, const pen&) = default;
};

// What the renderer knows of one cell of the terminal.
enum class cell_known : std::uint8_t {
    unknown,     // must be sent
    blank_only,  // erased: a blank of known background, foreground not known
    exact,       // shows the glyph and pen of the model's cell
};

// What the terminal is known to show and be set to; -1: not known.
struct terminal_model {
    int cols = pc_cols;       // of the screen drawn
    std::vector<cell> shown;  // drawn rows x cols, the mouse cursor included
    std::vector<cell_known> known;
    pen current;
    std::uint8_t current_attr = 0x07;  // an attribute whose pen is `current`
    bool pen_known = false;
    int row = -1, col = -1;  // where the next glyph lands
    // The cursor waits past the last column of `row`, a row of the scrolling
    // region above its bottom: the next glyph lands at (row + 1, 0).
    bool wrap_next = false;
    int region_top = -1, region_bottom = -1;  // scrolling region (DECSTBM)
    int cursor_visible = -1;
    int cursor_style = -1;  // DECSCUSR parameter

    void reset(int drawn_rows, int drawn_cols, cell_known state);
};

// The look of cells under one set of options.
class look_rules {
public:
    explicit look_rules(render_options options);

    render_options options;

    bool colour() const { return options.video_mode == 3; }
    pen pen_of(std::uint8_t attr) const;
    // What the terminal is sent to show the cell (nothing for the second
    // half of a wide character, which its first half covers).
    void append_glyph(std::string& out, cell c) const;
    // A colourless screen shows black on black as nothing at all.
    bool blank(cell c) const {
        return c.text == 0 && (c.ch == 0 || c.ch == ' ' || (!colour() && c.attr == 0x00));
    }
    // Equal for cells that look the same; `exact_key` also tells the pens
    // apart. Bytes stand for their glyphs: code page 437 maps no two bytes
    // to one glyph but the two blanks.
    std::uint64_t look_key(cell c) const {
        return blank(c) ? std::uint64_t{' '} << 16 | blank_pen_code_[c.attr]
                        : glyph_id(c) << 16 | pen_code_[c.attr];
    }
    std::uint64_t exact_key(cell c) const {
        return (blank(c) ? std::uint64_t{' '} : glyph_id(c)) << 16 | pen_code_[c.attr];
    }
    // Whether erasing with this pen leaves cells that look like `c`.
    bool erases_to(const pen& p, cell c) const;

private:
    // The byte, or past 255 the character and its mark (21 bits each).
    static std::uint64_t glyph_id(cell c) {
        if (c.text == 0) return c.ch;
        const std::uint64_t base = c.text == wide_tail ? 0x110000 : c.text & 0x1FFFFF;
        return (base << 21 | (c.mark & 0x1FFFFF)) + 256;
    }
    std::uint16_t pen_code_[256], blank_pen_code_[256];
};

// The screen a frame is to show: its cells, how each looks, and the cell
// under the cursor (-1: the cursor is hidden), the one that must be exact.
struct frame_goal {
    frame_goal(const look_rules& rules, std::vector<cell> cells, int cols, int cursor_cell);
    int cols;  // cells a row
    std::vector<cell> want;
    std::vector<std::uint64_t> look;
    int cursor;
};

// Writes the bytes for one frame into `out`, keeping `t` up to date; the
// frame ends on the cursor cell.
class frame_painter {
public:
    frame_painter(const look_rules& rules, int term_rows, int term_cols, terminal_model& t,
                  std::string& out, const frame_goal& goal);

    // Sends every cell that does not look as `want` says, row by row; with
    // `pen_rows_first`, the rows the pen of the moment draws whole go first.
    // Gives up (returning false) once the output is `limit` bytes long.
    bool draw(bool pen_rows_first = false, std::size_t limit = std::string::npos);
    // Whether the last draw(true) had rows to draw first.
    bool reordered() const { return reordered_; }
    // Leaves the terminal's cursor on the cursor cell: a move, or DECRC to a
    // DECSC saved when the output passed there.
    void place_cursor();

    // With `glyph_next`, a glyph is written right after (so a pending wrap
    // may carry the cursor to the next row).
    void move_to(int row, int col, bool glyph_next = false);
    void set_pen(std::uint8_t attr);

private:
    // A way to the next cell: the bytes, and the cells they rewrite on the
    // way (the rest of one row, the start of the next).
    struct route {
        std::string text;
        int row1 = 0, from1 = 0, to1 = 0, row2 = 0, from2 = 0, to2 = 0;
        bool by_wrap = false;
    };
    struct erase_run {
        int start, last, end;  // first cell, last cell that needs sending, one past the run
    };
    bool needs(int i) const { return need_[i]; }
    erase_run run_from(int row, int col) const;
    bool try_erase(int row, int& col);
    void draw_row(int row);
    bool pen_draws_row(int row) const;
    void put(int row, int col);
    bool pen_writes(std::uint8_t attr, int i) const;
    bool can_wrap(int row) const;
    std::string rewrite(int row, int from, int to, std::size_t limit) const;
    route best_route(int row, int col, bool glyph_next) const;
    void mark_rewritten(int row, int from, int to);
    void note_save_point();

    const look_rules& rules_;
    int term_rows_, term_cols_;
    int cols_;  // of the screen
    terminal_model& t_;
    std::string& out_;
    const std::vector<cell>& want_;
    const std::vector<std::uint64_t>& want_look_;
    int cursor_;
    std::vector<char> need_;  // cells still to send
    int target_row_ = -1, target_col_ = -1;
    bool on_wrap_ = false;  // moved to a row's start by a wrap still to come
    bool reordered_ = false;

    struct save_point {
        std::size_t offset;
        pen p;
        std::uint8_t attr;
    };
    std::vector<save_point> saves_;
};

// ---- sequences ----

// Makes the terminal's pen that of `attr`.
void set_pen(std::string& out, terminal_model& t, const look_rules& rules, std::uint8_t attr);

// CSI n <final>, leaving out a count of 1 (every command here defaults to it).
std::string csi_count(int n, char final_byte);
// The shortest way from (from_row, from_col) to (row, col); -1: not known.
// Relative vertical moves stay inside the scrolling region [top, bottom].
std::string cursor_move(int from_row, int from_col, int row, int col, int top, int bottom);
// The SGR that takes the terminal from pen `from` (not known: `known` false)
// to `to`: the shorter of a reset with what `to` adds, or the changes alone.
std::string sgr_between(const pen& from, bool known, const pen& to, bool truecolor);

}  // namespace mivo
