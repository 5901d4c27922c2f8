// The screen renderer: turns the editor's video memory into the bytes that
// bring an xterm-compatible terminal from the last frame to this one. It
// remembers the last frame, sends only the cells that changed with the fewest
// cursor moves and attribute changes, and never lets a byte of the text reach
// the terminal as itself (every byte becomes its code-page 437 glyph in UTF-8).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace mivo {

struct render_options {
    int video_mode = 3;      // 3: colour; 2 and 7: no colour (bold, reverse)
    bool truecolor = false;  // 24-bit CGA palette instead of the ANSI 16
};

// What one frame shows besides the cells.
struct frame_state {
    int cursor_address = 0;     // row * 80 + col; past the last cell: hidden
    cursor_shape shape = 0x0607;
    int mouse_row = -1, mouse_col = -1;  // software mouse cursor, -1: none
    cell mouse_look{};
};

class screen_renderer {
public:
    explicit screen_renderer(render_options options = {});

    // The terminal's size; a change forces a full repaint. While the terminal
    // is smaller than 80 x min_rows, render() shows a one-line notice instead.
    void set_terminal_size(int rows, int cols);
    // The next render() repaints everything (start-up, after a shell escape).
    void invalidate();
    // Bytes to send for this frame: empty when nothing changed. `cells` holds
    // `rows` x 80 cells.
    std::string render(std::span<const cell> cells, int rows, const frame_state& frame);

    const render_options& options() const { return options_; }

private:
    // How the terminal draws one cell: colours (PC numbers, -1: the
    // terminal's default) and the renditions of the colourless modes.
    struct pen {
        int fg = -1, bg = -1;
        bool bold = false, underline = false, reverse = false;
        friend bool operator==(const pen&, const pen&) = default;
    };
    // What the terminal is known to show and be set to; -1: not known.
    struct terminal_model {
        std::vector<cell> shown;        // drawn rows x 80, the mouse cursor included
        std::vector<char> row_unknown;  // rows whose cells must all be sent
        pen current;
        bool pen_known = false;
        int row = -1, col = -1;          // where the next glyph lands
        int cursor_visible = -1;
        int cursor_style = -1;           // DECSCUSR parameter
    };
    // Rows [top, bottom] move up by shift rows (down when negative).
    struct scroll_plan {
        int top = 0, bottom = 0, shift = 0;
    };

    bool too_small() const;
    std::string size_notice();
    void repaint_all(std::string& out, int drawn_rows);
    void draw_changes(std::string& out, terminal_model& t, const std::vector<cell>& want) const;
    void move_to(std::string& out, terminal_model& t, int row, int col,
                 const std::vector<cell>& want) const;
    void put_cell(std::string& out, terminal_model& t, int row, int col, cell c) const;
    void set_pen(std::string& out, terminal_model& t, const pen& p) const;
    pen pen_of(std::uint8_t attr) const;
    bool scroll_plan_for(const std::vector<cell>& want, scroll_plan& plan) const;
    void scroll(std::string& out, terminal_model& t, const scroll_plan& plan,
                const std::vector<cell>& want) const;
    void draw_with_best_scroll(std::string& out, const std::vector<cell>& want);
    void place_cursor(std::string& out, const frame_state& frame, int rows);

    render_options options_;
    int term_rows_ = pc_rows, term_cols_ = screen_cols;
    bool full_ = true;
    bool notice_shown_ = false;
    int last_rows_ = 0;
    terminal_model term_;
};

// Unicode code point of the code-page 437 glyph of byte b (0x01 is U+263A,
// 0xB0 U+2591, 0xCD U+2550, ...; 0x00 and 0x20 are blanks).
char32_t cp437_to_unicode(std::uint8_t b);
// The code-page 437 byte whose glyph is the code point, or -1 if none.
int unicode_to_cp437(char32_t cp);
// Appends the UTF-8 encoding of cp.
void append_utf8(std::string& out, char32_t cp);

// Sequences the terminal machine sends to take and give back the terminal.
std::string terminal_enter_sequence(bool mouse);
std::string terminal_leave_sequence();

}  // namespace mivo
