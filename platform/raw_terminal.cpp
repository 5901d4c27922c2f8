#include "platform/raw_terminal.h"

#include <cerrno>

namespace mivo {

termios raw_modes(const termios& cooked) {
    termios raw = cooked;
    // Ctrl-S, Ctrl-Q, Ctrl-C, Ctrl-Z, Ctrl-V, Ctrl-O and Ctrl-\ must reach the
    // editor as keys, and Enter as CR.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    // The renderer sends complete sequences; a LF must not turn into CR LF.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads happen only after poll() saw input, so one byte is enough.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

raw_terminal::raw_terminal(int fd) : fd_(fd) {}

raw_terminal::~raw_terminal() { leave(); }

bool raw_terminal::enter() {
    if (!saved_valid_) {
        if (tcgetattr(fd_, &saved_) != 0) return false;
        saved_valid_ = true;
    }
    termios raw = raw_modes(saved_);
    int rc;
    do rc = tcsetattr(fd_, TCSADRAIN, &raw); while (rc != 0 && errno == EINTR);
    raw_ = rc == 0;
    return raw_;
}

void raw_terminal::leave() {
    if (!raw_) return;
    int rc;
    do rc = tcsetattr(fd_, TCSADRAIN, &saved_); while (rc != 0 && errno == EINTR);
    raw_ = false;
}

}  // namespace mivo
