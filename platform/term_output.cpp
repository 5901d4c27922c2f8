// The screen renderer: video memory in, terminal bytes out.
//
// It keeps a model of what the terminal shows (cells, pen, cursor, scrolling
// region) and sends the difference, in one string per frame; term_frame.cpp
// paints the cells, term_scroll.cpp scrolls. Every cell goes out as the UTF-8
// of its code-page 437 glyph, so no byte of the text is ever a control byte.
//
// Escape sequences used here (CSI is ESC [):
//   CSI 2 J              ED, clear the screen in the current background
//   CSI r                DECSTBM without a region: all rows scroll
//   CSI ? 7 h            DECAWM, autowrap on
//   CSI ? 25 h / l       DECTCEM, show / hide the cursor
//   CSI n SP q           DECSCUSR, cursor shape: 0 default, 2 block, 4 underline
//   CSI ? 1049 h / l     alternate screen on / off
//   CSI ? 1000 / 1002 / 1003 / 1006 h / l
//                        mouse reports: buttons, drags, all motion, SGR form
//   CSI ? 2004 h / l     bracketed paste on / off
#include "platform/term_output.h"

#include <algorithm>
#include <cstdlib>

namespace mivo {

namespace {

constexpr std::uint8_t plain_attr = 0x07;

}  // namespace

screen_renderer::screen_renderer(render_options options) : options_(options), rules_{options} {}

void screen_renderer::set_terminal_size(int rows, int cols) {
    if (rows == term_rows_ && cols == term_cols_) return;
    term_rows_ = rows;
    term_cols_ = cols;
    full_ = true;
    notice_shown_ = false;
}

namespace {

// A pointer that keeps the character colours the whole of a wide character
// under it; one that replaces the character leaves the other half blank.
void put_mouse_cursor(std::vector<cell>& want, int cols, int i, pointer_masks masks) {
    const bool tail = want[i].text == wide_tail;
    const bool head = i % cols + 1 < cols && want[i + 1].text == wide_tail;
    const int other = tail ? i - 1 : head ? i + 1 : -1;
    if (other >= 0)
        want[other] = keeps_character(masks) ? pointer_over(want[other], masks) : cell{' ', want[other].attr};
    want[i] = pointer_over(want[i], masks);
}

}  // namespace

void screen_renderer::invalidate() {
    full_ = true;
    notice_shown_ = false;
}

std::string screen_renderer::render(std::span<const cell> cells, int rows, int cols,
                                    const frame_state& frame) {
    cols = std::max(cols, 1);
    rows = std::clamp(rows, 0, static_cast<int>(cells.size()) / cols);
    if (too_small()) return size_notice();
    // A screen narrower than the terminal leaves its right columns blank;
    // one wider (until the editor follows a shrinking terminal) is cut.
    cols_ = std::min(cols, term_cols_);

    int drawn_rows = std::min(rows, term_rows_);
    std::vector<cell> want(static_cast<std::size_t>(drawn_rows) * cols_);
    for (int r = 0; r < drawn_rows; ++r)
        std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(r) * cols, cols_, want.begin() + r * cols_);
    if (frame.mouse_row >= 0 && frame.mouse_row < drawn_rows && frame.mouse_col >= 0 &&
        frame.mouse_col < cols_)
        put_mouse_cursor(want, cols_, frame.mouse_row * cols_ + frame.mouse_col, frame.mouse_masks);
    const int address = frame.cursor_address;
    const int cursor_row = address / cols, cursor_col = address % cols;
    const int cursor_cell =
        address >= 0 && cursor_row < drawn_rows && cursor_col < cols_ ? cursor_row * cols_ + cursor_col : -1;
    frame_goal goal(rules_, std::move(want), cols_, cursor_cell);

    std::string out;
    if (full_ || rows != last_rows_ || cols != last_cols_) {
        repaint_all(out, drawn_rows);
        bool reordered;
        paint(out, term_, goal, nullptr, false, std::string::npos, reordered);
    } else {
        out += paint_best(goal);
    }
    full_ = false;
    last_rows_ = rows;
    last_cols_ = cols;
    show_cursor(out, frame, cursor_cell >= 0);
    return out;
}

// Frames are small enough to build every candidate and keep the shortest:
// without scrolling and with each scroll worth trying, in row order and with
// the rows in the pen of the moment first. A candidate is dropped as soon as
// it is longer than the best so far.
std::string screen_renderer::paint_best(const frame_goal& goal) {
    std::vector<scroll_plan> plans = scroll_candidates(goal.want);
    std::string best;
    terminal_model best_model;
    std::size_t limit = std::string::npos;
    for (std::size_t p = 0; p <= plans.size(); ++p) {
        bool reordered = true;
        for (bool pen_rows_first : {true, false}) {
            if (!reordered) break;  // the same frame again
            terminal_model t = term_;
            std::string out;
            if (!paint(out, t, goal, p ? &plans[p - 1] : nullptr, pen_rows_first, limit, reordered))
                continue;
            best = std::move(out);
            best_model = std::move(t);
            limit = best.size();
        }
    }
    term_ = std::move(best_model);
    return best;
}

// One candidate frame: the scroll (if any), the cells, the cursor's place;
// false when it reaches `limit` bytes.
bool screen_renderer::paint(std::string& out, terminal_model& t, const frame_goal& goal,
                            const scroll_plan* plan, bool pen_rows_first, std::size_t limit,
                            bool& reordered) const {
    if (plan) scroll(out, t, *plan, goal.want);
    frame_painter painter(rules_, term_rows_, term_cols_, t, out, goal);
    bool done = painter.draw(pen_rows_first, limit);
    reordered = painter.reordered();
    if (!done) return false;
    painter.place_cursor();
    return out.size() < limit;
}

bool screen_renderer::too_small() const {
    return term_cols_ < pc_cols || term_rows_ < min_rows;
}

std::string screen_renderer::size_notice() {
    if (notice_shown_) return {};
    std::string text = "Mivo needs a terminal of at least " + std::to_string(pc_cols) +
                       " x " + std::to_string(min_rows) + " (now " +
                       std::to_string(term_cols_) + " x " + std::to_string(term_rows_) + ")";
    // One line only: a narrow terminal would wrap it.
    text.resize(std::min<std::size_t>(text.size(), std::max(term_cols_, 0)));
    term_ = terminal_model{};
    term_.cursor_visible = 0;
    notice_shown_ = true;
    full_ = true;
    return "\x1b[r\x1b[0m\x1b[2J\x1b[H" + text + "\x1b[?25l";
}

// Clears in attribute 0x07, so that whatever lies beyond the screen's columns
// and below the drawn rows is a PC-style blank. Where erasing paints the
// background (or there are no colours), the cells are then known blanks;
// elsewhere every cell is sent.
void screen_renderer::repaint_all(std::string& out, int drawn_rows) {
    term_ = terminal_model{};
    out += "\x1b[r";  // no scrolling region; the cursor goes home
    term_.region_top = 0;
    term_.region_bottom = term_rows_ - 1;
    set_pen(out, term_, rules_, plain_attr);
    out += "\x1b[2J";
    bool erased_known = !rules_.colour() || options_.erase_fills_background;
    term_.reset(drawn_rows, cols_, erased_known ? cell_known::blank_only : cell_known::unknown);
}

void screen_renderer::show_cursor(std::string& out, const frame_state& frame, bool visible) {
    int start = frame.shape >> 8, end = frame.shape & 0xFF;
    int style = end - start >= 3 ? 2 : 4;  // steady block : steady underline
    if (term_.cursor_style != style) {
        out += "\x1b[" + std::to_string(style) + " q";
        term_.cursor_style = style;
    }
    if (term_.cursor_visible != int(visible)) out += visible ? "\x1b[?25h" : "\x1b[?25l";
    term_.cursor_visible = visible;
}

// ---- taking and giving back the terminal ----

std::string terminal_enter_sequence(bool mouse) {
    std::string s;
    s += "\x1b[?1049h";  // alternate screen: the user's scrollback stays as it was
    // Modes the renderer counts on, which a shell command may have left set
    // (this sequence also takes the terminal back after every shell escape):
    s += "\x1b[4l";      // replace mode, not insert mode (IRM)
    s += "\x1b[?6l";     // cursor addresses from the screen's corner, not the region's (DECOM)
    s += "\x1b[?69l";    // no left and right margins (DECLRMM)
    s += "\x1b[r";       // no scrolling region
    s += "\x1b[?5l";     // normal video for the whole screen (DECSCNM)
    s += "\x1b(B\x0f";   // ASCII in G0 and G0 in use, not the line-drawing set
    s += "\x1b[0m";      // plain pen
    s += "\x1b[2J";      // empty screen until the first frame
    s += "\x1b[?25l";    // no cursor until a frame places it
    s += "\x1b[?7h";     // autowrap, which the renderer relies on at the end of a row
    if (mouse) {
        s += "\x1b[?1000h";  // report button presses and releases
        s += "\x1b[?1002h";  // and motion while a button is down
        s += "\x1b[?1003h";  // and any motion, for the software mouse cursor
        s += "\x1b[?1006h";  // in the SGR form, which has no column limit
    }
    s += "\x1b[?2004h";  // bracketed paste
    // xterm's Alt sends ESC before the key (metaSendsEscape, 1036; altSendsEscape,
    // 1039) rather than a character with the eighth bit set: the user's own
    // setting is saved first (XTSAVE) and put back on leaving (XTRESTORE).
    s += "\x1b[?1036;1039s";
    s += "\x1b[?1036h\x1b[?1039h";
    return s;
}

std::string terminal_leave_sequence() {
    std::string s;
    s += "\x1b[r";       // no scrolling region (the cursor goes home)
    s += "\x1b[999H";    // then to the last row, where a screen without an alternate one wants it
    s += "\x1b[?1036;1039r";  // the user's own Alt key modes back
    s += "\x1b[?2004l";  // bracketed paste off
    s += "\x1b[?1006l";  // mouse reports back to the default form
    s += "\x1b[?1003l";  // no motion reports
    s += "\x1b[?1002l";  // no drag reports
    s += "\x1b[?1000l";  // no button reports
    s += "\x1b[0m";      // plain pen
    s += "\x1b[0 q";     // the terminal's own cursor shape
    s += "\x1b[?25h";    // cursor visible
    s += "\x1b[?1049l";  // back to the normal screen and its cursor position
    return s;
}

}  // namespace mivo
