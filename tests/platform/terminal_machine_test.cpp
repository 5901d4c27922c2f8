// The terminal machine on a real pseudo-terminal: what it sends, which modes
// the line discipline is in, and how it leaves on every way out.
#include "platform/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/term_input.h"

namespace mivo {
namespace {

// Private mode 1049 switches a terminal to its alternate screen (h) and back (l). How often each
// has been sent tells how often the machine has taken the terminal and given it back.
constexpr std::string_view enter_screen = "\x1b[?1049h";
constexpr std::string_view leave_screen = "\x1b[?1049l";

// Compared field by field because termios has no operator==. The line speeds are not part of the
// comparison.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class TerminalMachine : public testing::Test {
protected:
    void SetUp() override {
        // The environment of whoever runs the tests must not steer the machine. This also clears
        // what an earlier test in the same process has set, such as MIVO_MOUSE.
        for (const char* name : {"NO_COLOR", "COLORTERM", "MIVO_VIDEO", "MIVO_MOUSE", "MIVO_ROWS",
                                 "ESCDELAY", "COMSPEC"})
            unsetenv(name);
        setenv("TERM", "xterm-256color", 1);
        setenv("MIVO_MEMORY", "1M", 1);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
        // Without O_NONBLOCK the inner loop of read_until would hang in read() once the pty is
        // drained, and its timeout would never be looked at.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Taken before a machine touches the terminal. The tests compare the slave's modes with
        // this after each way out.
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    }
    void TearDown() override {
        // A test may close the master itself to cause a hangup. It then sets master_ to -1 so that
        // the descriptor is not closed a second time here.
        if (master_ >= 0) close(master_);
        close(slave_);
    }

    // Reads what the machine sent until `part` has been seen `times` times.
    bool read_until(std::string_view part, std::size_t times = 1, int timeout_ms = 3000) {
        // output_ is never emptied, so `times` counts from the start of the test and not from the
        // last call. The time is counted in steps of 20 ms per round, although poll returns sooner
        // when bytes arrive. With a timeout of 0 what is already there is still read once.
        for (int waited = 0;; waited += 20) {
            char buffer[4096];
            ssize_t n;
            while ((n = read(master_, buffer, sizeof buffer)) > 0) output_.append(buffer, n);
            if (count(output_, part) >= times) return true;
            if (waited >= timeout_ms) return false;
            pollfd p{master_, POLLIN, 0};
            poll(&p, 1, 20);
        }
    }

    // What is written to the master arrives on the slave as keyboard input. A failed ASSERT here
    // returns from this helper, not from the test that called it.
    void type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The next key, waiting a few seconds at most.
    static key_input next_key(terminal_machine& m) {
        // At most 20 waits of 200 ms, about four seconds. If no key comes, an empty key_input is
        // returned and the caller's comparison reports it.
        for (int tries = 0; tries < 20 && !m.key_waiting(); ++tries) m.wait_for_input(200);
        return m.key_waiting() ? m.read_key() : key_input{};
    }

    // The modes belong to the pty and not to a descriptor, so this also sees what a child process
    // has set on the same slave.
    termios slave_modes() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        // The size has to be in place before the signal is raised, so that whoever reacts to the
        // signal reads the new one.
        ioctl(master_, TIOCSWINSZ, &ws);
        raise(SIGWINCH);  // the pty is not our controlling terminal: the kernel sends nothing
    }

    // The test keeps the slave open next to the machine, which lets it read the modes after the
    // machine, or a child process holding it, is gone.
    int master_ = -1, slave_ = -1;
    termios original_{};
    std::string output_;
};

TEST_F(TerminalMachine, TakesTheTerminalOnTheFirstFrameAndGivesItBackExactly) {
    terminal_machine m(slave_, slave_);
    m.probe();
    EXPECT_EQ(m.display_rows(), 25);
    EXPECT_EQ(m.screen_rows(), 25);
    EXPECT_EQ(m.memory_available(), 1u << 20);
    m.write_stdout("before");  // the real standard output until the first frame
    ASSERT_TRUE(read_until("before"));
    EXPECT_EQ(count(output_, enter_screen), 0u);

    m.present();
    ASSERT_TRUE(read_until(enter_screen));
    termios raw = slave_modes();
    // With these off, bytes arrive without waiting for a whole line, are not echoed, and Ctrl-C is
    // a byte instead of a signal.
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    // IXON would swallow Ctrl-S and Ctrl-Q; ICRNL would turn Enter's carriage return into the line
    // feed that Ctrl-J sends.
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));

    m.release_display();
    ASSERT_TRUE(read_until(leave_screen));
    EXPECT_TRUE(same_modes(slave_modes(), original_));
    m.write_stdout("Thank you\n");
    ASSERT_TRUE(read_until("Thank you\r\n"));  // cooked output again

    // A second release must send nothing more: the count of leave_screen below is still one.
    m.release_display();
    m.present();  // given back for good: not taken again
    EXPECT_FALSE(read_until(enter_screen, 2, 0));  // present() writes before it returns
    EXPECT_EQ(count(output_, leave_screen), 1u);
}

TEST_F(TerminalMachine, NotATerminalOffersNoDisplay) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    {
        // The inner block destroys the machine before the pipe is read. Any escape sequence sent
        // by present() or on destruction would therefore stand in the buffer beside "Sorry" and
        // fail the comparison.
        terminal_machine m(pipe_fds[0], pipe_fds[1]);
        m.probe();
        EXPECT_EQ(m.display_rows(), 0);
        EXPECT_EQ(m.screen_rows(), 25);
        EXPECT_FALSE(m.mouse_available());
        m.present();
        m.write_stdout("Sorry");
    }
    char buffer[64];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "Sorry");
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST_F(TerminalMachine, DecodesKeysAndResolvesALoneEscape) {
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    // In order: the Insert sequence, a, Ctrl-S, the two UTF-8 bytes of U+00E4, and an Escape with
    // nothing behind it. That last byte could also begin a sequence, so it is the passing of time
    // that makes it a key.
    type("\x1b[2~a\x13\xc3\xa4\x1b");
    constexpr auto key = key_input::kind::key, typed = key_input::kind::typed;
    EXPECT_EQ(next_key(m), (key_input{key, bios::ins}));
    // The high byte is the scan code, 1E for the A key, and the low byte is the character, 61.
    EXPECT_EQ(next_key(m), (key_input{typed, 0x1E61, U'a'}));  // a
    EXPECT_EQ(next_key(m), (key_input{key, 0x1F13}));  // Ctrl-S reaches the editor: no flow control
    // The character's code page 437 value, 84, stands in the low byte with scan code 0. The same
    // number in the high byte, 8400, would be Ctrl-PgUp.
    EXPECT_EQ(next_key(m), (key_input{typed, 0x0084, U'\u00E4'}));  // a-umlaut, not Ctrl-PgUp
    EXPECT_EQ(next_key(m), (key_input{key, bios::esc}));
    EXPECT_FALSE(m.key_waiting());
}

TEST_F(TerminalMachine, MouseReportsGoToTheMouseQueue) {
    terminal_machine m(slave_, slave_);
    m.probe();
    ASSERT_TRUE(m.mouse_available());
    // Asked for before the terminal is taken; the sequence that turns reports on is awaited after
    // present().
    m.set_mouse_reporting(true);
    m.present();
    ASSERT_TRUE(read_until("\x1b[?1006h"));
    // Button 0 at column 5, row 3, pressed (M) and released (m). These reports count from 1, so
    // the expected place is row 2, column 4.
    type("\x1b[<0;5;3M\x1b[<0;5;3m");
    mouse_report report;
    for (int tries = 0; tries < 20 && !m.read_mouse(report); ++tries) m.wait_for_input(200);
    EXPECT_EQ(report.row, 2);
    EXPECT_EQ(report.col, 4);
    EXPECT_TRUE(report.left_down);
    for (int tries = 0; tries < 20 && !m.read_mouse(report); ++tries) m.wait_for_input(200);
    EXPECT_TRUE(report.left_release);
    EXPECT_FALSE(m.key_waiting());

    m.set_mouse_reporting(false);
    ASSERT_TRUE(read_until("\x1b[?1000l"));
}

TEST_F(TerminalMachine, MouseReportingOnlyWhenAskedForAndBackAfterAShellEscapeAndAResize) {
    // Fixes the shell, so that the result does not depend on the one in the user's environment.
    setenv("SHELL", "/bin/sh", 1);
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    ASSERT_TRUE(read_until(enter_screen));
    EXPECT_EQ(count(output_, "\x1b[?1000h"), 0u) << "nobody reads reports yet";
    m.set_mouse_reporting(true);
    ASSERT_TRUE(read_until("\x1b[?1000h"));
    EXPECT_EQ(m.run_shell("true", ""), 0);
    m.present();
    ASSERT_TRUE(read_until("\x1b[?1000h", 2));
    // The last "off" stands before the last "on", so the reports were off while the shell had the
    // terminal and did not stay off.
    EXPECT_LT(output_.rfind("\x1b[?1000l"), output_.rfind("\x1b[?1000h")) << "off for the shell, then on";
    resize(30, 90);
    m.wait_for_input(500);
    EXPECT_TRUE(read_until("\x1b[?1000h", 3));
}

TEST_F(TerminalMachine, NoMouseWhenSwitchedOff) {
    setenv("MIVO_MOUSE", "0", 1);
    terminal_machine m(slave_, slave_);
    m.probe();
    EXPECT_FALSE(m.mouse_available());
    // The request is made all the same: the setting in the environment has to win over it.
    m.set_mouse_reporting(true);
    m.present();
    ASSERT_TRUE(read_until(enter_screen));
    EXPECT_EQ(count(output_, "\x1b[?1000h"), 0u);
}

TEST_F(TerminalMachine, StandardOutputWhileTakenIsATeletypeAtTheCursor) {
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    // From row 0, column 17, A and B land in cells 17 and 18. The newline also returns to column
    // 0, so C lands at 1 * 80 + 0 = 80.
    m.set_cursor(0, 17);
    m.write_stdout("AB\nC");
    // A view of the machine's memory and not a copy: the D written later is seen through it.
    auto video = m.video();
    EXPECT_EQ(video[17].ch, 'A');
    EXPECT_EQ(video[18].ch, 'B');
    EXPECT_EQ(video[80].ch, 'C');
    m.write_stdout("D");  // goes on where the last write ended
    EXPECT_EQ(video[81].ch, 'D');
}

TEST_F(TerminalMachine, ScreenRowsKeepWhatFits) {
    terminal_machine m(slave_, slave_);
    m.probe();
    // The first cell of row 24, the last of 25 rows. It has to survive the growth to 30 rows,
    // while the new rows come up blank in attribute 07.
    m.video()[24 * 80] = cell{'x', 0x17};
    m.set_screen_size(30, 80);
    EXPECT_EQ(m.video().size(), 30u * 80);
    EXPECT_EQ(m.video()[24 * 80], (cell{'x', 0x17}));
    EXPECT_EQ(m.video()[29 * 80 + 79], (cell{' ', 0x07}));
    m.set_screen_size(24, 80);
    EXPECT_EQ(m.video().size(), 24u * 80);
    // Another width lays every row out anew: nothing is kept.
    m.set_screen_size(24, 132);
    EXPECT_EQ(m.video().size(), 24u * 132);
    EXPECT_EQ(m.screen_cols(), 132);
    EXPECT_EQ(m.video()[0], (cell{' ', 0x07}));
}

TEST_F(TerminalMachine, ResizeIsNoticedByTheInputWait) {
    setenv("MIVO_ROWS", "25", 1);
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    resize(40, 100);
    m.wait_for_input(2000);
    EXPECT_EQ(m.display_rows(), 25) << "pinned";
    EXPECT_FALSE(m.key_waiting());
    // One row fewer than the 25 asked for, so there is no display at all rather than a shorter
    // one.
    resize(24, 100);
    m.wait_for_input(2000);
    EXPECT_EQ(m.display_rows(), 0) << "too small for the pinned height";
    unsetenv("MIVO_ROWS");
}

TEST_F(TerminalMachine, ResizeFollowsTheTerminal) {
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    resize(30, 90);
    m.wait_for_input(2000);
    EXPECT_EQ(m.display_rows(), 30);
    EXPECT_EQ(m.display_cols(), 90);
    // The 30 rows would do, but 79 columns are fewer than 80. Both dimensions then read 0.
    resize(30, 79);
    m.wait_for_input(2000);
    EXPECT_EQ(m.display_rows(), 0);
    EXPECT_EQ(m.display_cols(), 0);
}

TEST_F(TerminalMachine, EndOfInputEndsTheWaitInsteadOfSpinning) {
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    close(master_);
    master_ = -1;
    // The hangup need not come out of the first wait, so up to five are allowed. The bound lets
    // the test fail instead of running forever.
    EXPECT_THROW(for (int i = 0; i < 5; ++i) m.wait_for_input(1000), terminal_hangup);
    EXPECT_TRUE(m.hung_up());
}

TEST_F(TerminalMachine, TerminateSignalRestoresTheTerminalAndEndsTheWait) {
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    ASSERT_TRUE(read_until(enter_screen));
    // raise() delivers the signal to the test process itself, which has to survive it: the machine
    // turns it into an exception from the wait.
    raise(SIGTERM);
    EXPECT_THROW(for (int i = 0; i < 5; ++i) m.wait_for_input(1000), terminal_hangup);
    EXPECT_TRUE(read_until(leave_screen));
    EXPECT_TRUE(same_modes(slave_modes(), original_));
}

TEST_F(TerminalMachine, ShellEscapeLendsTheTerminalInItsNormalMode) {
    setenv("SHELL", "/bin/sh", 1);
    terminal_machine m(slave_, slave_);
    m.probe();
    m.present();
    ASSERT_TRUE(read_until(enter_screen));
    // The command looks at the pty's modes while it runs: canonical input is back.
    std::string check = std::string("stty -a < ") + ttyname(slave_) + " | grep -q -- ' icanon'";
    // The status is grep's, 0 when found. The blank in the pattern matters: stty writes "-icanon"
    // when the mode is off, and that does not match.
    EXPECT_EQ(m.run_shell(check, ""), 0);
    EXPECT_EQ(m.run_shell("exit 3", "banner\n"), 3);
    m.present();
    // Three entries against two exits: the first frame, then one return after each of the two
    // commands.
    ASSERT_TRUE(read_until(enter_screen, 3));
    EXPECT_LT(output_.rfind(leave_screen), output_.find("banner\r\n")) << "on the user's own screen";
    EXPECT_EQ(count(output_, leave_screen), 2u);
    EXPECT_FALSE(slave_modes().c_lflag & ICANON) << "taken again";

    // A command interpreter that cannot be started gives -1, which keeps it apart from the
    // command's own status of 3. The terminal is in the machine's modes again afterwards.
    setenv("COMSPEC", "/nonexistent/command.com", 1);
    EXPECT_EQ(m.run_shell("exit 3", ""), -1);
    EXPECT_FALSE(slave_modes().c_lflag & ICANON);
    unsetenv("COMSPEC");
}

// In a child process: takes the terminal, then dies of `sig`.
class CrashRestore : public TerminalMachine, public testing::WithParamInterface<int> {};

TEST_P(CrashRestore, FatalSignalRestoresTheTerminal) {
    pid_t pid = fork();
    if (pid == 0) {
        // The child is meant to die of a signal and should leave no core file behind.
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        terminal_machine m(slave_, slave_);
        m.probe();
        m.present();
        raise(GetParam());
        // Reached if the signal did not kill the child. The parent then sees a normal exit and
        // fails, and _exit keeps the child from running the rest of the test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The handler must not hide the cause: after restoring the terminal the process still has to
    // die of the same signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_TRUE(read_until(leave_screen));
    EXPECT_TRUE(same_modes(slave_modes(), original_));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashRestore, testing::Values(SIGSEGV, SIGABRT, SIGFPE));

TEST_F(TerminalMachine, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    pid_t pid = fork();
    if (pid == 0) {
        terminal_machine m(slave_, slave_);
        m.probe();
        try {
            // The child never calls present(), yet the parent waits for enter_screen: the wait
            // itself takes the terminal.
            for (;;) m.wait_for_input(-1);
        } catch (const terminal_hangup&) {
        }
        _exit(0);
    }
    ASSERT_TRUE(read_until(enter_screen));
    kill(pid, SIGTSTP);
    int status = 0;
    // WUNTRACED makes waitpid return for a child that has stopped, not just for one that has
    // ended.
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(read_until(leave_screen));
    EXPECT_TRUE(same_modes(slave_modes(), original_));

    kill(pid, SIGCONT);
    EXPECT_TRUE(read_until(enter_screen, 2));
    EXPECT_FALSE(slave_modes().c_lflag & ICANON);

    // The child leaves through the exception and _exit, which runs no destructor. The modes
    // checked below were therefore restored before the exception was caught.
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(same_modes(slave_modes(), original_));
}

}  // namespace
}  // namespace mivo
