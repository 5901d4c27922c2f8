/*
 * Stands in for a terminal by playing a script from memory. The push_ methods queue steps;
 * read_key() takes keys from the front, and wait_for_input() carries out one other step per call,
 * such as a clock tick, a resize or a mouse report. The screen is a row-by-row vector of cells
 * whose width is screen_cols_. Written text goes to that screen between taking and releasing it,
 * otherwise to stdout_. Shell commands and clipboard texts are only recorded.
 */
#include "platform/headless_machine.h"

#include <utility>

#include <utf8proc.h>

#include <algorithm>
#include <vector>

#include "platform/term_input.h"
#include "platform/term_output.h"

namespace mivo {

// A height below min_rows stays in display_rows_, while the screen itself gets pc_rows. video_ is
// sized from screen_rows_, which therefore has to be declared before it.
headless_machine::headless_machine(int rows, int mode, std::uint64_t memory)
    : mode_(mode), display_rows_(rows), screen_rows_(rows < min_rows ? pc_rows : rows),
      memory_(memory), video_(static_cast<std::size_t>(screen_rows_) * pc_cols) {}

void headless_machine::push_key(std::uint16_t key_word) {
    script_.push_back({step::kind::key, key_word});
}

void headless_machine::push_typed(std::uint8_t ch) {
    script_.push_back({step::kind::typed, ch, {}, cp437_to_unicode(ch)});
}

void headless_machine::push_typed_unicode(char32_t unicode) {
    const int ch = unicode_to_cp437(unicode);
    // A character without a CP437 byte is queued with byte 0 and keeps its Unicode value.
    script_.push_back({step::kind::typed, ch > 0 && ch <= 0xFF ? ch : 0, {}, unicode});
}

namespace {

// The character of a valid UTF-8 sequence at text[i] (its length in `size`), or 0.
char32_t utf8_at(std::string_view text, std::size_t i, int& size) {
    utf8proc_int32_t code = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                    static_cast<utf8proc_ssize_t>(text.size() - i), &code);
    // Errors are negative and ASCII has length 1; both give 0, and the caller then takes the byte
    // by itself.
    if (n <= 1) return 0;
    size = static_cast<int>(n);
    return static_cast<char32_t>(code);
}

}  // namespace

void headless_machine::push_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        int size = 0;
        if (c < 0x20) {
            push_key(c);
        } else if (const char32_t code = c >= 0x80 ? utf8_at(text, i, size) : 0) {
            push_typed_unicode(code);
            // The loop adds the last step: a 3-byte sequence moves i by 2 here and by 1 there.
            i += size - 1;
        } else {
            // Reached by ASCII and by bytes that start no valid UTF-8 sequence, which count as
            // CP437 characters.
            push_typed(c);
        }
    }
}

void headless_machine::push_input(key_input in) {
    // The kind sits above the 16-bit key word, and read_key() splits them again: kind 2 with key
    // word 0x1C0D is stored as 0x21C0D.
    script_.push_back({step::kind::input, static_cast<int>(in.type) << 16 | in.key_word, {}, in.unicode});
}

void headless_machine::push_terminal_bytes(std::string_view bytes) {
    // A decoder for this call alone: a sequence split over two calls is not joined. What is still
    // pending at the end is settled before the events are queued.
    key_decoder decoder;
    std::vector<input_event> events;
    decoder.feed(bytes, events);
    if (decoder.pending()) decoder.timeout(events);
    decoder.end_paste(events);
    for (const input_event& e : events) {
        // Pasted text needs the step's own string, for which push_input() has no place.
        if (e.type == input_event::kind::keyboard && e.key.type == key_input::kind::pasted_text)
            script_.push_back({step::kind::input, static_cast<int>(e.key.type) << 16, {}, 0, e.text});
        else if (e.type == input_event::kind::keyboard)
            push_input(e.key);
        else
            push_mouse(e.mouse.row, e.mouse.col, e.mouse.left_down, e.mouse.left_release);
    }
}

void headless_machine::push_code(int code) {
    // Codes from 128 up carry their low seven bits in the high byte, over a zero low byte: 187
    // becomes 0x3B00.
    push_key(code < 128 ? static_cast<std::uint16_t>(code)
                        : static_cast<std::uint16_t>((code & 0x7F) << 8));
}

void headless_machine::push_pause() { script_.push_back({step::kind::pause, 0}); }
void headless_machine::push_tick(int ms) { script_.push_back({step::kind::tick, ms}); }
void headless_machine::push_resize(int rows, int cols) {
    script_.push_back({step::kind::resize, rows, {}, 0, {}, cols});
}

void headless_machine::push_mouse(int row, int col, bool left_down, bool left_release) {
    script_.push_back({step::kind::mouse, 0, mouse_report{row, col, left_down, left_release}});
}

void headless_machine::push_click(int row, int col) {
    push_mouse(row, col, true);
    push_mouse(row, col, false, true);
}

cell headless_machine::at(int row, int col) const {
    // Only the address as a whole is checked, so a column past the width would read from a
    // following row. Past the end of the buffer the cell is a default one.
    const std::size_t address = static_cast<std::size_t>(row) * screen_cols_ + col;
    return address < video_.size() ? video_[address] : cell{};
}

std::string headless_machine::row_text(int row) const {
    std::string text;
    for (int col = 0; col < screen_cols_; ++col) text += static_cast<char>(at(row, col).ch);
    return text;
}

void headless_machine::set_screen_size(int rows, int cols) {
    // A new width moves the cells of all rows but the first to other addresses, so the old
    // contents are dropped. A new height alone keeps the rows that still fit.
    if (cols != screen_cols_) video_.assign(video_.size(), cell{});
    screen_rows_ = rows;
    screen_cols_ = cols;
    video_.resize(static_cast<std::size_t>(rows) * cols, cell{});
}

void headless_machine::set_mouse_cursor(int row, int col, pointer_masks masks) {
    mouse_row_ = row;
    // A negative row hides the pointer; with -1 in both fields, shown_at() matches no cell on the
    // screen.
    mouse_col_ = row < 0 ? -1 : col;
    mouse_masks_ = masks;
}

cell headless_machine::shown_at(int row, int col) const {
    const cell under = at(row, col);
    return row == mouse_row_ && col == mouse_col_ ? pointer_over(under, mouse_masks_) : under;
}

bool headless_machine::read_mouse(mouse_report& out) {
    if (mice_.empty()) return false;
    out = mice_.front();
    mice_.pop_front();
    return true;
}

bool headless_machine::key_waiting() {
    taken_ = true;
    if (script_.empty()) return false;
    // Only the front step counts: a key behind a pause or a tick is not waiting until
    // wait_for_input() has removed what precedes it.
    const step::kind next = script_.front().type;
    return next == step::kind::key || next == step::kind::typed || next == step::kind::input;
}

void headless_machine::starve() {
    // Without a callback an empty script ends the run by this exception. With one, it is called
    // until it has queued something.
    if (!starved_) throw script_end{};
    while (script_.empty()) starved_();
}

key_input headless_machine::read_key() {
    while (!key_waiting()) wait_for_input(-1);
    step next = std::move(script_.front());
    script_.pop_front();
    if (next.type == step::kind::input) {
        const auto kind = static_cast<key_input::kind>(next.value >> 16);
        // Kept aside for take_pasted_text(), which empties it. A second paste read before that
        // replaces the first.
        if (kind == key_input::kind::pasted_text) pasted_run_ = std::move(next.text);
        return {kind, static_cast<std::uint16_t>(next.value & 0xFFFF), next.unicode};
    }
    const bool typed = next.type == step::kind::typed;
    return {typed ? key_input::kind::typed : key_input::kind::key,
            static_cast<std::uint16_t>(next.value), next.unicode};
}

std::string headless_machine::take_pasted_text() { return std::exchange(pasted_run_, {}); }

// The timeout is ignored, as time passes only through ticks.
void headless_machine::wait_for_input(int) {
    taken_ = true;
    ++waits_;
    if (script_.empty()) starve();
    const step next = script_.front();
    switch (next.type) {
    // Keys stay in the queue for read_key(); the other kinds are removed below.
    case step::kind::key: case step::kind::typed: case step::kind::input: return;
    case step::kind::pause: break;
    case step::kind::tick:
        // clock_ms_ just grows, while time_ carries over and wraps at midnight: 23:59:59.900 plus
        // 200 ms becomes 00:00:00.100.
        clock_ms_ += next.value;
        time_.millisecond += next.value;
        time_.second += time_.millisecond / 1000;
        time_.millisecond %= 1000;
        time_.minute += time_.second / 60;
        time_.second %= 60;
        time_.hour = (time_.hour + time_.minute / 60) % 24;
        time_.minute %= 60;
        break;
    case step::kind::resize:
        // Only the display's size changes here. The screen and its cells stay as they are until
        // set_screen_size() is called.
        display_rows_ = next.value;
        if (next.cols) display_cols_ = next.cols;
        break;
    case step::kind::mouse:
        // Reports reach the driver only while reporting is on, as on a terminal.
        if (mouse_reporting_) mice_.push_back(next.mouse);
        break;
    }
    script_.pop_front();
}

void headless_machine::write_stdout(std::string_view text) {
    if (taken_ && !released_) {
        // At the cursor, which ends up where the text ends, as on a console.
        const int at = std::clamp(cursor_address_, 0, screen_rows_ * screen_cols_ - 1);
        // At 80 columns, address 165 is row 2, column 5.
        tty_.row = at / screen_cols_;
        tty_.col = at % screen_cols_;
        tty_.write(video_, screen_rows_, screen_cols_, text);
        cursor_address_ = tty_.row * screen_cols_ + tty_.col;
    } else
        stdout_ += text;
}

int headless_machine::run_shell(const std::string& command, std::string_view banner) {
    shell_commands_.push_back(command);
    // A copy of the screen as it was when the command was given. Nothing is run; the status
    // returned is the preset one.
    shell_screens_.push_back(video_);
    stdout_ += banner;
    return shell_status_;
}

void headless_machine::set_clipboard(std::string_view utf8) {
    if (clipboard_available_) clipboard_.emplace_back(utf8);
}

}  // namespace mivo
