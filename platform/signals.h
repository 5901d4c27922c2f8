// The terminal machine's signal handling. Handlers only set flags and write a
// byte to a self-pipe that the input wait polls; the one exception is the
// emergency restore, which puts the terminal back from precomputed data with
// async-signal-safe calls only (write, tcsetattr) before the process dies or
// stops:
//
//   SIGWINCH          flag: re-read the size, repaint
//   SIGCONT           flag: take the terminal again, repaint
//   SIGHUP, SIGTERM   flag: the input wait restores the terminal and ends
//   SIGINT, SIGQUIT   ignored (Ctrl-Break must not end the editor)
//   SIGXFSZ           ignored: a write past the file-size limit fails (EFBIG)
//   SIGTSTP           emergency restore, then stop
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT
//                     emergency restore, then the default action
//
// The emergency restore also runs at exit(), so no way out leaves the
// terminal raw. SIGPIPE is ignored while the handlers are in: a write to a
// reader that went away fails with EPIPE instead of ending the editor.
//
// Once the editor has begun writing recovery files, hold_off_endings() makes
// every signal that would end or stop it harmless for the rest of the process,
// so that a second hang-up cannot cut a recovery file short. A crash signal
// calls the crash rescue (set by the program) after the emergency restore,
// with the endings held off and an alarm set, so that a rescue that hangs or
// faults still ends the process.
#pragma once

#include <termios.h>

#include <string_view>

namespace mivo::signals {

struct pending {
    bool resized = false;
    bool continued = false;
    int terminate = 0;  // SIGHUP or SIGTERM when one arrived
};

// Installs the handlers (once; later calls only count). Returns false when
// the self-pipe cannot be made.
bool install();
// Puts the dispositions found by install() back when the last user leaves.
void uninstall();

// The read end of the self-pipe, for poll(); -1 when not installed.
int wake_fd();
// Cheap: whether any flag is set.
bool any_pending();
// Reads and clears the flags and empties the self-pipe.
pending take_pending();

// What the emergency restore writes to out_fd and which modes it puts back on
// in_fd. `leave` is copied (it is cut at 1 KiB).
void arm_restore(int in_fd, const termios& saved, int out_fd, std::string_view leave);
void disarm_restore();

// From now on SIGHUP, SIGTERM, SIGPIPE, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN,
// SIGTTOU and SIGXFSZ are ignored, whatever install() and uninstall() do
// afterwards.
void hold_off_endings();

// Called once, from the handler of a crash signal: only async-signal-safe
// work belongs there. Null removes it.
using crash_rescue = void (*)(void* context);
void set_crash_rescue(crash_rescue rescue, void* context);

// Resets every disposition install() changed to the default (for a child
// process before exec).
void reset_for_child();

}  // namespace mivo::signals
