/*
 * Turns keystrokes into changes of a calculation that the caller owns, and shows the new value at
 * once. A key is upper-cased, then offered to help, backspace, the window positions and last to
 * value_key. Digits build calc_entry, which is converted into the operand that calc_index selects;
 * an operator moves on to the second operand, and carry_out combines the two. Showing a value out
 * of range resets the calculation, so code that runs after show_operand must not rely on the
 * earlier state.
 */
#include "screen/calculator.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/console.h"
#include "core/keyboard.h"
#include "screen/calculator_window.h"
#include "screen/frames.h"
#include "core/video.h"

namespace mivo {

namespace {

constexpr int calc_height = 14, calc_width = 38;
constexpr int home_top = 4, home_left = 21;   // where the window starts out
constexpr int right_edge_left = 79 - calc_width + 1;

// ---- numbers ----

// Truncation toward zero to 32 bits; values beyond the range (which the
// range check keeps out) saturate instead of being undefined.
std::int32_t to_int32(double value) {
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Reads the pattern as two's complement: 0xFFFFFFFF becomes -1.
std::int32_t from_bits(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// Hexadecimal and binary entries are 32-bit patterns; a longer one counts as
// the largest positive value.
double convert_entry(const std::string& entry, int mode) {
    // atof stops at the first character that does not fit, so 1.2.3 counts as 1.2, and an empty
    // entry gives 0.
    if (mode == entry_decimal) return std::atof(entry.c_str());
    if (entry.empty()) return 0.0;
    const unsigned long long n = std::strtoull(entry.c_str(), nullptr, mode == entry_hex ? 16 : 2);
    if (n > 0xFFFFFFFFull) return 2147483647.0;
    return from_bits(static_cast<std::uint32_t>(n));
}

bool valid_digit(int key, int mode) {
    switch (mode) {
    case entry_decimal: return (key >= '0' && key <= '9') || key == '.';
    case entry_hex: return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
    default: return key == '0' || key == '1';
    }
}

// Hexadecimal and binary take one digit more than the 8 or 32 a pattern fills, so a number too
// long for 32 bits can reach the saturation in convert_entry. In decimal the point counts as one
// of the ten.
std::size_t entry_limit(int mode) {
    return mode == entry_decimal ? 10 : mode == entry_hex ? 9 : 33;
}

bool is_operator(int key) {
    switch (key) {
    case '%': case '*': case '+': case '-': case '/': case 'N': case 'O': case 'X': return true;
    default: return false;
    }
}

// The pending operation on the two operands; nothing when there is none or
// it is refused (division and remainder by small or negative operands).
std::optional<double> carry_out(const calculator_state& calc) {
    const double a = calc.calc_operands[0], b = calc.calc_operands[1];
    // Both operands are tested, not just the divisor, so 0 / 5 is refused as well.
    const bool divisible = a > calc_smallest_divisor && b > calc_smallest_divisor;
    const auto bits_a = static_cast<std::uint32_t>(to_int32(a));
    const auto bits_b = static_cast<std::uint32_t>(to_int32(b));
    switch (calc.pending_op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/':
        if (!divisible) return std::nullopt;
        return a / b;
    case '%':
        // A divisor such as 0.5 passes the first test yet truncates to 0, and an integer remainder
        // by zero is undefined. 7.9 % 2.5 is worked out as 7 % 2, giving 1.
        if (!divisible || to_int32(b) == 0) return std::nullopt;
        return to_int32(a) % to_int32(b);
    case 'N': return from_bits(bits_a & bits_b);
    case 'O': return from_bits(bits_a | bits_b);
    case 'X': return from_bits(bits_a ^ bits_b);
    default: return std::nullopt;
    }
}

// ---- the window ----

void show_operand(calculator_window& w, int k) { show_calc_value(w, w.calc.calc_operands[k]); }

// draw_calculator saves the screen beneath, so an open window has to be restored before this is
// called again.
void open_window(calculator_window& w) {
    draw_calculator(w);
    show_operand(w, w.calc.calc_index);
    show_entry_mode(w);
}

void place_window(calculator_window& w, int top, int left) {
    popup_frame& f = w.frames[frame_calc];
    f.top = top;
    f.left = left;
    f.bottom = top + calc_height - 1;
    f.right = left + calc_width - 1;
}

void move_window(calculator_window& w, int top, int left) {
    restore_screen(w.con, w.frames, frame_calc);
    place_window(w, top, left);
    open_window(w);
}

// A window left low on a taller screen is lifted onto a shorter one.
void keep_window_on_screen(calculator_window& w) {
    const popup_frame& f = w.frames[frame_calc];
    const int lowest = w.con.geometry.calc_lowest_row();
    if (f.bottom > lowest) place_window(w, lowest - calc_height + 1, f.left);
}

// A window position key: true when `key` is one.
bool position_key(calculator_window& w, int key) {
    const popup_frame& f = w.frames[frame_calc];
    const int low_top = w.con.geometry.calc_bottom_top_row();
    int top = f.top, left = f.left;
    switch (key) {
    case key::home: move_window(w, 0, 0); return true;
    case key::pgup: move_window(w, 0, right_edge_left); return true;
    case key::end: move_window(w, low_top, 0); return true;
    case key::pgdn: move_window(w, low_top, right_edge_left); return true;
    case ' ': move_window(w, home_top, home_left); return true;
    case key::left: --left; break;
    case key::right: ++left; break;
    case key::up: --top; break;
    case key::down: ++top; break;
    default: return false;
    }
    // An arrow key that would push the window off the screen changes nothing but still counts as
    // handled, so it never reaches value_key.
    const bool fits = top >= 0 && top + calc_height - 1 <= w.con.geometry.calc_lowest_row() &&
                      left >= 0 && left + calc_width - 1 <= 79;
    if (fits) move_window(w, top, left);
    return true;
}

// The help page borrows the calculator's frame, so the calculator is taken off first and the
// screen saved again for the page. The key that ends the page is dropped: Esc here closes the help
// and not the calculator.
void show_help_page(calculator_window& w) {
    restore_screen(w.con, w.frames, frame_calc);
    save_screen(w.con, w.frames, frame_calc);
    draw_calculator_help(w);
    get_key(w.con);
    restore_screen(w.con, w.frames, frame_calc);
    open_window(w);
}

// ---- the keys ----

void take_result(calculator_window& w) {
    // The result becomes the first operand and the entry is emptied, so the next digit starts a
    // new number. calc_index is left to the callers: '=' sets it to 0, a chained operator keeps it
    // at 1.
    calculator_state& calc = w.calc;
    calc.calc_operands = {calc.calc_result, 0.0};
    calc.calc_entry.clear();
    calc.pending_op = 0;
    show_operand(w, 0);
}

// Carries out the pending operation; false when there is none or it is refused.
bool finish_operation(calculator_window& w) {
    const std::optional<double> result = carry_out(w.calc);
    if (!result) return false;
    w.calc.calc_result = *result;
    take_result(w);
    return true;
}

void unary_key(calculator_window& w, int key) {
    calculator_state& calc = w.calc;
    // Works on the first operand even while the second is being typed, and drops its fraction: 2.7
    // negated gives -2.
    const std::int32_t n = to_int32(calc.calc_operands[0]);
    const auto bits = static_cast<std::uint32_t>(n);
    std::int32_t result;
    // The left shift works on unsigned bits, where losing the top bit is well defined; the right
    // shift works on the signed value and keeps the sign, -8 giving -4. G negates in decimal, 5 to
    // -5, and flips the bits in the other modes, 5 to -6.
    if (key == '<')
        result = from_bits(bits << 1);
    else if (key == '>')
        result = n >> 1;
    else if (calc.entry_mode == entry_decimal)
        result = from_bits(0u - bits);
    else
        result = from_bits(~bits);
    calc.calc_operands[0] = result;
    show_operand(w, 0);
}

// The first operator is only remembered. A later one carries out the waiting operation and takes
// its place: in 2 + 3 * the sum 5 becomes the first operand and * waits. If the waiting operation
// is refused, the new key is ignored.
void operator_key(calculator_window& w, int key) {
    calculator_state& calc = w.calc;
    if (calc.calc_index == 0) {
        calc.pending_op = key;
        calc.calc_entry.clear();
        show_operand(w, 0);
        calc.calc_index = 1;
        return;
    }
    if (!finish_operation(w)) return;
    // A result out of range has reset the calculation: nothing stays pending.
    if (calc.calc_index == 1) calc.pending_op = key;
}

void digit_key(calculator_window& w, int key) {
    calculator_state& calc = w.calc;
    if (!valid_digit(key, calc.entry_mode) || calc.calc_entry.size() >= entry_limit(calc.entry_mode))
        return;
    calc.calc_entry += static_cast<char>(key);
    // The whole text is converted again, since a new digit changes the weight of those before it:
    // in hexadecimal a second F turns 15 into 255.
    calc.calc_operands[calc.calc_index] = convert_entry(calc.calc_entry, calc.entry_mode);
    show_operand(w, calc.calc_index);
}

void backspace_key(calculator_window& w) {
    calculator_state& calc = w.calc;
    // A result from finish_operation has no entry text, so backspace cannot alter it. Deleting the
    // last digit leaves an empty entry, which counts as 0.
    if (calc.calc_entry.empty()) return;
    calc.calc_entry.pop_back();
    calc.calc_operands[calc.calc_index] = convert_entry(calc.calc_entry, calc.entry_mode);
    show_operand(w, calc.calc_index);
}

void clear_key(calculator_window& w) {
    calculator_state& calc = w.calc;
    calc.calc_operands = {0.0, 0.0};
    calc.calc_index = 0;
    calc.calc_entry.clear();
    calc.pending_op = 0;
    show_operand(w, 0);
}

// The keys after the window's own, in the order they are tested.
void value_key(calculator_window& w, int key) {
    calculator_state& calc = w.calc;
    if (key == key::f2) {
        clear_key(w);
    } else if (key == '<' || key == '>' || key == 'G') {
        unary_key(w, key);
    } else if (key == 'M') {
        calc.entry_mode = (calc.entry_mode + 1) % 3;
        // The typed digits belong to the old base and are dropped. The operand keeps its value
        // until the next digit starts a new number in its place.
        calc.calc_entry.clear();
        show_entry_mode(w);
    } else if (key == '=' || key == key::enter) {
        calc.calc_index = 0;
        finish_operation(w);
    } else if (is_operator(key)) {
        operator_key(w, key);
    } else {
        digit_key(w, key);
    }
}

void calculator_key(calculator_window& w, int key) {
    if (key == key::f1)
        show_help_page(w);
    else if (key == key::backspace)
        backspace_key(w);
    else if (!position_key(w, key))
        value_key(w, key);
}

}  // namespace

void run_calculator(console& con, frame_set& frames, calculator_state& calc) {
    calculator_window w{con, frames, calc};
    // The corners are corrected before open_window saves the screen under them.
    keep_window_on_screen(w);
    hide_cursor(w.con);
    open_window(w);
    for (;;) {
        int key = get_key(w.con);
        // The key tests further on know capital letters only: f has to arrive as the digit F, x as
        // the operator X.
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == key::esc) break;
        calculator_key(w, key);
    }
    restore_screen(w.con, w.frames, frame_calc);
}

}  // namespace mivo
