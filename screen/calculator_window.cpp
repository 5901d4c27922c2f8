/*
 * Draws the calculator's window and turns one double into its three value rows. draw_calculator
 * saves the screen and lays out the fixed parts; show_calc_value and show_entry_mode then fill in
 * what changes and can be called repeatedly while the window is open. Positions count from the
 * inside of the frame, with the borders on rows -1 and 12. An out-of-range value also resets the
 * calculation shared with the key handling, so showing a value is more than drawing.
 */
#include "screen/calculator_window.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/console.h"
#include "screen/frames.h"

namespace mivo {

namespace {

// Inside columns of the value rows: texts end in the last one, blanks fill
// from the first one up to the text.
constexpr int value_first_col = 2;
// Columns 2 to 33 are 32 cells, just enough for a 32-bit number in binary.
constexpr int value_last_col = 33;
constexpr int marker_col = 34;
constexpr int binary_row = 1, hex_row = 2, decimal_row = 3;

struct calc_label {
    int row, col;
    const char* text;
    bool key;  // a key of the keypad (attr_select) or a hint (attr_popup)
};

constexpr calc_label calc_labels[] = {
    {5, 2, "C", true},   {5, 4, "D", true},     {5, 6, "E", true},    {5, 8, "F", true},
    {5, 12, "+", true},  {5, 14, "-", true},    {5, 16, "*", true},   {5, 18, "/", true},
    {5, 20, "%", true},  {5, 22, ".", true},    {5, 24, "M", false},  {5, 26, "Entry Mode", false},
    {7, 2, "8", true},   {7, 4, "9", true},     {7, 6, "A", true},    {7, 8, "B", true},
    {7, 12, "aNd", true}, {7, 17, "Or", true},  {7, 22, " ", true},   {7, 24, "F1", false},
    {7, 28, "Help", false},
    {8, 22, "=", true},
    {9, 2, "4", true},   {9, 4, "5", true},     {9, 6, "6", true},    {9, 8, "7", true},
    {9, 12, "Xor", true}, {9, 17, "neG", true}, {9, 22, " ", true},   {9, 24, "F2", false},
    {9, 28, "Clear", false},
    {11, 2, "0", true},  {11, 4, "1", true},    {11, 6, "2", true},   {11, 8, "3", true},
    {11, 12, " < ", true}, {11, 17, " > ", true}, {11, 24, "ESC", false}, {11, 28, "Exit", false},
};

// These twelve lines fill rows 0 to 11. The prompt to return stands on row 12, so a further line
// would collide with it.
constexpr const char* calc_help_lines[] = {
    "Arrow Keys Move Calc. Window",
    "N - Logical AND operation",
    "O - Logical OR operation",
    "X - Logical Exclusive OR",
    "G - Values Compliment ",
    "> - Shift Right One Position",
    "< - Shift Left one Position",
    "% - Modulo Division",
    "M - Toggle Entry Mode",
    "F1 - This Screen",
    "F2 - Clears Calculator",
    "BS - Backspaces one position",
};

void put_inside(calculator_window& w, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    frame_put_char(w.con, w.frames, frame_calc, row, col, ch, attr);
}

void put_text_inside(calculator_window& w, int row, int col, const char* text, std::uint8_t attr) {
    frame_put_text(w.con, w.frames, frame_calc, row, col, text, attr);
}

void show_value_text(calculator_window& w, int row, const std::string& text, std::uint8_t attr) {
    // Aligned to the right: for 101 the text starts in column 31. The blanks before it wipe out a
    // longer value shown earlier.
    const int first = value_last_col + 1 - static_cast<int>(text.size());
    for (int col = value_first_col; col < first; ++col) put_inside(w, row, col, ' ', attr);
    for (std::size_t n = 0; n < text.size(); ++n)
        put_inside(w, row, first + static_cast<int>(n), static_cast<std::uint8_t>(text[n]), attr);
}

void show_value_rows(calculator_window& w, const std::string& binary, const std::string& hex,
                     const std::string& decimal) {
    show_value_text(w, binary_row, binary, w.con.attr_calc_value);
    show_value_text(w, hex_row, hex, w.con.attr_calc_hex);
    show_value_text(w, decimal_row, decimal, w.con.attr_calc_value);
}

std::string in_base(std::uint32_t n, unsigned base) {
    std::string digits;
    // Remainders come lowest digit first, so each goes in front: 10 in base 2 grows as 0, 10, 010,
    // 1010. Testing at the end lets 0 give one digit.
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[n % base]);
        n /= base;
    } while (n != 0);
    return digits;
}

// Leaves the value rows alone, so the overflow text stays visible until the next value is shown.
void reset_after_overflow(calculator_state& calc) {
    calc.calc_operands = {0.0, 0.0};
    calc.calc_entry.clear();
    calc.calc_index = 0;
    calc.pending_op = 0;
}

}  // namespace

void draw_calculator(calculator_window& w) {
    const console& con = w.con;
    // Saved before the first character is drawn; otherwise the restore would bring back parts of
    // the window.
    save_screen(w.con, w.frames, frame_calc);
    put_text_inside(w, -1, 5, "[ Bin/Hex/Dec Calculator ]", con.attr_status);
    put_inside(w, binary_row, 0, 'B', con.attr_label);
    put_inside(w, hex_row, 0, 'H', con.attr_label);
    put_inside(w, decimal_row, 0, 'D', con.attr_label);
    for (const calc_label& label : calc_labels)
        put_text_inside(w, label.row, label.col, label.text,
                        label.key ? con.attr_select : con.attr_popup);
}

// Saves nothing itself: the caller has to save the screen first.
void draw_calculator_help(calculator_window& w) {
    const console& con = w.con;
    put_text_inside(w, -1, 4, "[  Mivo Calculator Help   ]", con.attr_status);
    int row = 0;
    for (const char* line : calc_help_lines) put_text_inside(w, row++, 3, line, con.attr_status);
    put_text_inside(w, 12, 5, "[ Press a Key to Return ]", con.attr_accent);
}

bool show_calc_value(calculator_window& w, double value) {
    // The limits themselves are still shown: 2147483647 passes, 2147483647.5 does not. Within them
    // the decimal text has at most 18 characters.
    if (value < -calc_limit || value > calc_limit) {
        const std::string overflow = "...OverFlow...";
        show_value_rows(w, overflow, overflow, overflow);
        reset_after_overflow(w.calc);
        return false;
    }
    char decimal[64];
    std::snprintf(decimal, sizeof decimal, "%f", value);
    // The whole-number part of the text as shown, so that the three rows agree
    // even where %f rounds up.
    const auto whole = static_cast<std::int64_t>(std::strtoll(decimal, nullptr, 10));
    // Keeps the low 32 bits, the two's complement pattern: -5 gives FFFFFFFB. Only the decimal row
    // has the fraction, so 2.75 appears as 10, 2 and 2.750000.
    const auto bits = static_cast<std::uint32_t>(whole);
    show_value_rows(w, in_base(bits, 2), in_base(bits, 16), decimal);
    return true;
}

void show_entry_mode(calculator_window& w) {
    const std::uint8_t attr = w.con.attr_accent;
    // The mode shown before is not known here, so the marker is wiped from all three rows first.
    for (int row : {binary_row, hex_row, decimal_row}) put_inside(w, row, marker_col, ' ', attr);
    const int row = w.calc.entry_mode == entry_hex      ? hex_row
                    : w.calc.entry_mode == entry_binary ? binary_row
                                                        : decimal_row;
    // Code 17 is the left-pointing triangle of code page 437, aimed at the value beside it.
    put_inside(w, row, marker_col, 17, attr);
}

}  // namespace mivo
