/* The floor under a paste: a program that takes a bracketed paste from its
 * terminal and does nothing with it.
 *
 *     paste_reader            prints "ready", then "pasted N bytes" and ends
 *
 * It puts the terminal in raw mode, asks for bracketed paste (CSI ? 2004 h)
 * and reads until it has seen the end bracket (CSI 201 ~), which may arrive
 * split across two reads; N counts every byte read, brackets included.
 */
#define _GNU_SOURCE  /* memmem */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static const char end_bracket[] = "\x1b[201~";

int main(void) {
    struct termios was, raw;
    if (tcgetattr(0, &was) != 0) {
        perror("tcgetattr");
        return 1;
    }
    raw = was;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
    fputs("\x1b[?2004hready\r\n", stdout);
    fflush(stdout);

    enum { keep = sizeof end_bracket - 1 };
    char buffer[keep + (64 << 10)];
    size_t kept = 0;
    long long total = 0;
    for (;;) {
        ssize_t n = read(0, buffer + kept, sizeof buffer - kept);
        if (n <= 0) break;
        total += n;
        size_t have = kept + (size_t)n;
        if (memmem(buffer, have, end_bracket, keep)) break;
        kept = have < keep ? have : keep;
        memmove(buffer, buffer + have - kept, kept);
    }
    tcsetattr(0, TCSANOW, &was);
    printf("\x1b[?2004lpasted %lld bytes\n", total);
    return 0;
}
