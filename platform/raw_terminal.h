// The terminal's line discipline as a matched pair: the modes found when the
// terminal is first taken are remembered once and put back exactly, however
// often the terminal is lent out (shell escapes) and taken again.
#pragma once

#include <termios.h>

namespace mivo {

class raw_terminal {
public:
    explicit raw_terminal(int fd);
    ~raw_terminal();
    raw_terminal(const raw_terminal&) = delete;
    raw_terminal& operator=(const raw_terminal&) = delete;

    // Remembers the modes on the first call; then raw input: every key as a
    // byte (no signals, no flow control, no CR translation, no echo), no output
    // processing, reads that return as soon as one byte is there.
    bool enter();
    // The remembered modes back, once the output already written has gone.
    void leave();

    bool is_raw() const { return raw_; }
    bool has_saved() const { return saved_valid_; }
    const termios& saved() const { return saved_; }

private:
    int fd_;
    termios saved_{};
    bool saved_valid_ = false;
    bool raw_ = false;
};

// The raw modes derived from the cooked ones (pure, as cfmakeraw).
termios raw_modes(const termios& cooked);

}  // namespace mivo
