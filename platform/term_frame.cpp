// The painter: cell differences in, the fewest bytes it can find out (moves
// and pens are priced in term_sequences.cpp).
//
// Escape sequences used here (CSI is ESC [):
//   CSI K / CSI n X      EL, erase to the end of the row; ECH, erase n cells
//   ESC 7 / ESC 8        DECSC / DECRC, save / restore cursor and pen
#include "platform/term_frame.h"

#include <algorithm>

#include "platform/term_output.h"

namespace mivo {

namespace {

// Colours and renditions in 14 bits: fg + 1, bg + 1 (5 bits each), bold,
// underline, reverse.
std::uint16_t pen_code(const pen& p) {
    return static_cast<std::uint16_t>((p.fg + 1) | (p.bg + 1) << 5 | p.bold << 10 | p.underline << 11 |
                                      p.reverse << 12);
}

}  // namespace

// ---- the look of cells ----

void terminal_model::reset(int drawn_rows, int drawn_cols, cell_known state) {
    cols = drawn_cols;
    shown.assign(static_cast<std::size_t>(drawn_rows) * cols, cell{' ', 0x07});
    known.assign(shown.size(), state);
}

// A blank shows no foreground colour; bold shows on it only where a terminal
// brightens a reversed background.
look_rules::look_rules(render_options o) : options(o) {
    for (int attr = 0; attr < 256; ++attr) {
        pen p = pen_of(static_cast<std::uint8_t>(attr));
        pen_code_[attr] = pen_code(p);
        p.fg = -1;
        if (!p.reverse) p.bold = false;
        blank_pen_code_[attr] = pen_code(p);
    }
}

pen look_rules::pen_of(std::uint8_t attr) const {
    int fg = attr & 0x0F, bg = attr >> 4;  // bit 7: bright background, not blink
    pen p;
    if (colour()) {
        p.fg = fg;
        p.bg = bg;
        return p;
    }
    p.reverse = bg >= 7;
    p.bold = (fg & 8) != 0;
    // The monochrome adapter underlines blue-on-black.
    p.underline = options.video_mode == 7 && (attr & 0x77) == 0x01;
    return p;
}

void look_rules::append_glyph(std::string& out, cell c) const {
    if (blank(c)) {
        out += ' ';
    } else if (c.text == 0) {
        append_utf8(out, cp437_to_unicode(c.ch));
    } else if (c.text != wide_tail) {
        append_utf8(out, c.text);
        if (c.mark) append_utf8(out, c.mark);
    }
}

// Erasing gives the current background colour where the terminal has it
// (else its own default), and never a rendition.
bool look_rules::erases_to(const pen& p, cell c) const {
    if (!blank(c)) return false;
    pen q = pen_of(c.attr);
    if (colour()) return options.erase_fills_background && p.bg >= 0 && p.bg == q.bg;
    return !p.reverse && !p.underline && !q.reverse && !q.underline;
}

// ---- the painter ----

frame_goal::frame_goal(const look_rules& rules, std::vector<cell> cells, int cols, int cursor_cell)
    : cols(cols), want(std::move(cells)), look(want.size()), cursor(cursor_cell) {
    for (std::size_t i = 0; i < want.size(); ++i) look[i] = rules.look_key(want[i]);
}

frame_painter::frame_painter(const look_rules& rules, int term_rows, int term_cols,
                             terminal_model& t, std::string& out, const frame_goal& goal)
    : rules_(rules), term_rows_(term_rows), term_cols_(term_cols), cols_(goal.cols), t_(t), out_(out),
      want_(goal.want), want_look_(goal.look), cursor_(goal.cursor), need_(goal.want.size()) {
    if (cursor_ >= 0) {
        target_row_ = cursor_ / cols_;
        target_col_ = cursor_ % cols_;
    }
    for (std::size_t i = 0; i < need_.size(); ++i) {
        bool exact = t_.known[i] == cell_known::exact &&
                     rules_.exact_key(t_.shown[i]) == rules_.exact_key(want_[i]);
        need_[i] = t_.known[i] == cell_known::unknown ||
                   rules_.look_key(t_.shown[i]) != want_look_[i] ||
                   (static_cast<int>(i) == cursor_ && !exact);
    }
    // The two halves of a wide character, wanted or shown, go out together:
    // writing either half of one the terminal shows clears the other.
    for (std::size_t i = 0; i + 1 < need_.size(); ++i) {
        if ((i + 1) % cols_ == 0) continue;
        if (want_[i + 1].text != wide_tail && t_.shown[i + 1].text != wide_tail) continue;
        if (need_[i] || need_[i + 1]) need_[i] = need_[i + 1] = true;
    }
}

bool frame_painter::draw(bool pen_rows_first, std::size_t limit) {
    int rows = static_cast<int>(want_.size()) / cols_;
    std::vector<char> first(rows);
    reordered_ = false;
    if (pen_rows_first)
        for (int row = 0; row < rows; ++row) reordered_ |= first[row] = pen_draws_row(row);
    for (bool pass : {true, false}) {
        for (int row = 0; row < rows; ++row) {
            if (bool(first[row]) != pass) continue;
            draw_row(row);
            if (out_.size() >= limit) return false;
        }
    }
    return true;
}

void frame_painter::draw_row(int row) {
    for (int col = 0; col < cols_; ++col) {
        if (!needs(row * cols_ + col) || try_erase(row, col)) continue;
        // The second half of a wide character went out with the first.
        if (want_[row * cols_ + col].text == wide_tail) {
            need_[row * cols_ + col] = false;
            continue;
        }
        move_to(row, col, true);
        put(row, col);
    }
}

// A row with cells to send, all of which the current pen writes (or erases).
bool frame_painter::pen_draws_row(int row) const {
    if (!t_.pen_known) return false;
    bool any = false;
    for (int col = 0; col < cols_; ++col) {
        int i = row * cols_ + col;
        if (!needs(i)) continue;
        any = true;
        if (!pen_writes(t_.current_attr, i) && !rules_.erases_to(t_.current, want_[i])) return false;
    }
    return any;
}

namespace {

// The cell as the terminal holds it once its glyph is written in `attr`.
cell as_written(const look_rules& rules, cell wanted, std::uint8_t attr) {
    if (rules.blank(wanted)) return cell{' ', attr};
    return cell{wanted.ch, attr, wanted.text, wanted.mark};
}

}  // namespace

// Whether the current pen shows cell i as wanted: any pen of the right
// background does for a blank, except under the cursor.
bool frame_painter::pen_writes(std::uint8_t attr, int i) const {
    if (!t_.pen_known) return false;
    cell w = want_[i];
    if (i == cursor_) return rules_.pen_of(w.attr) == t_.current;
    return rules_.look_key(as_written(rules_, w, attr)) == want_look_[i];
}

void frame_painter::put(int row, int col) {
    int i = row * cols_ + col;
    cell w = want_[i];
    if (!pen_writes(t_.current_attr, i)) set_pen(w.attr);
    note_save_point();
    rules_.append_glyph(out_, w);
    on_wrap_ = false;
    const bool wide = col + 1 < cols_ && want_[i + 1].text == wide_tail;
    if (wide) {
        t_.shown[i + 1] = as_written(rules_, want_[i + 1], t_.current_attr);
        t_.known[i + 1] = cell_known::exact;
        need_[i + 1] = false;
    }
    const int width = wide ? 2 : 1;
    t_.shown[i] = as_written(rules_, w, t_.current_attr);
    t_.known[i] = cell_known::exact;
    need_[i] = false;
    // After the last column the cursor waits for a wrap (or stands in column
    // 80 of a wider terminal): only an absolute move or CR is safe from there,
    // or another glyph where the wrap cannot scroll.
    t_.col = col + width < cols_ ? col + width : -1;
    t_.wrap_next = t_.col < 0 && can_wrap(row);
    note_save_point();
}

void set_pen(std::string& out, terminal_model& t, const look_rules& rules, std::uint8_t attr) {
    pen p = rules.pen_of(attr);
    out += sgr_between(t.current, t.pen_known, p, rules.options.truecolor);
    t.current = p;
    t.current_attr = attr;
    t.pen_known = true;
}

void frame_painter::set_pen(std::uint8_t attr) { mivo::set_pen(out_, t_, rules_, attr); }

// Cells left of (row, col) already look as wanted, so rewriting the few
// between the cursor and the target is as good as a move, and often shorter.
std::string frame_painter::rewrite(int row, int from, int to, std::size_t limit) const {
    std::string text;
    for (int c = from; c < to; ++c) {
        const int i = row * cols_ + c;
        // One glyph a cell: characters beyond the code page may be wide.
        if (!pen_writes(t_.current_attr, i) || want_[i].text != 0) return {};
        rules_.append_glyph(text, want_[i]);
        if (text.size() >= limit) return {};
    }
    return text;
}

void frame_painter::mark_rewritten(int row, int from, int to) {
    for (int c = from; c < to; ++c) {
        int i = row * cols_ + c;
        t_.shown[i] = as_written(rules_, want_[i], t_.current_attr);
        t_.known[i] = cell_known::exact;
        need_[i] = false;
    }
}

// A wrap is a line feed: it scrolls at the region's bottom, and outside the
// region terminals disagree on it as on the other vertical moves.
bool frame_painter::can_wrap(int row) const {
    return term_cols_ == cols_ && row >= t_.region_top && row < t_.region_bottom &&
           row + 1 < term_rows_;
}

// The shortest way to (row, col): a cursor move, or rewriting what the cells
// on the way already show, along this row, on into the next by the wrap, or
// from the target row's start.
frame_painter::route frame_painter::best_route(int row, int col, bool glyph_next) const {
    route best{cursor_move(t_.row, t_.col, row, col, t_.region_top, t_.region_bottom)};
    auto rewrites = [&](route& r, int on_row, int from, int to) {
        if (from >= to) return true;
        if (r.text.size() >= best.text.size()) return false;
        std::string text = rewrite(on_row, from, to, best.text.size() - r.text.size());
        r.text += text;
        return !text.empty();
    };
    auto consider = [&](route r, bool possible) {
        if (possible && r.text.size() < best.text.size()) best = std::move(r);
    };
    if (t_.row == row && t_.col >= 0 && t_.col < col) {
        route r{{}, row, t_.col, col};
        consider(r, rewrites(r, row, t_.col, col));
    }
    bool into_next = row == t_.row + 1 && (col > 0 || glyph_next);
    if (into_next && (t_.wrap_next || (t_.col >= 0 && can_wrap(t_.row)))) {
        int from = t_.wrap_next ? cols_ : t_.col;
        route r{{}, t_.row, from, cols_, row, 0, col, true};
        consider(r, rewrites(r, t_.row, from, cols_) && rewrites(r, row, 0, col));
    }
    if (col > 0 && t_.row >= 0) {
        route r{cursor_move(t_.row, t_.col, row, 0, t_.region_top, t_.region_bottom), row, 0, col};
        consider(r, rewrites(r, row, 0, col));
    }
    return best;
}

void frame_painter::move_to(int row, int col, bool glyph_next) {
    if (t_.row == row && t_.col == col) return;
    route way;
    // No move forward is shorter than three bytes: a short rewrite needs no search.
    if (t_.row == row && t_.col >= 0 && t_.col < col && col - t_.col <= 2)
        way = route{rewrite(row, t_.col, col, 3), row, t_.col, col};
    if (way.text.empty()) way = best_route(row, col, glyph_next);
    mark_rewritten(way.row1, way.from1, way.to1);
    mark_rewritten(way.row2, way.from2, way.to2);
    out_ += way.text;
    // Carried by the wrap, the cursor stands on the next row only once a
    // glyph is written there: no DECSC before then.
    on_wrap_ = way.by_wrap && col == 0;
    t_.row = row;
    t_.col = col;
    t_.wrap_next = false;
    note_save_point();
}

// The blank run that could be erased from (row, col): cells that look like
// the first, not the cursor cell; it starts where the cursor stands when the
// blanks between it and `col` already look right, rather than rewrite them.
frame_painter::erase_run frame_painter::run_from(int row, int col) const {
    std::uint64_t look = want_look_[row * cols_ + col];
    auto same = [&](int c) {
        int j = row * cols_ + c;
        return j != cursor_ && want_look_[j] == look;
    };
    erase_run run{col, col, col};
    if (t_.row == row && t_.col >= 0 && t_.col < col) {
        int from = col;
        while (from > t_.col && same(from - 1)) --from;
        if (from == t_.col) run.start = from;
    }
    for (run.end = col; run.end < cols_ && same(run.end); ++run.end)
        if (needs(row * cols_ + run.end)) run.last = run.end;
    return run;
}

// A blank run to the end of the row (EL) or a long one (ECH) is erased when
// that is shorter than writing it; erasing needs a pen of the run's
// background, and never covers the cursor cell, which must be exact.
bool frame_painter::try_erase(int row, int& col) {
    int i = row * cols_ + col;
    cell w = want_[i];
    if (i == cursor_ || !rules_.blank(w)) return false;
    bool keep_pen = t_.pen_known && rules_.erases_to(t_.current, w);
    if (!keep_pen && !rules_.erases_to(rules_.pen_of(w.attr), w)) return false;
    pen erase_pen = keep_pen ? t_.current : rules_.pen_of(w.attr);
    bool truecolor = rules_.options.truecolor;

    erase_run run = run_from(row, col);
    bool to_end = run.end == cols_ &&
                  (term_cols_ == cols_ || rules_.erases_to(erase_pen, cell{' ', 0x07}));
    int count = run.last - run.start + 1;
    std::string erase = to_end ? "\x1b[K" : csi_count(count, 'X');
    std::size_t cost = erase.size();
    if (!keep_pen) cost += sgr_between(t_.current, t_.pen_known, erase_pen, truecolor).size();
    // The next cell to send in this row is then reached from the run's start.
    for (int c = run.last + 1; !to_end && c < cols_; ++c) {
        if (!needs(row * cols_ + c)) continue;
        cost += csi_count(count, 'C').size();
        break;
    }
    std::size_t plain = static_cast<std::size_t>(count);
    if (!pen_writes(t_.current_attr, i))
        plain += sgr_between(t_.current, t_.pen_known, rules_.pen_of(w.attr), truecolor).size();
    if (cost >= plain) return false;

    move_to(row, run.start);
    if (!keep_pen) set_pen(w.attr);
    out_ += erase;
    int stop = to_end ? cols_ : run.last + 1;
    for (int c = run.start; c < stop; ++c) {
        t_.shown[row * cols_ + c] = cell{' ', t_.current_attr};
        t_.known[row * cols_ + c] = cell_known::blank_only;
        need_[row * cols_ + c] = false;
    }
    col = stop - 1;
    return true;
}

// Where the output stands on the cursor cell, a DECSC there would let the
// frame end with a two-byte DECRC.
void frame_painter::note_save_point() {
    if (!rules_.options.save_restore_cursor || !t_.pen_known || on_wrap_) return;
    if (t_.row != target_row_ || t_.col != target_col_) return;
    // Terminals differ on whether DECRC to the last column keeps a pending wrap.
    if (target_col_ + 1 >= term_cols_) return;
    saves_.push_back(save_point{out_.size(), t_.current, t_.current_attr});
}

// DECRC also brings back the pen saved with the position: the pen of the
// cursor cell is the likeliest to be wanted first in the next frame.
void frame_painter::place_cursor() {
    if (cursor_ < 0 || (t_.row == target_row_ && t_.col == target_col_)) return;
    std::size_t move =
        cursor_move(t_.row, t_.col, target_row_, target_col_, t_.region_top, t_.region_bottom).size();
    if (t_.row == target_row_ && t_.col >= 0 && t_.col < target_col_) {
        std::string text = rewrite(target_row_, t_.col, target_col_, move);
        if (!text.empty()) move = text.size();
    }
    if (saves_.empty()) {
        move_to(target_row_, target_col_);
        return;
    }
    pen cursor_pen = rules_.pen_of(want_[cursor_].attr);
    save_point chosen = saves_.back();
    for (const save_point& s : saves_)
        if (s.p == cursor_pen) chosen = s;
    // What ending in the saved pen rather than the current one saves the next
    // frame, if it starts at the cursor cell's pen.
    bool truecolor = rules_.options.truecolor;
    std::size_t later = sgr_between(t_.current, t_.pen_known, cursor_pen, truecolor).size();
    std::size_t later_saved = sgr_between(chosen.p, true, cursor_pen, truecolor).size();
    if (move + later <= 4 + later_saved) {
        move_to(target_row_, target_col_);
        return;
    }
    out_.insert(chosen.offset, "\x1b" "7");
    out_ += "\x1b" "8";
    t_.current = chosen.p;
    t_.current_attr = chosen.attr;
    t_.row = target_row_;
    t_.col = target_col_;
    t_.wrap_next = false;
}

}  // namespace mivo
