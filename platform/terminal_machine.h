// The real machine: a POSIX terminal in raw mode on the alternate screen.
//
// It owns the terminal from take_display() to release_display(): raw input
// (no signals, no flow control), the key decoder with the ESCDELAY timeout,
// the renderer (changed cells only, once per wait), SIGWINCH resize handling
// and the restore of the terminal on every way out, crash signals and hang-up
// included. When the terminal goes away (end of input, EIO, SIGHUP) or SIGTERM
// arrives, the next input poll (wait_for_input or key_waiting) gives the
// terminal back and throws terminal_hangup.
#pragma once

#include <memory>

#include "platform/environment.h"
#include "platform/machine.h"

namespace mivo {

class terminal_machine final : public machine {
public:
    terminal_machine(int in_fd, int out_fd);
    ~terminal_machine() override;

    // Reads the settings (NO_COLOR, COLORTERM, MIVO_VIDEO, MIVO_MOUSE,
    // MIVO_ROWS, MIVO_MEMORY, ESCDELAY, MIVO_CLIPBOARD) through `settings`
    // and the terminal size. Does not touch the terminal yet.
    void probe(env_lookup settings = lookup_environment);
    // Raw mode, alternate screen, cursor and mouse modes (mouse reports once
    // set_mouse_reporting asked for them); installs the signal
    // handlers. Done by the first present() or input wait; returns false when
    // the terminal cannot be set up.
    bool take_display();

    int video_mode() const override;
    int display_rows() const override;
    int display_cols() const override;
    int screen_rows() const override;
    int screen_cols() const override;
    void set_screen_size(int rows, int cols) override;
    std::span<cell> video() override;
    void set_cursor(int row, int col) override;
    void set_cursor_shape(cursor_shape shape) override;
    cursor_shape startup_cursor_shape() const override;
    void set_mouse_cursor(int row, int col, pointer_masks masks) override;
    void present() override;
    void invalidate() override;

    bool key_waiting() override;
    key_input read_key() override;
    std::string take_pasted_text() override;
    void wait_for_input(int timeout_ms) override;

    bool mouse_available() const override;
    void set_mouse_reporting(bool on) override;
    bool read_mouse(mouse_report& out) override;

    local_time now() const override;
    std::int64_t monotonic_ms() const override;

    void write_stdout(std::string_view text) override;
    int run_shell(const std::string& command, std::string_view banner) override;

    // Everything back exactly as it was. Safe to call twice.
    void release_display() override;
    std::uint64_t memory_available() const override;
    bool clipboard_available() const override;
    void set_clipboard(std::string_view utf8) override;
    file_io& files() override;

    // When the editor was told to end while a shell escape ran, run_shell
    // threw terminal_hangup with the command still running: waits for it.
    void wait_for_shell();

    // The terminal went away (end of file or EIO on input).
    bool hung_up() const;
    // Whether standard input and output are both a terminal (after probe()).
    bool is_terminal() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

}  // namespace mivo
