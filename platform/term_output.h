// The screen renderer: turns the editor's video memory into the bytes that
// bring an xterm-compatible terminal from the last frame to this one. It
// remembers what the terminal shows, sends only the cells that look different
// (scrolling, erasing and rewriting where that is shorter) with the fewest
// cursor moves and attribute changes it finds, and never lets a byte of the
// text reach the terminal as itself (every byte becomes its code-page 437
// glyph in UTF-8).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/term_frame.h"

namespace mivo {

// What one frame shows besides the cells.
struct frame_state {
    int cursor_address = 0;     // row * cols + col; past the last cell: hidden
    cursor_shape shape = 0x0607;
    int mouse_row = -1, mouse_col = -1;  // software mouse cursor, -1: none
    pointer_masks mouse_masks{};
};

class screen_renderer {
public:
    explicit screen_renderer(render_options options = {});

    // The terminal's size; a change forces a full repaint. While the terminal
    // is smaller than pc_cols x min_rows, render() shows a one-line notice
    // instead.
    void set_terminal_size(int rows, int cols);
    // The next render() repaints everything (start-up, after a shell escape).
    void invalidate();
    // Bytes to send for this frame: empty when nothing changed. `cells` holds
    // `rows` x `cols` cells (columns of a wider terminal stay blank).
    std::string render(std::span<const cell> cells, int rows, int cols, const frame_state& frame);

    const render_options& options() const { return options_; }

private:
    // Rows [top, bottom] move up by shift rows (down when negative), inside a
    // scrolling region [region_top, bottom].
    struct scroll_plan {
        int top = 0, bottom = 0, shift = 0;
        int region_top = 0;
        friend bool operator==(const scroll_plan&, const scroll_plan&) = default;
    };

    bool too_small() const;
    std::string size_notice();
    void repaint_all(std::string& out, int drawn_rows);
    std::string paint_best(const frame_goal& goal);
    bool paint(std::string& out, terminal_model& t, const frame_goal& goal, const scroll_plan* plan,
               bool pen_rows_first, std::size_t limit, bool& reordered) const;
    bool scroll_plan_for(const std::vector<cell>& want, scroll_plan& plan) const;
    bool blank_plan_for(const std::vector<cell>& want, scroll_plan& plan) const;
    std::vector<scroll_plan> scroll_candidates(const std::vector<cell>& want) const;
    void scroll(std::string& out, terminal_model& t, const scroll_plan& plan,
                const std::vector<cell>& want) const;
    void show_cursor(std::string& out, const frame_state& frame, bool visible);

    render_options options_;
    look_rules rules_;
    int term_rows_ = pc_rows, term_cols_ = pc_cols;
    bool full_ = true;
    bool notice_shown_ = false;
    int last_rows_ = 0, last_cols_ = 0;
    int cols_ = pc_cols;  // of the screen being drawn (at most the terminal's)
    terminal_model term_;
};

// Unicode code point of the code-page 437 glyph of byte b (0x01 is U+263A,
// 0xB0 U+2591, 0xCD U+2550, ...; 0x00 and 0x20 are blanks).
char32_t cp437_to_unicode(std::uint8_t b);
// The code-page 437 byte whose glyph is the code point, or -1 if none.
int unicode_to_cp437(char32_t cp);
// Appends the UTF-8 encoding of cp.
void append_utf8(std::string& out, char32_t cp);
// Bytes as the screen shows them, in UTF-8: printable ASCII as itself, every
// other byte (controls, DEL, the bytes above 127) as its code-page 437 glyph,
// so that text from outside (a file's name) can send the terminal no control.
std::string glyph_text(std::string_view bytes);

// Sequences the terminal machine sends to take and give back the terminal.
std::string terminal_enter_sequence(bool mouse);
std::string terminal_leave_sequence();

}  // namespace mivo
