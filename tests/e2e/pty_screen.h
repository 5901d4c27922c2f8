// The real editor in a pseudo-terminal, seen through a real terminal emulator
// (libvterm): what a user would see on an xterm of the given size.
//
//   pty_screen s;                       // 25 x 80, TERM=xterm-256color
//   s.start();                          // MIVO_BINARY in a fresh directory
//   s.wait_for_text(24, " Row: 1");     // polls the emulated screen
//   s.send("\x1bx");                    // Alt-X
//   int status = s.wait_exit();
//
// Waits poll the program's output and give up after their timeout; they
// never sleep a fixed time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace mivo::e2e {

using std::chrono::milliseconds;
inline constexpr milliseconds default_timeout{5000};

struct screen_options {
    int rows = 25, cols = 80;
    // Set on top of the defaults (TERM, MIVO_MEMORY, XDG_STATE_HOME in the
    // test's directory, MIVO_EDITORCONFIG=off, MIVO_SCREEN=PC, MIVO_TABS=PC);
    // an empty value unsets.
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    // Run the editor as nobody (when we are root), in a directory made theirs:
    // for streams of random keys that could name any file.
    bool unprivileged = false;
    // The file-size limit (ulimit -f) in bytes; 0: none set.
    std::uint64_t file_size_limit = 0;
    // Written to the terminal just before the editor starts, as another
    // program would leave it (a prompt, git's hint without a line end).
    std::string printed_before{};
    // The emulator answers the program's queries (where the cursor is, ...)
    // as a terminal does; false: a terminal that never answers.
    bool answers = true;
};

class pty_screen {
public:
    explicit pty_screen(screen_options options = {});
    ~pty_screen();
    pty_screen(const pty_screen&) = delete;
    pty_screen& operator=(const pty_screen&) = delete;

    // Starts the editor in a new temporary directory (removed afterwards).
    void start();
    // Runs this program instead of the build's (an installed copy); before start().
    void use_binary(std::string path) { binary_ = std::move(path); }
    const std::string& directory() const { return dir_; }

    // Polls the output until done() holds, or the timeout.
    bool wait_until(const std::function<bool()>& done, milliseconds timeout = default_timeout);
    // Polls the output until row `row` contains `text` (UTF-8), or the timeout.
    bool wait_for_text(int row, std::string_view text, milliseconds timeout = default_timeout);
    // The row as UTF-8, 80 cells, trailing blanks kept.
    std::string row_text(int row);
    // Text of `length` cells from (row, col).
    std::string text_at(int row, int col, int length);

    // Colours as PC colour numbers (0 black, 1 blue, ... 7 light grey, +8
    // bright), as seen: reverse video already applied. -1: the terminal's
    // default colour.
    int fg(int row, int col);
    int bg(int row, int col);
    bool reversed(int row, int col);

    void send(std::string_view bytes);
    // The terminal changes size (the program gets SIGWINCH from the kernel).
    void resize(int rows, int cols);
    void send_signal(int sig);
    // Closes the master side: the terminal is gone.
    void hang_up();

    // Waits for the program to end: its exit status, or -1 when it was killed
    // by a signal or did not end within the timeout (it is then killed).
    int wait_exit(milliseconds timeout = default_timeout);
    // Whether the program has ended (its status is then kept), without waiting.
    bool has_exited();
    pid_t pid() const { return child_; }
    bool exited_by_signal() const { return signalled_; }
    // Waits for the program to stop (SIGTSTP, SIGSTOP); false at the timeout.
    bool wait_stopped(milliseconds timeout = default_timeout);

    bool alternate_screen() const { return altscreen_; }
    bool ever_alternate_screen() const { return ever_altscreen_; }
    bool cursor_visible() const { return cursor_visible_; }
    int mouse_mode() const { return mouse_mode_; }
    // Everything the program wrote, as bytes.
    const std::string& output() const { return output_; }
    // What the program printed after it last left the alternate screen (or
    // everything when it never took it), escape sequences removed.
    std::string printed_text() const;

    // The line discipline's modes as the program left them (nullopt once the
    // terminal is gone).
    std::optional<termios> terminal_modes() const;

    // Reads output for up to `timeout`; false when nothing came.
    bool pump(milliseconds timeout);

private:
    void make_directory();
    void exec_child();
    void feed(const char* bytes, std::size_t length);
    friend struct emulator_callbacks;

    screen_options options_;
    std::string binary_ = MIVO_BINARY;
    std::string dir_;
    int master_ = -1;
    bool master_dead_ = false;  // the program closed its side
    pid_t child_ = -1;
    std::optional<int> status_;
    bool signalled_ = false;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    bool altscreen_ = false, ever_altscreen_ = false, cursor_visible_ = true;
    int mouse_mode_ = 0;
};

// Whether the mouse pointer shows on a cell: the editor draws it as the
// cell's own character in colours other than those of the cells beside it.
inline bool pointer_at(pty_screen& s, int row, int col) {
    return s.bg(row, col) != s.bg(row, col + 1) && s.bg(row, col) != s.bg(row, col - 1);
}

}  // namespace mivo::e2e
