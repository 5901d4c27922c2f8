// The screen renderer: video memory in, terminal bytes out.
//
// It keeps a model of what the terminal shows (cells, pen, cursor) and sends
// the difference, in one string per frame. Every cell goes out as the UTF-8 of
// its code-page 437 glyph, so no byte of the text is ever a control byte.
//
// Escape sequences used (CSI is ESC [):
//   CSI r ; c H          CUP, cursor to row r, column c (1-based; CSI H: home)
//   CSI n A / B / C / D  CUU / CUD / CUF / CUB, cursor up / down / right / left
//   CR, CR LF, BS        column 0; column 0 of the next row; one cell left
//   CSI p ; ... m        SGR: 0 reset, 1 bold, 4 underline, 7 reverse,
//                        30-37 / 90-97 and 40-47 / 100-107 colours,
//                        38;2;r;g;b and 48;2;r;g;b 24-bit colours
//   CSI 2 J              ED, clear the screen in the current background
//   CSI t ; b r          DECSTBM, scroll region rows t..b; CSI r resets it
//   CSI n S / CSI n T    SU / SD, scroll the region up / down n rows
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

// ANSI numbers its colours red-green-yellow-blue where the PC has
// blue-green-cyan-red: the two orders differ by swapping bits 0 and 2.
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint32_t cga_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void append_param(std::string& params, int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
}

void append_colour(std::string& params, int pc, bool background, bool truecolor) {
    if (truecolor) {
        std::uint32_t rgb = cga_palette[pc];
        append_param(params, background ? 48 : 38);
        append_param(params, 2);
        append_param(params, static_cast<int>(rgb >> 16));
        append_param(params, static_cast<int>((rgb >> 8) & 0xFF));
        append_param(params, static_cast<int>(rgb & 0xFF));
        return;
    }
    int base = (pc & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
    append_param(params, base + ansi_of_pc[pc & 7]);
}

// CSI n <final>, leaving out a count of 1 (every command here defaults to it).
std::string csi_count(int n, char final_byte) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final_byte;
    return s;
}

std::string cup(int row, int col) {
    std::string s = "\x1b[";
    if (row != 0 || col != 0) s += std::to_string(row + 1);
    if (col != 0) s += ';' + std::to_string(col + 1);
    return s + 'H';
}

std::string horizontal_move(int from, int to) {
    if (to > from) return csi_count(to - from, 'C');
    if (from - to <= 3) return std::string(from - to, '\b');
    return csi_count(from - to, 'D');
}

std::string vertical_move(int rows) {
    if (rows > 0) return csi_count(rows, 'B');
    if (rows < 0) return csi_count(-rows, 'A');
    return {};
}

// The shortest way from (from_row, from_col) to (row, col); -1: not known.
// A bare LF is never used: with output processing on it would also return
// the carriage, so a line feed is always sent as CR LF.
std::string cursor_move(int from_row, int from_col, int row, int col) {
    std::string best = cup(row, col);
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (from_row < 0) return best;
    int down = row - from_row;
    std::string from_margin = col > 0 ? csi_count(col, 'C') : std::string();
    if (from_col >= 0) consider(vertical_move(down) + horizontal_move(from_col, col));
    consider('\r' + vertical_move(down) + from_margin);
    if (down > 0 && down <= 3) {
        std::string lines;
        for (int i = 0; i < down; ++i) lines += "\r\n";
        consider(lines + from_margin);
    }
    return best;
}

}  // namespace

screen_renderer::screen_renderer(render_options options) : options_(options) {}

void screen_renderer::set_terminal_size(int rows, int cols) {
    if (rows == term_rows_ && cols == term_cols_) return;
    term_rows_ = rows;
    term_cols_ = cols;
    full_ = true;
    notice_shown_ = false;
}

void screen_renderer::invalidate() {
    full_ = true;
    notice_shown_ = false;
}

std::string screen_renderer::render(std::span<const cell> cells, int rows,
                                    const frame_state& frame) {
    rows = std::clamp(rows, 0, static_cast<int>(cells.size() / screen_cols));
    if (too_small()) return size_notice();

    int drawn_rows = std::min(rows, term_rows_);
    std::vector<cell> want(cells.begin(), cells.begin() + drawn_rows * screen_cols);
    if (frame.mouse_row >= 0 && frame.mouse_row < drawn_rows && frame.mouse_col >= 0 &&
        frame.mouse_col < screen_cols)
        want[frame.mouse_row * screen_cols + frame.mouse_col] = frame.mouse_look;

    std::string out;
    if (full_ || rows != last_rows_) {
        repaint_all(out, drawn_rows);
        draw_changes(out, term_, want);
    } else {
        draw_with_best_scroll(out, want);
    }
    full_ = false;
    last_rows_ = rows;
    place_cursor(out, frame, drawn_rows);
    return out;
}

bool screen_renderer::too_small() const {
    return term_cols_ < screen_cols || term_rows_ < min_rows;
}

std::string screen_renderer::size_notice() {
    if (notice_shown_) return {};
    std::string text = "Mivo needs a terminal of at least " + std::to_string(screen_cols) +
                       " x " + std::to_string(min_rows) + " (now " +
                       std::to_string(term_cols_) + " x " + std::to_string(term_rows_) + ")";
    // One line only: a narrow terminal would wrap it.
    text.resize(std::min<std::size_t>(text.size(), std::max(term_cols_, 0)));
    term_ = terminal_model{};
    term_.cursor_visible = 0;
    notice_shown_ = true;
    full_ = true;
    return "\x1b[0m\x1b[2J\x1b[H" + text + "\x1b[?25l";
}

// Clears in attribute 0x07, so that whatever lies beyond the 80 columns and
// below the drawn rows is a PC-style blank, and marks every cell for sending.
void screen_renderer::repaint_all(std::string& out, int drawn_rows) {
    term_ = terminal_model{};
    set_pen(out, term_, pen_of(plain_attr));
    out += "\x1b[2J";
    term_.shown.assign(static_cast<std::size_t>(drawn_rows) * screen_cols, cell{});
    term_.row_unknown.assign(drawn_rows, 1);
}

void screen_renderer::draw_changes(std::string& out, terminal_model& t,
                                   const std::vector<cell>& want) const {
    int drawn_rows = static_cast<int>(want.size()) / screen_cols;
    for (int row = 0; row < drawn_rows; ++row) {
        bool whole_row = t.row_unknown[row];
        for (int col = 0; col < screen_cols; ++col) {
            const cell& c = want[row * screen_cols + col];
            if (!whole_row && c == t.shown[row * screen_cols + col]) continue;
            move_to(out, t, row, col, want);
            put_cell(out, t, row, col, c);
        }
        t.row_unknown[row] = 0;
    }
}

namespace {

// A colourless screen shows black on black as nothing at all.
char32_t glyph_shown(cell c, bool colour) {
    if (!colour && c.attr == 0x00) return U' ';
    return cp437_to_unicode(c.ch);
}

}  // namespace

// Cells left of (row, col) are already what `want` says, so rewriting the few
// between the cursor and the target is as good as a move, and often shorter.
void screen_renderer::move_to(std::string& out, terminal_model& t, int row, int col,
                              const std::vector<cell>& want) const {
    if (t.row == row && t.col == col) return;
    std::string move = cursor_move(t.row, t.col, row, col);
    if (t.row == row && t.col >= 0 && t.col < col && t.pen_known) {
        bool colour = options_.video_mode == 3;
        std::string rewrite;
        for (int c = t.col; c < col && rewrite.size() < move.size(); ++c) {
            cell shown = want[row * screen_cols + c];
            if (!(pen_of(shown.attr) == t.current)) {
                rewrite = move;  // a pen change would cost more than the move
                break;
            }
            append_utf8(rewrite, glyph_shown(shown, colour));
        }
        if (rewrite.size() < move.size()) move = std::move(rewrite);
    }
    out += move;
    t.row = row;
    t.col = col;
}

void screen_renderer::put_cell(std::string& out, terminal_model& t, int row, int col,
                               cell c) const {
    set_pen(out, t, pen_of(c.attr));
    append_utf8(out, glyph_shown(c, options_.video_mode == 3));
    t.shown[row * screen_cols + col] = c;
    // After the last column the cursor waits for a wrap (or stands in column
    // 80 of a wider terminal): only an absolute move or CR is safe from there.
    t.col = col + 1 < screen_cols ? col + 1 : -1;
}

screen_renderer::pen screen_renderer::pen_of(std::uint8_t attr) const {
    int fg = attr & 0x0F, bg = attr >> 4;  // bit 7: bright background, not blink
    pen p;
    if (options_.video_mode == 3) {
        p.fg = fg;
        p.bg = bg;
        return p;
    }
    p.reverse = bg >= 7;
    p.bold = (fg & 8) != 0;
    // The monochrome adapter underlines blue-on-black.
    p.underline = options_.video_mode == 7 && (attr & 0x77) == 0x01;
    return p;
}

// Sends only what differs from the terminal's pen; a reset (0) is needed when
// the pen is unknown or a rendition or colour has to be taken away.
void screen_renderer::set_pen(std::string& out, terminal_model& t, const pen& p) const {
    if (t.pen_known && t.current == p) return;
    const pen& old = t.current;
    bool reset = !t.pen_known || (old.bold && !p.bold) || (old.underline && !p.underline) ||
                 (old.reverse && !p.reverse) || (old.fg >= 0 && p.fg < 0) ||
                 (old.bg >= 0 && p.bg < 0);
    std::string params;
    if (reset) append_param(params, 0);
    if (p.bold && (reset || !old.bold)) append_param(params, 1);
    if (p.underline && (reset || !old.underline)) append_param(params, 4);
    if (p.reverse && (reset || !old.reverse)) append_param(params, 7);
    if (p.fg >= 0 && (reset || p.fg != old.fg))
        append_colour(params, p.fg, false, options_.truecolor);
    if (p.bg >= 0 && (reset || p.bg != old.bg))
        append_colour(params, p.bg, true, options_.truecolor);
    out += "\x1b[" + params + 'm';
    t.current = p;
    t.pen_known = true;
}

void screen_renderer::place_cursor(std::string& out, const frame_state& frame, int drawn_rows) {
    int start = frame.shape >> 8, end = frame.shape & 0xFF;
    int style = end - start >= 3 ? 2 : 4;  // steady block : steady underline
    if (term_.cursor_style != style) {
        out += "\x1b[" + std::to_string(style) + " q";
        term_.cursor_style = style;
    }
    int address = frame.cursor_address;
    if (address >= 0 && address < drawn_rows * screen_cols) {
        move_to(out, term_, address / screen_cols, address % screen_cols, term_.shown);
        if (term_.cursor_visible != 1) out += "\x1b[?25h";
        term_.cursor_visible = 1;
    } else {
        if (term_.cursor_visible != 0) out += "\x1b[?25l";
        term_.cursor_visible = 0;
    }
}

// ---- scrolling ----

namespace {

std::uint64_t row_hash(const cell* row) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (int c = 0; c < screen_cols; ++c) {
        h = (h ^ row[c].ch) * 1099511628211ull;
        h = (h ^ row[c].attr) * 1099511628211ull;
    }
    return h;
}

}  // namespace

// Looks for the band of rows that moved as a whole, the way a text window
// scrolls. For each shift, a row scores +1 when the shift makes it match and
// -1 when the shift spoils a row that matched in place; the band is the run
// of rows with the best total (a maximum-sum run), less the rows the shift
// exposes. Rows a shift does not help (the cursor's highlighted line) may lie
// inside the band. Only row hashes are compared: the cell diff afterwards
// repairs any hash collision.
bool screen_renderer::scroll_plan_for(const std::vector<cell>& want, scroll_plan& plan) const {
    int rows = static_cast<int>(want.size()) / screen_cols;
    std::vector<std::uint64_t> now(rows), before(rows);
    int changed = 0;
    for (int r = 0; r < rows; ++r) {
        now[r] = row_hash(&want[r * screen_cols]);
        before[r] = row_hash(&term_.shown[r * screen_cols]);
        changed += term_.row_unknown[r] || now[r] != before[r];
    }
    if (changed < 2) return false;
    auto matches = [&](int r, int old_r) {
        return !term_.row_unknown[old_r] && now[r] == before[old_r];
    };

    int best_score = 0;
    for (int k = 1; k < rows; ++k) {
        for (int shift : {k, -k}) {
            int first = shift > 0 ? 0 : k, last = shift > 0 ? rows - 1 - k : rows - 1;
            int run_start = first, run_sum = 0;
            for (int r = first; r <= last; ++r) {
                if (run_sum <= 0) {
                    run_start = r;
                    run_sum = 0;
                }
                run_sum += int(matches(r, r + shift)) - int(matches(r, r));
                if (run_sum - k > best_score) {
                    best_score = run_sum - k;
                    plan = shift > 0 ? scroll_plan{run_start, r + k, shift}
                                     : scroll_plan{run_start - k, r, shift};
                }
            }
        }
    }
    return best_score > 0;
}

// The terminal fills the rows it scrolls in with the current background, so
// the pen is set first: to 0x07 when the rows are wider than the screen (their
// tail stays a plain blank), else to the first cell that will be painted there.
void screen_renderer::scroll(std::string& out, terminal_model& t, const scroll_plan& plan,
                             const std::vector<cell>& want) const {
    int k = std::abs(plan.shift);
    int exposed = plan.shift > 0 ? plan.bottom - k + 1 : plan.top;
    std::uint8_t fill = term_cols_ > screen_cols ? plain_attr : want[exposed * screen_cols].attr;
    set_pen(out, t, pen_of(fill));
    out += "\x1b[" + std::to_string(plan.top + 1) + ';' + std::to_string(plan.bottom + 1) + 'r';
    out += csi_count(k, plan.shift > 0 ? 'S' : 'T');
    out += "\x1b[r";
    t.row = t.col = -1;  // setting the region homes the cursor on most terminals

    auto row_at = [&t](int r) { return t.shown.begin() + r * screen_cols; };
    if (plan.shift > 0) {
        for (int r = plan.top; r + k <= plan.bottom; ++r) {
            std::copy(row_at(r + k), row_at(r + k + 1), row_at(r));
            t.row_unknown[r] = t.row_unknown[r + k];
        }
    } else {
        for (int r = plan.bottom; r - k >= plan.top; --r) {
            std::copy(row_at(r - k), row_at(r - k + 1), row_at(r));
            t.row_unknown[r] = t.row_unknown[r - k];
        }
    }
    for (int r = exposed; r < exposed + k; ++r) t.row_unknown[r] = 1;
}

// Scrolling pays only when it saves bytes, which the two candidate outputs
// tell exactly; frames are small enough to build both.
void screen_renderer::draw_with_best_scroll(std::string& out, const std::vector<cell>& want) {
    scroll_plan plan;
    if (!scroll_plan_for(want, plan)) {
        draw_changes(out, term_, want);
        return;
    }
    terminal_model plain = term_, scrolled = term_;
    std::string plain_out, scrolled_out;
    draw_changes(plain_out, plain, want);
    scroll(scrolled_out, scrolled, plan, want);
    draw_changes(scrolled_out, scrolled, want);
    if (scrolled_out.size() < plain_out.size()) {
        out += scrolled_out;
        term_ = std::move(scrolled);
    } else {
        out += plain_out;
        term_ = std::move(plain);
    }
}

// ---- taking and giving back the terminal ----

std::string terminal_enter_sequence(bool mouse) {
    std::string s;
    s += "\x1b[?1049h";  // alternate screen: the user's scrollback stays as it was
    s += "\x1b[0m";      // plain pen
    s += "\x1b[2J";      // empty screen until the first frame
    s += "\x1b[?25l";    // no cursor until a frame places it
    if (mouse) {
        s += "\x1b[?1000h";  // report button presses and releases
        s += "\x1b[?1002h";  // and motion while a button is down
        s += "\x1b[?1003h";  // and any motion, for the software mouse cursor
        s += "\x1b[?1006h";  // in the SGR form, which has no column limit
    }
    s += "\x1b[?2004h";  // bracketed paste
    return s;
}

std::string terminal_leave_sequence() {
    std::string s;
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
