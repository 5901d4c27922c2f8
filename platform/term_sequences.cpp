// Control sequences priced and built: cursor moves and SGR pen changes.
//
// Escape sequences built here (CSI is ESC [):
//   CSI r ; c H          CUP, cursor to row r, column c (1-based; CSI H: home)
//   CSI n A / B / C / D  CUU / CUD / CUF / CUB, cursor up / down / right / left
//   CSI n G / CSI n d    CHA / VPA, cursor to column n / row n of the same column
//   CR, CR LF, BS        column 0; column 0 of the next row; one cell left
//   CSI p ; ... m        SGR: 0 reset, 1 bold, 4 underline, 7 reverse, 22 / 24 /
//                        27 their ends, 30-37 / 90-97 and 40-47 / 100-107
//                        colours, 39 / 49 default colours, 38;2;r;g;b and
//                        48;2;r;g;b 24-bit colours
#include <string>

#include "platform/term_frame.h"

namespace mivo {

namespace {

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

// What `to` adds to a pen that has `from`'s renditions and colours.
void append_additions(std::string& params, const pen& from, const pen& to, bool truecolor) {
    if (to.bold && !from.bold) append_param(params, 1);
    if (to.underline && !from.underline) append_param(params, 4);
    if (to.reverse && !from.reverse) append_param(params, 7);
    if (to.fg >= 0 && to.fg != from.fg) append_colour(params, to.fg, false, truecolor);
    if (to.bg >= 0 && to.bg != from.bg) append_colour(params, to.bg, true, truecolor);
}

std::string sgr(const std::string& params) { return "\x1b[" + params + 'm'; }

// A short control sequence, built without the heap: cursor moves are priced
// by the dozen for every frame.
class seq {
public:
    seq& operator<<(char c) {
        if (size_ < sizeof text_) text_[size_++] = c;
        return *this;
    }
    seq& operator<<(const seq& s) {
        for (std::size_t i = 0; i < s.size_; ++i) *this << s.text_[i];
        return *this;
    }
    seq& number(int n) {
        char digits[12];
        int count = 0;
        do digits[count++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
        while (count > 0) *this << digits[--count];
        return *this;
    }
    std::size_t size() const { return size_; }
    std::string str() const { return std::string(text_, size_); }

private:
    char text_[40];
    std::size_t size_ = 0;
};

// CSI n <final>, a count of 1 left out.
seq count_seq(int n, char final_byte) {
    seq s;
    s << '\x1b' << '[';
    if (n != 1) s.number(n);
    return s << final_byte;
}

// CSI n <final> with n counted from 1; 1 itself left out.
seq absolute_seq(int index, char final_byte) {
    seq s;
    s << '\x1b' << '[';
    if (index > 0) s.number(index + 1);
    return s << final_byte;
}

seq cup(int row, int col) {
    seq s;
    s << '\x1b' << '[';
    if (row != 0 || col != 0) s.number(row + 1);
    if (col != 0) s << ';', s.number(col + 1);
    return s << 'H';
}

seq horizontal_move(int from, int to) {
    seq best;
    if (to > from) best = count_seq(to - from, 'C');
    else if (from - to <= 3) for (int i = from; i > to; --i) best << '\b';
    else best = count_seq(from - to, 'D');
    seq absolute = absolute_seq(to, 'G');
    return absolute.size() < best.size() ? absolute : best;
}

seq vertical_move(int rows) {
    if (rows > 0) return count_seq(rows, 'B');
    if (rows < 0) return count_seq(-rows, 'A');
    return {};
}

// CUU, CUD and line feeds are used only inside the scrolling region: at its
// margins they stop (or scroll), and outside it terminals disagree (some
// stop at the margin anyway, some let the cursor run through it).
bool vertical_ok(int from, int to, int top, int bottom) {
    if (from == to) return true;
    return top >= 0 && from >= top && from <= bottom && to >= top && to <= bottom;
}

}  // namespace

std::string csi_count(int n, char final_byte) { return count_seq(n, final_byte).str(); }

// A bare LF is never used: with output processing on it would also return
// the carriage, so a line feed is always sent as CR LF.
std::string cursor_move(int from_row, int from_col, int row, int col, int top, int bottom) {
    seq best = cup(row, col);
    auto consider = [&best](const seq& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    if (from_row < 0) return best.str();
    seq from_margin;
    if (col > 0) from_margin = count_seq(col, 'C');
    if (vertical_ok(from_row, row, top, bottom)) {
        int down = row - from_row;
        seq vertical = vertical_move(down);
        if (from_col >= 0) consider(seq(vertical) << horizontal_move(from_col, col));
        consider(seq() << '\r' << vertical << from_margin);
        consider(seq(vertical) << absolute_seq(col, 'G'));
        if (down > 0 && down <= 3) {
            seq lines;
            for (int i = 0; i < down; ++i) lines << '\r' << '\n';
            consider(lines << from_margin);
        }
    }
    if (from_col >= 0 && row != from_row)
        consider(absolute_seq(row, 'd') << horizontal_move(from_col, col));
    return best.str();
}

std::string sgr_between(const pen& from, bool known, const pen& to, bool truecolor) {
    if (known && from == to) return {};
    std::string reset;
    append_additions(reset, pen{}, to, truecolor);
    std::string best = sgr(reset.empty() ? reset : "0;" + reset);
    if (!known) return best;
    std::string changes;
    if (from.bold && !to.bold) append_param(changes, 22);
    if (from.underline && !to.underline) append_param(changes, 24);
    if (from.reverse && !to.reverse) append_param(changes, 27);
    if (from.fg >= 0 && to.fg < 0) append_param(changes, 39);
    if (from.bg >= 0 && to.bg < 0) append_param(changes, 49);
    append_additions(changes, from, to, truecolor);
    std::string step = sgr(changes);
    return step.size() <= best.size() ? step : best;
}

}  // namespace mivo
