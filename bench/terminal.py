"""An editor in an 80 x 25 pseudo-terminal, its screen kept by pyte.

    s = Session(argv, work)       # TERM=xterm-256color, a UTF-8 locale, HOME=work
    s.wait(any_row(r"Row: 1 "))   # reads until the screen shows it
    s.send(s.key("pgdn"))
    s.finish()                    # the time the program was seen to end

pyte (Debian python3-pyte) must be importable before a Session is made;
drive.ensure_tools sees to it. The benchmark scripts import this through
drive.py.
"""

import copy
import os
import re
import select
import subprocess
import time

ROWS, COLS = 25, 80


# ---------------------------------------------------------------- the screen

SGR_COLOURS = ("black", "red", "green", "brown", "blue", "magenta", "cyan", "white")


def screen_classes():
    """pyte's screen and byte stream made to follow xterm where the editors
    rely on it and pyte does not."""
    import pyte

    class Screen(pyte.Screen):
        """Private SGR and DECSTBM forms (vim's CSI > 4 ; 2 m, xterm's CSI ? r)
        are ignored; a bare CSI r resets the region; SU and SD scroll it;
        DECRC restores the one cursor DECSC saved, outside the region too;
        above or below the region the cursor moves to the screen's edge;
        erasing and scrolling blank in the background colour; bright
        colours (SGR 90-107) are told from bold; the cursor position and
        status reports are answered, as a terminal answers them."""

        replies = None  # what the terminal answers the program (a list, the Session's)

        def write_process_input(self, data):
            """Answers to the program's questions (the cursor's position,
            the device's status), as a terminal gives them."""
            self.replies.append(data)

        def select_graphic_rendition(self, *attrs, private=False, **_):
            if private:
                return
            bright_fg = bright_bg = None
            rest = []
            for a in attrs:
                if 90 <= a <= 97:
                    bright_fg = a - 90
                elif 100 <= a <= 107:
                    bright_bg = a - 100
                else:
                    rest.append(a)
                    if 30 <= a <= 39:
                        bright_fg = None
                    if 40 <= a <= 49:
                        bright_bg = None
            if rest or not attrs:
                super().select_graphic_rendition(*rest)
            if bright_fg is not None:
                self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + SGR_COLOURS[bright_fg])
            if bright_bg is not None:
                self.cursor.attrs = self.cursor.attrs._replace(bg="bright" + SGR_COLOURS[bright_bg])

        def set_margins(self, top=None, bottom=None, private=False, **kwargs):
            if private:
                return
            if not top and not bottom:
                self.margins = None
                return
            super().set_margins(top or 1, bottom, **kwargs)

        def region(self):
            m = self.margins
            return (m.top, m.bottom) if m else (0, self.lines - 1)

        def fill(self, first, last):
            blank = self.cursor.attrs._replace(data=" ")
            for y in range(first, last + 1):
                line = self.buffer[y]
                for x in range(self.columns):
                    line[x] = blank

        def cursor_down(self, count=None):
            top, bottom = self.region()
            end = bottom if top <= self.cursor.y <= bottom else self.lines - 1
            self.cursor.y = min(self.cursor.y + (count or 1), end)

        def cursor_up(self, count=None):
            top, bottom = self.region()
            end = top if top <= self.cursor.y <= bottom else 0
            self.cursor.y = max(self.cursor.y - (count or 1), end)

        def scroll_up(self, count=None, **_):
            top, bottom = self.region()
            for _ in range(count or 1):
                for y in range(top, bottom):
                    self.buffer[y] = self.buffer[y + 1]
                self.buffer.pop(bottom, None)
                self.fill(bottom, bottom)
            self.dirty.update(range(self.lines))

        def scroll_down(self, count=None, **_):
            top, bottom = self.region()
            for _ in range(count or 1):
                for y in range(bottom, top, -1):
                    self.buffer[y] = self.buffer[y - 1]
                self.buffer.pop(top, None)
                self.fill(top, top)
            self.dirty.update(range(self.lines))

        def index(self):
            top, bottom = self.region()
            at_bottom = self.cursor.y == bottom
            super().index()
            if at_bottom:
                self.fill(bottom, bottom)

        def reverse_index(self):
            top, bottom = self.region()
            at_top = self.cursor.y == top
            super().reverse_index()
            if at_top:
                self.fill(top, top)

        def insert_lines(self, count=None):
            top, bottom = self.region()
            count, y = count or 1, self.cursor.y
            super().insert_lines(count)
            if top <= y <= bottom:
                self.fill(y, min(y + count - 1, bottom))

        def save_cursor(self):
            super().save_cursor()
            del self.savepoints[:-1]  # one saved cursor, as xterm keeps

        def restore_cursor(self):
            """Back where DECSC took the cursor, outside the scrolling
            region too, and the saved cursor kept for the next DECRC."""
            if not self.savepoints:
                return super().restore_cursor()
            kept = self.savepoints[0]
            y = kept.cursor.y
            super().restore_cursor()
            self.cursor = copy.copy(self.cursor)
            self.cursor.y = y
            self.savepoints.append(kept)

        def delete_lines(self, count=None):
            top, bottom = self.region()
            count, y = count or 1, self.cursor.y
            super().delete_lines(count)
            if top <= y <= bottom:
                self.fill(max(bottom - count + 1, y), bottom)

    class Stream(pyte.ByteStream):
        csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")

    return Screen, Stream


# ---------------------------------------------------------------- the pty

KEYS = {"pgdn": b"\x1b[6~", "end": b"\x1b[F", "ctrl_end": b"\x1b[1;5F", "ctrl_home": b"\x1b[1;5H",
        "alt_f2": b"\x1b[1;3Q"}


def environment(home, extra=None):
    """The variables a program runs with: this one's, in a UTF-8 locale,
    with HOME (and so the editor's settings and state) in home, and extra's
    (a value of None unsets one)."""
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=home)
    for k in ("MIVO_MEMORY", "XDG_CONFIG_HOME", "XDG_STATE_HOME"):
        env.pop(k, None)
    for k, v in (extra or {}).items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    return env


class Session:
    """One editor in a pseudo-terminal, its screen kept by a terminal emulator."""

    def __init__(self, argv, cwd, env=None):
        """env: variables set (a value of None unsets one) over the common ones."""
        import fcntl
        import struct
        import termios
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = environment(cwd, dict(env or {}, TERM="xterm-256color"))
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
                                     start_new_session=True, close_fds=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        screen, stream = screen_classes()
        self.screen = screen(COLS, ROWS)
        self.screen.replies = []
        self.stream = stream(self.screen)
        self.received = 0
        self.last_output = self.started  # when the program last wrote
        self.capture = None  # a list: every chunk read is appended
        self.app_cursor = False
        self.tail = b""
        self.ended = None  # when the program was seen to end
        self.usage = None  # its (user, system) seconds, once it has

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            return False
        if not data:
            return False
        self.received += len(data)
        self.last_output = time.perf_counter()
        if self.capture is not None:
            self.capture.append(data)
        # Cursor keys are sent in the form the program asked for (DECCKM).
        seen = self.tail + data
        on, off = seen.rfind(b"\x1b[?1h"), seen.rfind(b"\x1b[?1l")
        if on != off:
            self.app_cursor = on > off
        self.tail = seen[-8:]
        self.stream.feed(data)
        if self.screen.replies:
            try:
                self.send("".join(self.screen.replies))
            except OSError:  # the program has gone
                pass
            self.screen.replies.clear()
        return True

    def rows(self):
        return self.screen.display

    def wait(self, predicate, timeout=60.0):
        """Reads until predicate(self) holds; the time it did."""
        end = time.perf_counter() + timeout
        while not predicate(self):
            if time.perf_counter() > end:
                raise TimeoutError("screen:\n" + "\n".join(self.rows()))
            self.pump(0.05)
        return time.perf_counter()

    def settle(self, idle=0.04, timeout=5.0):
        """Reads until the program has been quiet for `idle` seconds."""
        end = time.perf_counter() + timeout
        while time.perf_counter() < end and self.pump(idle):
            pass

    def settled_at(self, idle=0.05, timeout=30.0):
        """Reads until the program has been quiet for `idle` seconds: the
        time of its last output (a key's reply ends there)."""
        self.settle(idle, timeout)
        return self.last_output

    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        os.write(self.fd, data)

    def key(self, name):
        arrows = {"down": b"B", "up": b"A"}
        if name in arrows:
            return (b"\x1bO" if self.app_cursor else b"\x1b[") + arrows[name]
        return KEYS[name]

    def reap(self):
        """Whether the program has ended, taking its status and rusage once
        it has (the end's time in self.ended, user and system seconds in
        self.usage)."""
        if self.ended is None:
            pid, status, usage = os.wait4(self.proc.pid, os.WNOHANG)
            if pid:
                self.ended = time.perf_counter()
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                self.usage = (usage.ru_utime, usage.ru_stime)
        return self.ended is not None

    def running(self):
        return not self.reap()

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self, timeout=120.0):
        """Waits for the program to end: the time it did."""
        end = time.perf_counter() + timeout
        while not self.reap():
            if time.perf_counter() > end:
                self.proc.kill()
                self.proc.wait()
                raise TimeoutError("did not exit:\n" + "\n".join(self.rows()))
            self.pump(0.005)
        while self.pump(0):
            pass
        os.close(self.fd)
        return self.ended


# ---------------------------------------------------------------- what the screen shows

def any_row(pattern):
    rx = re.compile(pattern)
    return lambda s: any(rx.search(r) for r in s.rows())


def cursor_on(text, text_rows):
    """The cursor stands on a text row (above the editor's own rows) holding text."""
    def shown(s):
        row = s.screen.cursor.y
        return row < text_rows and text in s.rows()[row]
    return shown


def cursor_on_line(text, text_rows=ROWS):
    """The cursor stands on a text row that holds text alone."""
    def shown(s):
        row = s.screen.cursor.y
        return row < text_rows and s.rows()[row].strip() == text
    return shown
