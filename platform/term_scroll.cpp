// The renderer's scrolling: finding the band of rows that moved (or that is
// cheaper to draw from blank), and moving it in the terminal.
//
// Escape sequences used here (CSI is ESC [):
//   CSI t ; b r          DECSTBM, scrolling region rows t..b; CSI r: all rows.
//                        The region is kept between frames and reset on leaving.
//   ESC D / ESC M        IND / RI: a line down / up, scrolling the region at its
//                        bottom / top margin
//   CSI n M / CSI n L    DL / IL, delete / insert n rows at the cursor's row
#include <algorithm>
#include <cstdlib>

#include "platform/term_output.h"

namespace mivo {

namespace {

constexpr std::uint8_t plain_attr = 0x07;

std::uint64_t row_hash(const look_rules& rules, const cell* row, int cols) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (int c = 0; c < cols; ++c) h = (h ^ rules.look_key(row[c])) * 1099511628211ull;
    return h;
}

std::string region_sequence(int top, int bottom, int term_rows) {
    if (top == 0 && bottom == term_rows - 1) return "\x1b[r";
    std::string s = "\x1b[";
    if (top > 0) s += std::to_string(top + 1);  // an empty first parameter is row 1
    return s + ';' + std::to_string(bottom + 1) + 'r';
}

std::string repeated(std::string_view text, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += text;
    return s;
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
    int rows = static_cast<int>(want.size()) / cols_;
    std::vector<std::uint64_t> now(rows), before(rows);
    std::vector<char> unknown(rows);
    int changed = 0;
    for (int r = 0; r < rows; ++r) {
        now[r] = row_hash(rules_, &want[r * cols_], cols_);
        before[r] = row_hash(rules_, &term_.shown[r * cols_], cols_);
        auto known = term_.known.begin() + r * cols_;
        unknown[r] = std::find(known, known + cols_, cell_known::unknown) != known + cols_;
        changed += unknown[r] || now[r] != before[r];
    }
    if (changed < 2) return false;
    auto matches = [&](int r, int old_r) { return !unknown[old_r] && now[r] == before[old_r]; };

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

// Rows that are all new (a page turned) may be cheaper to draw from blank
// than over what they show: a DL of the whole band blanks them in a few bytes
// where erasing paints the background. Each row is worth the cells that
// change less those that a blank row would need; the band is the run of rows
// worth the most (a maximum-sum run), when that is more than the DL costs.
bool screen_renderer::blank_plan_for(const std::vector<cell>& want, scroll_plan& plan) const {
    if (rules_.colour() && !options_.erase_fills_background) return false;
    int rows = static_cast<int>(want.size()) / cols_;
    int best = 8, run_start = 0, run_sum = 0;
    bool found = false;
    for (int r = 0; r < rows; ++r) {
        std::uint64_t fill = rules_.look_key(cell{' ', want[r * cols_].attr});
        int worth = 0;
        for (int c = r * cols_; c < (r + 1) * cols_; ++c) {
            bool changes = term_.known[c] == cell_known::unknown ||
                           rules_.look_key(term_.shown[c]) != rules_.look_key(want[c]);
            worth += int(changes) - int(rules_.look_key(want[c]) != fill);
        }
        if (run_sum <= 0) {
            run_start = r;
            run_sum = 0;
        }
        run_sum += worth;
        if (run_sum > best && r > run_start) {
            best = run_sum;
            plan = scroll_plan{run_start, r, r - run_start + 1};
            found = true;
        }
    }
    return found;
}

// The band found, and the band one row longer at either end (a row that no
// shift helps, such as the cursor's highlighted line, may as well scroll with
// it), each in the scrolling region the terminal has if that one serves, in
// just its band, or in a region from the top row, which later frames are
// likelier to share.
std::vector<screen_renderer::scroll_plan> screen_renderer::scroll_candidates(
    const std::vector<cell>& want) const {
    std::vector<scroll_plan> plans, bands;
    int rows = static_cast<int>(want.size()) / cols_;
    scroll_plan found;
    if (scroll_plan_for(want, found)) {
        bands.push_back(found);
        if (found.bottom + 1 < rows) bands.push_back({found.top, found.bottom + 1, found.shift});
        if (found.top > 0) bands.push_back({found.top - 1, found.bottom, found.shift});
    }
    scroll_plan blank;
    if (blank_plan_for(want, blank)) bands.push_back(blank);
    for (scroll_plan band : bands) {
        std::vector<int> tops{band.top, 0};
        if (term_.region_bottom == band.bottom && term_.region_top >= 0 &&
            term_.region_top <= band.top)
            tops.push_back(term_.region_top);
        for (int top : tops) {
            band.region_top = top;
            if (std::find(plans.begin(), plans.end(), band) == plans.end()) plans.push_back(band);
        }
    }
    return plans;
}

// The scrolling region is kept for the next frames, which mostly scroll the
// same band. The band moves by line feeds at the region's bottom margin (IND)
// or reverse ones at its top (RI) when it is the whole region, else (or when
// shorter) by DL / IL at the band's top row. The terminal fills the rows it
// brings in with the current background, so the pen is set first: to 0x07
// when the rows are wider than the screen (their tail stays a plain blank),
// else to the first cell that will be painted there.
void screen_renderer::scroll(std::string& out, terminal_model& t, const scroll_plan& plan,
                             const std::vector<cell>& want) const {
    int k = std::abs(plan.shift);
    bool up = plan.shift > 0;
    int exposed = up ? plan.bottom - k + 1 : plan.top;
    set_pen(out, t, rules_, term_cols_ > cols_ ? plain_attr : want[exposed * cols_].attr);
    if (t.region_top != plan.region_top || t.region_bottom != plan.bottom) {
        out += region_sequence(plan.region_top, plan.bottom, term_rows_);
        t.region_top = plan.region_top;
        t.region_bottom = plan.bottom;
        t.row = t.col = -1;  // setting the region homes the cursor on most terminals
        t.wrap_next = false;
    }
    int col = std::max(t.col, 0);
    auto move = [&](int row) {
        return cursor_move(t.row, t.col, row, col, t.region_top, t.region_bottom);
    };
    std::string at_top = move(plan.top) + csi_count(k, up ? 'M' : 'L');
    std::string at_margin = up ? move(plan.bottom) + repeated("\x1b" "D", k)
                               : move(plan.top) + repeated("\x1b" "M", k);
    if (plan.region_top == plan.top && at_margin.size() <= at_top.size()) {
        out += at_margin;
        t.row = up ? plan.bottom : plan.top;
        t.col = col;
    } else {
        out += at_top;
        t.row = plan.top;
        t.col = -1;  // some terminals return the carriage after IL and DL
    }
    t.wrap_next = false;

    auto row_at = [&](int r) { return std::size_t(r) * cols_; };
    auto copy_row = [&](int to, int from) {
        std::copy_n(t.shown.begin() + row_at(from), cols_, t.shown.begin() + row_at(to));
        std::copy_n(t.known.begin() + row_at(from), cols_, t.known.begin() + row_at(to));
    };
    if (up) {
        for (int r = plan.top; r + k <= plan.bottom; ++r) copy_row(r, r + k);
    } else {
        for (int r = plan.bottom; r - k >= plan.top; --r) copy_row(r, r - k);
    }
    bool filled = rules_.colour() ? options_.erase_fills_background
                                  : !t.current.reverse && !t.current.underline;
    std::fill_n(t.shown.begin() + row_at(exposed), k * cols_, cell{' ', t.current_attr});
    std::fill_n(t.known.begin() + row_at(exposed), k * cols_,
                filled ? cell_known::blank_only : cell_known::unknown);
}

}  // namespace mivo
