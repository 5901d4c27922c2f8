// The terminal machine's life:
//
//   probe()  environment and size only; the terminal is untouched, so the
//            start-up refusals go to the real standard output
//   take     first present() or input poll: signal handlers, raw modes, the
//            enter sequence (alternate screen, mouse), a full repaint
//   lend     shell escapes: leave sequence and cooked modes, then take again
//   release  shut-down, hang-up, destructor: for good
//
// Input is read only after poll() says so; a read of 0 bytes or EIO means the
// terminal has gone, and the input wait then ends the program rather than spin.
#include "platform/terminal_machine.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/clipboard_sequence.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/raw_terminal.h"
#include "platform/shell_runner.h"
#include "platform/signals.h"
#include "platform/teletype.h"
#include "platform/term_input.h"
#include "platform/term_output.h"

namespace mivo {

namespace {

constexpr std::int64_t poll_interval_ms = 2;     // key_waiting asks the terminal at most this often
constexpr std::int64_t unrendered_limit_ms = 50;  // a long command shows its screen this often
// A paste whose end marker does not come (a terminal cut off mid-paste) ends
// after this much silence, so that later keys are keys again.
constexpr std::int64_t paste_timeout_ms = 1000;
constexpr cell blank_cell{' ', 0x07};
// How long the terminal has to say where its cursor is (ssh included). At
// the end only what is left of it is waited for: an editor that ran longer
// waits for nothing, also on a terminal that never answers.
constexpr std::int64_t cursor_report_wait_ms = 500;

// Mirrors the mouse part of terminal_enter_sequence / terminal_leave_sequence.
constexpr std::string_view mouse_on = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_off = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

std::int64_t clock_ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The cheap clock for key_waiting, which runs after every line of a long redraw.
std::int64_t coarse_ms() {
#ifdef CLOCK_MONOTONIC_COARSE
    return clock_ms(CLOCK_MONOTONIC_COARSE);
#else
    return clock_ms(CLOCK_MONOTONIC);
#endif
}

// One write() loop: partial writes and signals do not lose output.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            poll(&out, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

// A command that made itself the terminal's foreground process group and
// died without handing it back would leave the editor in the background,
// where every read stops it. SIGTTOU is blocked while the group is taken back,
// as a background process that sets the foreground group would get it.
void take_foreground_back(int fd) {
    if (tcgetpgrp(fd) == getpgrp()) return;
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(fd, getpgrp());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

struct terminal_machine::impl {
    int in_fd, out_fd;
    terminal_settings settings;
    std::uint64_t memory = 0;
    bool is_tty = false;
    int term_rows = 0, term_cols = 0;

    std::vector<cell> video = std::vector<cell>(pc_rows * pc_cols, blank_cell);
    int rows = pc_rows, cols = pc_cols;
    int cursor_address = 0;
    cursor_shape shape = 0x0607;
    int mouse_row = -1, mouse_col = -1;
    pointer_masks mouse_masks{};
    bool mouse_reporting = false;

    screen_renderer renderer;
    key_decoder decoder;
    std::vector<input_event> events;
    std::deque<key_input> keys;
    std::deque<std::string> pasted_runs;  // the texts of the pasted_text keys, in order
    std::string pasted_run;               // of the one read last
    std::deque<mouse_report> mice;
    std::uint64_t mouse_arrivals = 0;
    teletype console;

    raw_terminal raw;
    file_io files;
    bool taken = false, released = false, signals_on = false;
    bool gone = false;    // end of file or EIO on input
    int terminated = 0;   // SIGHUP or SIGTERM
    pid_t running_shell = -1;  // a shell escape left running when the editor was told to end
    bool resize_unreported = false;
    // Where the terminal's cursor stood when the display was last taken (the
    // column from 1, 0 while not known): the farewell starts a line of its
    // own unless it was at a line's start (a program before us, git's
    // "Waiting for your editor" hint, may have left it anywhere).
    int entry_column = 0;
    std::int64_t cursor_asked_ms = -1;  // a report is awaited since then; -1: none

    std::int64_t last_poll_ms = -poll_interval_ms;
    std::int64_t last_present_ms = 0;
    std::int64_t last_byte_ms = 0;

    impl(int in, int out) : in_fd(in), out_fd(out), raw(in) {}

    // ---- taking and giving back the terminal ----

    void read_size() {
        winsize ws{};
        if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 || ioctl(in_fd, TIOCGWINSZ, &ws) == 0) {
            term_rows = ws.ws_row;
            term_cols = ws.ws_col;
        } else {
            term_rows = term_cols = 0;
        }
    }

    // Raw modes, the emergency restore and the enter sequence; the next frame
    // is a full repaint.
    bool enter_terminal() {
        if (!raw.enter()) return false;
        signals::arm_restore(in_fd, raw.saved(), out_fd, terminal_leave_sequence());
        // Where is the cursor (DSR 6, asked before the alternate screen
        // hides it)? The answer comes in with the keys, when it comes.
        entry_column = 0;
        cursor_asked_ms = monotonic_ms();
        decoder.expect_cursor_report(true);
        write_all(out_fd, "\x1b[6n" + terminal_enter_sequence(mouse_reporting));
        read_size();
        renderer.set_terminal_size(term_rows, term_cols);
        renderer.invalidate();
        return true;
    }

    bool take() {
        if (taken) return true;
        if (released || !is_tty || gone) return false;
        if (!signals_on) signals_on = signals::install();
        if (!enter_terminal()) return false;
        taken = true;
        return true;
    }

    // The terminal in its normal mode again: main screen, cooked input, no mouse.
    void lend() {
        if (!taken) return;
        signals::disarm_restore();
        write_all(out_fd, terminal_leave_sequence());
        raw.leave();
        taken = false;
    }

    // The terminal is given back with its cursor at the start of a line,
    // where the main screen's text ends: the farewell never joins the text
    // of another program. Where the terminal did not say, a line is begun.
    void release() {
        const bool was_taken = taken, hung_up = gone || terminated == SIGHUP;
        if (taken && !hung_up) await_cursor_report();
        lend();
        if (was_taken && !hung_up && entry_column != 1) write_all(out_fd, "\r\n");
        released = true;
        if (signals_on) signals::uninstall();
        signals_on = false;
    }

    // ---- output ----

    void present() {
        if (!take()) return;
        frame_state frame;
        frame.cursor_address = cursor_address;
        frame.shape = shape;
        frame.mouse_row = mouse_row;
        frame.mouse_col = mouse_col;
        frame.mouse_masks = mouse_masks;
        std::string bytes = renderer.render(video, rows, cols, frame);
        if (!bytes.empty() && !write_all(out_fd, bytes) && errno == EIO) gone = true;
        last_present_ms = coarse_ms();
    }

    // ---- signals ----

    void on_resize() {
        read_size();
        renderer.set_terminal_size(term_rows, term_cols);
        renderer.invalidate();
        resize_unreported = true;
        // Some terminals and multiplexers drop the mouse modes when the
        // window changes (tmux on re-attaching): ask for them again.
        if (taken && mouse_reporting) write_all(out_fd, mouse_on);
    }

    void handle_signals() {
        if (!signals::any_pending()) return;
        signals::pending p = signals::take_pending();
        if (p.terminate) terminated = p.terminate;
        if (p.resized) on_resize();
        // Someone stopped us and the shell may have changed the modes meanwhile.
        if (p.continued && taken && !terminated) {
            enter_terminal();
            present();
        }
    }

    // No key can ever come again: give the terminal back and leave.
    void leave_if_gone() {
        if (!gone && !terminated) return;
        release();
        throw terminal_hangup{};
    }

    // ---- input ----

    void queue_events() {
        for (input_event& e : events) {
            if (e.type == input_event::kind::keyboard) {
                if (e.key.type == key_input::kind::pasted_text) pasted_runs.push_back(std::move(e.text));
                keys.push_back(e.key);
                continue;
            }
            if (e.type == input_event::kind::cursor_report) {
                entry_column = e.mouse.col;
                cursor_asked_ms = -1;
                continue;
            }
            ++mouse_arrivals;
            // Motion without a button change replaces the motion before it, so
            // an unread stream of pointer moves cannot grow without bound.
            bool motion = !e.mouse.left_release;
            if (motion && !mice.empty() && !mice.back().left_release &&
                mice.back().left_down == e.mouse.left_down)
                mice.back() = e.mouse;
            else
                mice.push_back(e.mouse);
        }
        events.clear();
    }

    // A terminal that has not answered by now will not: a later CSI 1 ; 2 R
    // is Shift-F3 again.
    void stop_awaiting_report(std::int64_t now) {
        if (cursor_asked_ms < 0 || now - cursor_asked_ms < cursor_report_wait_ms) return;
        cursor_asked_ms = -1;
        decoder.expect_cursor_report(false);
    }

    // At the end: what is left of the time the terminal has to answer.
    void await_cursor_report() {
        for (;;) {
            if (cursor_asked_ms < 0 || gone) return;
            const std::int64_t left = cursor_asked_ms + cursor_report_wait_ms - monotonic_ms();
            if (left <= 0) return;
            pollfd in{in_fd, POLLIN, 0};
            if (poll(&in, 1, static_cast<int>(left)) > 0) read_input();
        }
    }

    void read_input() {
        stop_awaiting_report(monotonic_ms());
        char buffer[4096];
        ssize_t n = read(in_fd, buffer, sizeof buffer);
        if (n > 0) {
            last_byte_ms = monotonic_ms();
            decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)), events);
            queue_events();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            gone = true;
        }
    }

    // Waits up to timeout_ms (negative: for ever) for input or a signal and
    // reads what came.
    void poll_input(int timeout_ms) {
        pollfd fds[2] = {{in_fd, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
        int count = fds[1].fd >= 0 ? 2 : 1;
        int n = poll(fds, static_cast<nfds_t>(count), timeout_ms);
        if (n < 0) {
            if (errno != EINTR) gone = true;
            return;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input();
    }

    // A lone ESC, or a sequence cut short, after ESCDELAY of silence; a paste
    // without its end after paste_timeout_ms.
    void resolve_escape(std::int64_t now) {
        const std::int64_t quiet = now - last_byte_ms;
        if (decoder.pending() && quiet >= settings.escdelay_ms) decoder.timeout(events);
        if (decoder.in_paste() && quiet >= paste_timeout_ms) decoder.end_paste(events);
        queue_events();
    }

    int escape_wait(std::int64_t now) const {
        std::int64_t quiet = -1;  // the silence that resolves what is pending
        if (decoder.pending()) quiet = settings.escdelay_ms;
        if (decoder.in_paste() && (quiet < 0 || paste_timeout_ms < quiet)) quiet = paste_timeout_ms;
        if (quiet < 0) return -1;
        const std::int64_t until = last_byte_ms + quiet;
        return static_cast<int>(std::max<std::int64_t>(0, until - now));
    }

    bool key_waiting() {
        if (!keys.empty()) return true;
        std::int64_t now = coarse_ms();
        if (now - last_poll_ms < poll_interval_ms) return false;
        last_poll_ms = now;
        take();
        handle_signals();
        leave_if_gone();
        poll_input(0);
        resolve_escape(monotonic_ms());
        handle_signals();
        leave_if_gone();
        if (keys.empty() && now - last_present_ms >= unrendered_limit_ms) present();
        return !keys.empty();
    }

    void wait_for_input(int timeout_ms) {
        take();
        handle_signals();
        leave_if_gone();
        if (!keys.empty()) return;
        present();
        if (resize_unreported) { resize_unreported = false; return; }
        const std::int64_t start = monotonic_ms();
        const std::uint64_t mice_before = mouse_arrivals;
        for (;;) {
            std::int64_t now = monotonic_ms();
            int wait = timeout_ms < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, start + timeout_ms - now));
            int escape = escape_wait(now);
            if (escape >= 0 && (wait < 0 || escape < wait)) wait = escape;
            poll_input(wait);
            now = monotonic_ms();
            resolve_escape(now);
            handle_signals();
            leave_if_gone();
            if (!keys.empty() || mouse_arrivals != mice_before || resize_unreported) break;
            if (timeout_ms >= 0 && now - start >= timeout_ms) break;
        }
        resize_unreported = false;
    }

    // ---- standard output while the screen is ours ----

    void teletype_write(std::string_view text) {
        int last = rows * cols - 1;
        int at = std::clamp(cursor_address, 0, last);
        console.row = at / cols;
        console.col = at % cols;
        console.write(video, rows, cols, text);
        cursor_address = console.row * cols + console.col;
    }

    static std::int64_t monotonic_ms() { return clock_ms(CLOCK_MONOTONIC); }
};

terminal_machine::terminal_machine(int in_fd, int out_fd)
    : impl_(std::make_unique<impl>(in_fd, out_fd)) {}

terminal_machine::~terminal_machine() { release_display(); }

void terminal_machine::probe(env_lookup settings) {
    impl& m = *impl_;
    m.settings = read_terminal_settings(settings);
    m.memory = m.settings.memory ? *m.settings.memory : default_memory_budget(system_memory_available());
    m.is_tty = isatty(m.in_fd) && isatty(m.out_fd);
    m.read_size();
    m.renderer = screen_renderer(render_options{m.settings.video_mode, m.settings.truecolor,
                                                 m.settings.erase_fills_background,
                                                 m.settings.save_restore_cursor});
    m.renderer.set_terminal_size(m.term_rows, m.term_cols);
    m.shape = startup_cursor_shape();
    m.mouse_reporting = false;  // until the editor looks for the mouse
    const int usable = display_rows();
    set_screen_size(usable > 0 ? usable : pc_rows, usable > 0 ? display_cols() : pc_cols);
}

bool terminal_machine::take_display() { return impl_->take(); }

int terminal_machine::video_mode() const { return impl_->settings.video_mode; }

int terminal_machine::display_rows() const {
    const impl& m = *impl_;
    return m.is_tty ? usable_rows(m.term_rows, m.term_cols, m.settings.pinned_rows) : 0;
}

int terminal_machine::display_cols() const {
    const impl& m = *impl_;
    return display_rows() > 0 ? m.term_cols : 0;
}

int terminal_machine::screen_rows() const { return impl_->rows; }
int terminal_machine::screen_cols() const { return impl_->cols; }

void terminal_machine::set_screen_size(int rows, int cols) {
    impl& m = *impl_;
    m.rows = std::max(rows, 1);
    if (std::max(cols, 1) != m.cols) m.video.assign(m.video.size(), blank_cell);
    m.cols = std::max(cols, 1);
    m.video.resize(static_cast<std::size_t>(m.rows) * m.cols, blank_cell);
}

std::span<cell> terminal_machine::video() { return impl_->video; }

void terminal_machine::set_cursor(int row, int col) {
    impl& m = *impl_;
    bool off = row < 0 || col < 0 || row >= 1000 || col >= 1000;
    m.cursor_address = off ? m.rows * m.cols : row * m.cols + col;
}

void terminal_machine::set_cursor_shape(cursor_shape shape) { impl_->shape = shape; }

cursor_shape terminal_machine::startup_cursor_shape() const {
    return impl_->settings.video_mode == 7 ? 0x0B0C : 0x0607;
}

void terminal_machine::set_mouse_cursor(int row, int col, pointer_masks masks) {
    impl& m = *impl_;
    m.mouse_row = row < 0 ? -1 : row;
    m.mouse_col = row < 0 ? -1 : col;
    m.mouse_masks = masks;
}

void terminal_machine::present() { impl_->present(); }

void terminal_machine::invalidate() { impl_->renderer.invalidate(); }

bool terminal_machine::key_waiting() { return impl_->key_waiting(); }

key_input terminal_machine::read_key() {
    impl& m = *impl_;
    if (m.keys.empty()) return {};
    const key_input key = m.keys.front();
    m.keys.pop_front();
    if (key.type == key_input::kind::pasted_text && !m.pasted_runs.empty()) {
        m.pasted_run = std::move(m.pasted_runs.front());
        m.pasted_runs.pop_front();
    }
    return key;
}

std::string terminal_machine::take_pasted_text() { return std::exchange(impl_->pasted_run, {}); }

void terminal_machine::wait_for_input(int timeout_ms) { impl_->wait_for_input(timeout_ms); }

bool terminal_machine::mouse_available() const { return impl_->settings.mouse && impl_->is_tty; }

void terminal_machine::set_mouse_reporting(bool on) {
    impl& m = *impl_;
    on = on && mouse_available();
    if (on == m.mouse_reporting) return;
    m.mouse_reporting = on;
    if (m.taken) write_all(m.out_fd, on ? mouse_on : mouse_off);
}

bool terminal_machine::read_mouse(mouse_report& out) {
    impl& m = *impl_;
    if (m.mice.empty()) return false;
    out = m.mice.front();
    m.mice.pop_front();
    return true;
}

local_time terminal_machine::now() const {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::tm tm{};
    localtime_r(&wall.tv_sec, &tm);
    return local_time{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec,         tm.tm_wday, static_cast<int>(wall.tv_nsec / 1'000'000)};
}

std::int64_t terminal_machine::monotonic_ms() const { return impl::monotonic_ms(); }

void terminal_machine::write_stdout(std::string_view text) {
    impl& m = *impl_;
    if (m.taken) m.teletype_write(text);
    else write_all(m.out_fd, text);
}

int terminal_machine::run_shell(const std::string& command, std::string_view banner) {
    impl& m = *impl_;
    bool was_taken = m.taken;
    const bool foreground = m.is_tty && tcgetpgrp(m.in_fd) == getpgrp();
    m.lend();
    write_all(m.out_fd, banner);
    const pid_t child = start_interpreter(command_interpreter(lookup_environment), command);
    if (child < 0) {
        if (was_taken) m.take();
        return -1;
    }
    // Told to end while the command runs (an interactive shell ignores
    // SIGTERM): the editor leaves now, so that the work is kept at once, and
    // waits for the command afterwards (wait_for_shell).
    const std::optional<int> status = wait_for_child(child, signals::wake_fd(), [&] {
        m.handle_signals();
        return m.terminated != 0;
    });
    if (!status) {
        m.running_shell = child;
        throw terminal_hangup{};
    }
    if (foreground) take_foreground_back(m.in_fd);
    // Taken again with a full repaint asked for; the editor puts its screen
    // back before the next frame goes out.
    if (was_taken) m.take();
    return *status;
}

void terminal_machine::wait_for_shell() {
    impl& m = *impl_;
    if (m.running_shell < 0) return;
    wait_for_child(m.running_shell);
    m.running_shell = -1;
}

void terminal_machine::release_display() { impl_->release(); }

std::uint64_t terminal_machine::memory_available() const { return impl_->memory; }

file_io& terminal_machine::files() { return impl_->files; }

bool terminal_machine::clipboard_available() const { return impl_->settings.clipboard && impl_->is_tty; }

// Sent between frames, straight away: it changes nothing on the screen.
void terminal_machine::set_clipboard(std::string_view utf8) {
    impl& m = *impl_;
    if (!clipboard_available() || !m.take()) return;
    if (!write_all(m.out_fd, clipboard_sequence(utf8)) && errno == EIO) m.gone = true;
}

bool terminal_machine::is_terminal() const { return impl_->is_tty; }

bool terminal_machine::hung_up() const { return impl_->gone || impl_->terminated == SIGHUP; }

}  // namespace mivo
