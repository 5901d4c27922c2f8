/*
 * Runs the editor as a child on a pseudo-terminal and rebuilds through libvterm the screen that
 * its output draws. Output takes one path: pump reads the master side, and feed keeps the raw
 * bytes and passes them to the emulator, whose cells the text and colour queries read. Nothing
 * reads in the background, so new output shows up only after a wait or a pump. Keys, and the
 * emulator's answers to queries, go back through write_all. Once status_ is set the child has been
 * reaped, and its pid gets no further signal or wait.
 */
#include "e2e/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace mivo::e2e {

namespace {

using clock = std::chrono::steady_clock;

// Picks the length by range, then puts six bits in each continuation byte: U+2190 becomes E2 86
// 90.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The PC's colours as a CGA shows them, in the PC's order.
constexpr std::array<std::array<int, 3>, 16> cga_palette{{
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

// ANSI numbers red 1, blue 4, yellow 3, cyan 6; the PC numbers them the other way.
constexpr std::array<int, 8> pc_of_ansi{0, 4, 2, 6, 1, 5, 3, 7};

// Least squared distance over the 16 colours; a tie keeps the lower number. (200, 0, 0) is 900
// from colour 4 and 17475 from colour 12, so it gives 4.
int nearest_pc_colour(int r, int g, int b) {
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        int dr = r - cga_palette[i][0], dg = g - cga_palette[i][1], db = b - cga_palette[i][2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) { best = i; best_distance = distance; }
    }
    return best;
}

// The default flag is tested first, because a default colour also carries an index or RGB value.
// Index 9, bright red, gives 4 + 8 = 12. Higher indices and RGB go by distance; the conversion
// overwrites its argument, here the function's own copy.
int pc_colour(const VTermScreen* screen, VTermColor colour) {
    if (colour.type & VTERM_COLOR_DEFAULT_MASK) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        int idx = colour.indexed.idx;
        return pc_of_ansi[idx % 8] + (idx >= 8 ? 8 : 0);
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearest_pc_colour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// Drops CSI, OSC and two-byte escape sequences, keeps everything else.
std::string strip_escapes(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') { text += bytes[i]; continue; }
        if (++i >= bytes.size()) break;
        if (bytes[i] == '[') {
            // Stops on the final byte, which the for loop's own increment then passes; a sequence
            // cut off by the end of the text is dropped whole.
            while (++i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) {}
        } else if (bytes[i] == ']') {
            while (++i < bytes.size() && bytes[i] != '\a' && bytes[i] != '\x1b') {}
            if (i < bytes.size() && bytes[i] == '\x1b') ++i;  // ST is ESC backslash
        }
    }
    return text;
}

// The master is non-blocking and may take only part of the bytes, so the rest is retried after a
// millisecond when the pty is full. Any other error, such as the program's side being closed,
// drops what is left without a report.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && (errno == EINTR || errno == EAGAIN)) poll(nullptr, 0, 1);
        else return;
    }
}

}  // namespace

// The user pointer of each callback is the pty_screen that the constructor registered. Both run
// inside libvterm calls, so an answer is written while pump is still reading.
struct emulator_callbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* s = static_cast<pty_screen*>(user);
        switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            s->altscreen_ = value->boolean != 0;
            // Stays true after the program has left the alternate screen, so a test can tell "left
            // it" from "never took it".
            s->ever_altscreen_ = s->ever_altscreen_ || s->altscreen_;
            break;
        case VTERM_PROP_CURSORVISIBLE: s->cursor_visible_ = value->boolean != 0; break;
        case VTERM_PROP_MOUSE: s->mouse_mode_ = value->number; break;
        default: break;
        }
        return 1;
    }
    // The emulator's answers to the program's queries go back as a terminal's would.
    static void output(const char* bytes, std::size_t length, void* user) {
        auto* s = static_cast<pty_screen*>(user);
        if (s->master_ >= 0 && s->options_.answers) write_all(s->master_, std::string_view(bytes, length));
    }
};

namespace {
// The entries go by position, settermprop being the fourth. libvterm keeps the pointer and not a
// copy, so the table must outlive every emulator.
const VTermScreenCallbacks screen_callbacks = {
    nullptr, nullptr, nullptr, emulator_callbacks::settermprop, nullptr, nullptr, nullptr, nullptr,
};
}  // namespace

pty_screen::pty_screen(screen_options options) : options_(std::move(options)) {
    vt_ = vterm_new(options_.rows, options_.cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, emulator_callbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    // Without a second buffer libvterm refuses the switch to the alternate screen, and altscreen_
    // would stay false.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    // Comes after the callbacks are set, so that the initial properties, such as a visible cursor,
    // are reported too.
    vterm_screen_reset(screen_, 1);
}

pty_screen::~pty_screen() {
    // A child already reaped is left alone, since its pid may belong to another process by now. A
    // live one is ended before its directory is removed, so that it cannot write there meanwhile.
    if (child_ > 0 && !status_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
    if (!dir_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

void pty_screen::make_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-e2e-XXXXXX").string();
    // mkdtemp fills in the X's in place. On failure dir_ stays empty, which the other methods take
    // as "no directory".
    if (char* made = mkdtemp(pattern.data())) dir_ = made;
}

// Runs in the forked child and does not return. It leaves by _exit, so the test process's exit
// handlers and buffered output are not run or flushed a second time; the codes 124 to 127 tell
// which step failed.
void pty_screen::exec_child() {
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) _exit(126);
    if (options_.unprivileged && geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        // The order matters: chown needs root, and after setuid the process could no longer change
        // its group.
        if (chown(dir_.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(125);
    }
    if (options_.file_size_limit != 0) {
        const rlimit limit{options_.file_size_limit, options_.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
    }
    setenv("TERM", "xterm-256color", 1);
    setenv("MIVO_MEMORY", "4M", 1);  // a MEM figure that does not depend on the machine
    setenv("LANG", "C.UTF-8", 1);     // the text's character set, whatever the machine's locale
    // Journals of unsaved work stay in the test's directory, never the user's.
    if (!dir_.empty()) setenv("XDG_STATE_HOME", (dir_ + "/.state").c_str(), 1);
    // The settings file is the test's (none unless it writes one), and no
    // .editorconfig above the test's directory counts.
    if (!dir_.empty()) setenv("XDG_CONFIG_HOME", (dir_ + "/.config").c_str(), 1);
    setenv("MIVO_EDITORCONFIG", "off", 1);
    // The PC's screen and tab stops, which the screens of these tests show;
    // a test of today's turns them off (an empty value).
    setenv("MIVO_SCREEN", "PC", 1);
    setenv("MIVO_TABS", "PC", 1);
    // These would otherwise leak in from the environment of whoever runs the tests.
    for (const char* name : {"COLORTERM", "NO_COLOR", "MIVO_VIDEO", "MIVO_MOUSE", "MIVO_ROWS",
                             "ESCDELAY", "COMSPEC", "LC_ALL", "LC_CTYPE", "MIVO_CHARSET",
                             "MIVO_NEWLINE", "MIVO_TAB_WIDTH", "MIVO_INDENT", "MIVO_INSERT", "MIVO_AUTOINDENT",
                             "MIVO_SEARCH_CASE", "MIVO_SEARCH_DIRECTION", "MIVO_SYNTAX"})
        unsetenv(name);
    // Comes last so that a test's values win: MIVO_NEWLINE=CRLF is unset just above and set again
    // here.
    for (const auto& [name, value] : options_.env) {
        if (value.empty()) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
    }
    // Standard output is already the pty here, so this text also lands in output_ and on the
    // emulated screen.
    if (!options_.printed_before.empty()) write_all(STDOUT_FILENO, options_.printed_before);
    std::vector<std::string> words{binary_};
    words.insert(words.end(), options_.args.begin(), options_.args.end());
    std::vector<char*> argv;
    // Pointers are taken only once words is complete, because a growing vector may move its
    // strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

void pty_screen::start() {
    make_directory();
    // The build may sit where only its owner can go (a clone in a private
    // directory): the other user runs a copy from the test's own directory.
    if (options_.unprivileged && geteuid() == 0 && !dir_.empty()) {
        const std::string copy = dir_ + "/mivo";
        std::error_code failed;
        std::filesystem::copy_file(binary_, copy, std::filesystem::copy_options::overwrite_existing, failed);
        if (!failed) {
            // The copy belongs to root, so the other user needs the read and execute bits for
            // everyone.
            chmod(copy.c_str(), 0755);
            binary_ = copy;
        }
    }
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options_.rows);
    ws.ws_col = static_cast<unsigned short>(options_.cols);
    child_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (child_ == 0) exec_child();
    // pump reads until EAGAIN; on a blocking descriptor its last read would hang.
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void pty_screen::feed(const char* bytes, std::size_t length) {
    output_.append(bytes, length);
    vterm_input_write(vt_, bytes, length);
}

// Waits only for the first bytes, then takes all that are there. An interrupted poll counts as
// nothing having come, and the callers' loops try again.
bool pty_screen::pump(milliseconds timeout) {
    if (master_ < 0 || master_dead_) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool got = false;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) { feed(buffer, static_cast<std::size_t>(n)); got = true; continue; }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) master_dead_ = true;  // EIO: the program's side is closed
        return got;
    }
}

bool pty_screen::wait_for_text(int row, std::string_view text, milliseconds timeout) {
    return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout);
}

bool pty_screen::wait_until(const std::function<bool()>& done, milliseconds timeout) {
    auto deadline = clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so a condition that already holds succeeds even with a zero
        // timeout, and what the last pump brought is still looked at.
        if (done()) return true;
        auto left = std::chrono::duration_cast<milliseconds>(deadline - clock::now());
        if (left.count() <= 0 || master_dead_ || master_ < 0) return false;
        // Short slices, so that a condition that does not depend on output is tested again too.
        pump(std::min(left, milliseconds(100)));
    }
}

// Counts cells, not bytes, and stops at the right edge: 8 cells from column 78 of 80 give two. A
// wide character fills two cells but is added once.
std::string pty_screen::text_at(int row, int col, int length) {
    std::string text;
    for (int c = col; c < std::min(col + length, options_.cols); ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, c}, &cell);
        // A cell never written reads as a blank, which keeps the columns aligned.
        if (cell.chars[0] == 0) { text += ' '; continue; }
        if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // right half of a wide character
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) append_utf8(text, cell.chars[i]);
    }
    return text;
}

std::string pty_screen::row_text(int row) { return text_at(row, 0, options_.cols); }

int pty_screen::fg(int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return pc_colour(screen_, cell.attrs.reverse ? cell.bg : cell.fg);
}

int pty_screen::bg(int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return pc_colour(screen_, cell.attrs.reverse ? cell.fg : cell.bg);
}

// Tells reverse video apart where fg and bg cannot: default colours give -1 either way round.
bool pty_screen::reversed(int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell.attrs.reverse;
}

void pty_screen::send(std::string_view bytes) {
    if (master_ >= 0) write_all(master_, bytes);
}

void pty_screen::resize(int rows, int cols) {
    options_.rows = rows;
    // text_at clips to this width, so it must change along with the emulator's.
    options_.cols = cols;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);
}

void pty_screen::send_signal(int sig) {
    if (child_ > 0 && !status_) kill(child_, sig);
}

void pty_screen::hang_up() {
    if (master_ >= 0) close(master_);
    // Turns send, pump and resize into no-ops and keeps the destructor from closing the descriptor
    // twice.
    master_ = -1;
}

std::optional<termios> pty_screen::terminal_modes() const {
    termios modes{};
    // On Linux, asking the master gives the modes of the program's side.
    if (master_ < 0 || tcgetattr(master_, &modes) != 0) return std::nullopt;
    return modes;
}

// Keeps reading while it waits, since a program blocked on a full pty would never end. A later
// call returns the kept status.
int pty_screen::wait_exit(milliseconds timeout) {
    auto deadline = clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        pid_t done = waitpid(child_, &raw, WNOHANG);
        if (done == child_) {
            while (pump(milliseconds(0))) {}  // what it wrote last is still in the pty
            signalled_ = WIFSIGNALED(raw);
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        if (clock::now() >= deadline) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            // signalled_ stays false here, which tells a timeout from a program that died by a
            // signal itself.
            status_ = -1;
            break;
        }
        // With the pty closed pump returns at once; the short pause keeps the loop from spinning.
        if (!pump(milliseconds(20))) poll(nullptr, 0, 5);
    }
    return *status_;
}

// waitpid hands out an exit status once, so it is stored here for a later wait_exit.
bool pty_screen::has_exited() {
    if (status_) return true;
    int raw = 0;
    if (waitpid(child_, &raw, WNOHANG) != child_) return false;
    while (pump(milliseconds(0))) {}
    signalled_ = WIFSIGNALED(raw);
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return true;
}

bool pty_screen::wait_stopped(milliseconds timeout) {
    auto deadline = clock::now() + timeout;
    while (!status_ && clock::now() < deadline) {
        int raw = 0;
        // A stop leaves status_ unset, so send_signal can still wake the program with SIGCONT.
        if (waitpid(child_, &raw, WUNTRACED | WNOHANG) == child_ && WIFSTOPPED(raw)) return true;
        if (!pump(milliseconds(20))) poll(nullptr, 0, 5);
    }
    return false;
}

std::string pty_screen::printed_text() const {
    constexpr std::string_view leave = "\x1b[?1049l";
    // The last switch counts: after "\x1b[?1049lbye\r\n" the result is "bye\r\n", carriage return
    // included.
    auto at = output_.rfind(leave);
    std::string_view after = output_;
    if (at != std::string::npos) after.remove_prefix(at + leave.size());
    return strip_escapes(after);
}

}  // namespace mivo::e2e
