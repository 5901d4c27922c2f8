// The machine tests drive: a script of keys, typed characters, clock ticks and
// display changes goes in, an in-memory screen and captured standard output
// come out. The editor code in between is the real one.
//
// When the editor waits for input and the script has nothing left, the
// starved hook runs (a test driver hands control back to the test there and
// returns once more script has arrived); without a hook, or when the hook
// gives up, the wait throws script_end.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/machine.h"
#include "platform/teletype.h"

namespace mivo {

struct script_end {};

class headless_machine final : public machine {
public:
    explicit headless_machine(int rows = pc_rows, int mode = 3,
                              std::uint64_t memory = 64ull << 20);

    // ---- the script ----
    void push_key(std::uint16_t key_word);
    // A character the terminal sent as text (its CP437 byte, no scan code).
    void push_typed(std::uint8_t ch);
    // A character the code page may not have (its byte is then 0).
    void push_typed_unicode(char32_t unicode);
    // Each byte as a terminal sends it: from 0x20 on a typed character, below
    // that a key with no scan code (Enter, Tab, Ctrl-letters). A valid UTF-8
    // sequence is one typed character; any other byte above 127 types its
    // code-page character.
    void push_text(std::string_view text);
    // Bytes as a terminal sends them, through the terminal's key decoder
    // (escape sequences, UTF-8, bracketed pastes); what is left pending at
    // the end is resolved as after a pause.
    void push_terminal_bytes(std::string_view bytes);
    // One keyboard item as the decoder gives it.
    void push_input(key_input in);
    // Keys by the codes the editor sees: below 128 a character, from 128 on
    // an extended key with scan code code & 0x7F.
    void push_code(int code);
    // The editor sees no key until it has waited once (typing after a pause).
    void push_pause();
    // Advance the fake clock by ms when the editor next waits.
    void push_tick(int ms);
    // The display changes to `rows` rows (and `cols` columns, 0: as it is)
    // when the editor next waits.
    void push_resize(int rows, int cols = 0);
    // A mouse report that arrives when the editor next waits: the pointer at
    // (row, col), the left button down or not, and whether this report is
    // its release. push_click is a press and a release on one cell.
    void push_mouse(int row, int col, bool left_down, bool left_release = false);
    void push_click(int row, int col);
    bool script_empty() const { return script_.empty(); }
    // Called when the editor waits and the script is empty; may throw.
    void set_starved_hook(std::function<void()> hook) { starved_ = std::move(hook); }

    // ---- what the editor showed ----
    cell at(int row, int col) const;
    // The characters of one row (code-page 437 bytes).
    std::string row_text(int row) const;
    int cursor_address() const { return cursor_address_; }
    bool cursor_hidden() const { return cursor_address_ >= screen_rows_ * screen_cols_; }
    cursor_shape shape() const { return shape_; }
    const std::string& stdout_text() const { return stdout_; }
    bool display_released() const { return released_; }
    int waits() const { return waits_; }
    void set_display_rows(int rows) { display_rows_ = rows; }
    // The display's width (pc_cols unless set; 0: too narrow).
    void set_display_cols(int cols) { display_cols_ = cols; }
    void set_time(const local_time& t) { time_ = t; }
    void set_startup_shape(cursor_shape shape) { startup_shape_ = shape; }
    // Whether a pointing device is there (by default it is).
    void set_mouse_available(bool available) { mouse_available_ = available; }
    bool mouse_reporting() const { return mouse_reporting_; }
    // Where the software mouse cursor is drawn (row -1: nowhere) and how.
    int mouse_cursor_row() const { return mouse_row_; }
    int mouse_cursor_col() const { return mouse_col_; }
    pointer_masks mouse_cursor_masks() const { return mouse_masks_; }
    // The cell as the display shows it: with the mouse pointer over it, if it is there.
    cell shown_at(int row, int col) const;

    // ---- machine ----
    int video_mode() const override { return mode_; }
    int display_rows() const override { return display_rows_; }
    int display_cols() const override { return display_rows_ < min_rows ? 0 : display_cols_; }
    int screen_rows() const override { return screen_rows_; }
    int screen_cols() const override { return screen_cols_; }
    void set_screen_size(int rows, int cols) override;
    std::span<cell> video() override { return video_; }
    void set_cursor(int row, int col) override { cursor_address_ = row * screen_cols_ + col; }
    void set_cursor_shape(cursor_shape shape) override { shape_ = shape; }
    cursor_shape startup_cursor_shape() const override { return startup_shape_; }
    void set_mouse_cursor(int row, int col, pointer_masks masks) override;
    void present() override {}
    void invalidate() override {}
    bool key_waiting() override;
    key_input read_key() override;
    std::string take_pasted_text() override;
    void wait_for_input(int timeout_ms) override;
    bool mouse_available() const override { return mouse_available_; }
    void set_mouse_reporting(bool on) override { mouse_reporting_ = on && mouse_available_; }
    bool read_mouse(mouse_report& out) override;
    local_time now() const override { return time_; }
    std::int64_t monotonic_ms() const override { return clock_ms_; }
    void write_stdout(std::string_view text) override;
    int run_shell(const std::string& command, std::string_view banner) override;
    void release_display() override { released_ = true; }
    std::uint64_t memory_available() const override { return memory_; }
    file_io& files() override { return *files_; }
    // The file calls go through `files` from now on (a test's faults).
    void use_files(file_io& files) { files_ = &files; }
    bool clipboard_available() const override { return clipboard_available_; }
    void set_clipboard(std::string_view utf8) override;

    // What the editor put on the clipboard, in order (only while it is
    // available; by default it is not).
    void set_clipboard_available(bool available) { clipboard_available_ = available; }
    const std::vector<std::string>& clipboard() const { return clipboard_; }

    // Commands the editor asked the shell to run, in order (an empty one:
    // an interactive shell). While one runs the display is handed over: the
    // banner goes to the real standard output, and the screen the editor
    // left in video memory is kept (screens_at_shell, one per command).
    const std::vector<std::string>& shell_commands() const { return shell_commands_; }
    const std::vector<std::vector<cell>>& screens_at_shell() const { return shell_screens_; }
    void set_shell_status(int status) { shell_status_ = status; }

private:
    struct step {
        enum class kind { key, typed, input, pause, tick, resize, mouse } type;
        int value;
        mouse_report mouse{};
        char32_t unicode = 0;  // typed: the character sent
        std::string text{};    // a pasted_text run's
        int cols = 0;          // resize: the new width (0: as it was)
    };

    int mode_;
    int display_rows_;
    int display_cols_ = pc_cols;
    int screen_rows_;
    int screen_cols_ = pc_cols;
    std::uint64_t memory_;
    std::vector<cell> video_;
    std::deque<step> script_;
    std::string pasted_run_;  // the pasted_text run read last
    int cursor_address_ = 0;
    cursor_shape shape_ = 0x0607;
    cursor_shape startup_shape_ = 0x0607;
    std::string stdout_;
    teletype tty_;
    bool released_ = false;
    bool taken_ = false;
    int waits_ = 0;
    local_time time_{};
    std::int64_t clock_ms_ = 0;
    int mouse_row_ = -1, mouse_col_ = -1;
    pointer_masks mouse_masks_{};
    bool mouse_available_ = true;
    bool mouse_reporting_ = false;
    std::deque<mouse_report> mice_;
    std::vector<std::vector<cell>> shell_screens_;
    std::vector<std::string> shell_commands_;
    int shell_status_ = 0;
    file_io own_files_;
    file_io* files_ = &own_files_;
    bool clipboard_available_ = false;
    std::vector<std::string> clipboard_;
    std::function<void()> starved_;

    void starve();
};

}  // namespace mivo
