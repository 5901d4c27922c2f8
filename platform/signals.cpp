/*
 * Turns signals into flags that the main program collects with take_pending(), and puts the
 * terminal back when the process stops, crashes or exits. A handler sets its flag, then writes a
 * byte to the self-pipe, which wakes a poll on wake_fd(). Whatever a handler needs is prepared
 * beforehand in file-static data by arm_restore() and set_crash_rescue(). install() and
 * uninstall() are counted, and only the first and last of them change dispositions.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace mivo::signals {

namespace {

// Signal handlers can only reach file-static data; this is all of it.
volatile std::sig_atomic_t resized_flag = 0;
volatile std::sig_atomic_t continued_flag = 0;
// Holds the signal's number, not just 1; if SIGHUP and then SIGTERM arrive before take_pending(),
// SIGTERM is reported.
volatile std::sig_atomic_t terminate_flag = 0;
volatile std::sig_atomic_t any_flag = 0;
int wake_pipe[2] = {-1, -1};
int users = 0;

volatile std::sig_atomic_t restore_armed = 0;
int restore_in_fd = -1;
int restore_out_fd = -1;
termios restore_modes{};
// A fixed buffer, since a handler must not allocate or follow a pointer into a string that may be
// gone.
char restore_leave[1024];
std::size_t restore_leave_len = 0;

volatile std::sig_atomic_t endings_held_off = 0;
crash_rescue rescue_fn = nullptr;
void* rescue_context = nullptr;

constexpr int flag_signals[] = {SIGWINCH, SIGCONT, SIGHUP, SIGTERM};
// SIGXFSZ (a write past `ulimit -f`) would end the editor in the middle of a
// save, the terminal left raw; ignored, the write fails with EFBIG and the
// save says so like any failed write.
constexpr int ignored_signals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int all_signals[] = {SIGWINCH, SIGCONT, SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE,
                               SIGXFSZ,  SIGTSTP, SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT};
// SIGTTIN and SIGTTOU are missing from all_signals, so uninstall() does not touch them and they
// stay ignored once held off.
constexpr int ending_signals[] = {SIGHUP,  SIGTERM, SIGPIPE, SIGINT, SIGQUIT,
                                  SIGTSTP, SIGTTIN, SIGTTOU, SIGXFSZ};
// What a rescue after a crash may take before the process is ended anyway.
constexpr unsigned rescue_seconds = 20;

bool is_ending_signal(int sig) {
    for (int s : ending_signals)
        if (s == sig) return true;
    return false;
}
// Runs parallel to all_signals: previous[i] is what install() found for all_signals[i].
struct sigaction previous[std::size(all_signals)];

// Async-signal-safe: write() and tcsetattr() only.
void emergency_restore() {
    if (!restore_armed) return;
    // Disarmed before the work, so the restore runs once per arm_restore(): an exit after a stop
    // or a fault in here does not repeat it.
    restore_armed = 0;
    std::size_t done = 0;
    while (done < restore_leave_len) {
        ssize_t n = write(restore_out_fd, restore_leave + done, restore_leave_len - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    // The modes go back even when the write above failed.
    tcsetattr(restore_in_fd, TCSANOW, &restore_modes);
}

void on_flag_signal(int sig) {
    // The interrupted code may be about to read errno, which the write below can change.
    int saved_errno = errno;
    if (sig == SIGWINCH) resized_flag = 1;
    else if (sig == SIGCONT) continued_flag = 1;
    else terminate_flag = sig;
    any_flag = 1;
    // The byte follows the flags, so a reader it wakes finds them set. When the pipe is full the
    // write fails harmlessly, as the pipe is already readable.
    if (wake_pipe[1] >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

void on_stop_signal(int) {
    int saved_errno = errno;
    emergency_restore();
    raise(SIGSTOP);  // SIGCONT then tells the input wait to take the terminal again
    errno = saved_errno;
}

// SA_RESETHAND has put the default action back; SA_NODEFER lets the raise
// take effect at once, so the process dies of the signal it got.
void on_fatal_signal(int sig) {
    emergency_restore();
    if (crash_rescue rescue = rescue_fn) {
        // Cleared before the call, so a second crash inside the rescue goes straight to raise()
        // instead of entering it again.
        rescue_fn = nullptr;
        hold_off_endings();
        // Nothing here catches SIGALRM, so its default action ends a rescue that hangs.
        alarm(rescue_seconds);
        rescue(rescue_context);
    }
    raise(sig);
}

void at_exit_restore() { emergency_restore(); }

bool set_action(int sig, void (*handler)(int), int flags, struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return sigaction(sig, &action, old) == 0;
}

struct sigaction* previous_of(int sig) {
    for (std::size_t i = 0; i < std::size(all_signals); ++i)
        if (all_signals[i] == sig) return &previous[i];
    return nullptr;
}

bool make_wake_pipe() {
    if (pipe(wake_pipe) != 0) return false;
    for (int fd : wake_pipe) {
        // Non-blocking at both ends: the handler cannot get stuck on a full pipe, and the drain
        // loop in take_pending() stops once the pipe is empty.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

}  // namespace

bool install() {
    if (users > 0) { ++users; return true; }
    if (!make_wake_pipe()) return false;
    static bool exit_hook = false;
    // An atexit registration cannot be withdrawn, so it is made once and outlives uninstall(); the
    // hook does nothing while disarmed.
    if (!exit_hook) exit_hook = std::atexit(at_exit_restore) == 0;
    for (int sig : flag_signals) set_action(sig, on_flag_signal, SA_RESTART, previous_of(sig));
    for (int sig : ignored_signals) set_action(sig, SIG_IGN, 0, previous_of(sig));
    set_action(SIGTSTP, on_stop_signal, SA_RESTART, previous_of(SIGTSTP));
    for (int sig : fatal_signals)
        set_action(sig, on_fatal_signal, SA_RESETHAND | SA_NODEFER, previous_of(sig));
    users = 1;
    return true;
}

void uninstall() {
    if (users == 0 || --users > 0) return;
    for (std::size_t i = 0; i < std::size(all_signals); ++i)
        if (!(endings_held_off && is_ending_signal(all_signals[i])))
            sigaction(all_signals[i], &previous[i], nullptr);
    // Closed only after the dispositions are back, so no handler writes to a closed descriptor.
    for (int& fd : wake_pipe) { close(fd); fd = -1; }
    resized_flag = 0;
    continued_flag = 0;
    terminate_flag = 0;
    any_flag = 0;
}

int wake_fd() { return wake_pipe[0]; }

bool any_pending() { return any_flag != 0; }

pending take_pending() {
    pending p;
    // Cleared before the pipe is drained and the flags are read, so a signal that lands during
    // those steps sets it again and any_pending() reports it.
    any_flag = 0;
    if (wake_pipe[0] >= 0) {
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {}
    }
    p.resized = resized_flag != 0;
    resized_flag = 0;
    p.continued = continued_flag != 0;
    continued_flag = 0;
    p.terminate = terminate_flag;
    terminate_flag = 0;
    return p;
}

void arm_restore(int in_fd, const termios& saved, int out_fd, std::string_view leave) {
    // Disarmed first and armed last, because a handler running between these assignments would
    // otherwise restore from a mix of old and new data.
    restore_armed = 0;
    restore_in_fd = in_fd;
    restore_out_fd = out_fd;
    restore_modes = saved;
    // A sequence of 1500 bytes is cut to 1024.
    restore_leave_len = std::min(leave.size(), sizeof restore_leave);
    std::memcpy(restore_leave, leave.data(), restore_leave_len);
    restore_armed = 1;
}

void disarm_restore() { restore_armed = 0; }

void hold_off_endings() {
    endings_held_off = 1;
    for (int sig : ending_signals) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(sig, &ignore, nullptr);
    }
}

void set_crash_rescue(crash_rescue rescue, void* context) {
    // With the function null while the context changes, a crash in between does not pair the old
    // rescue with the new context.
    rescue_fn = nullptr;
    rescue_context = context;
    rescue_fn = rescue;
}

void reset_for_child() {
    // Ignored signals stay ignored across exec, so without this a command would not react to
    // Ctrl-C.
    for (int sig : all_signals) set_action(sig, SIG_DFL, 0, nullptr);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask also survives exec, so signals blocked at the fork would stay blocked in the
    // new program.
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace mivo::signals
