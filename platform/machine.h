// The PC the editor runs on: text video memory, the hardware cursor, the BIOS
// keyboard queue, the clock, standard output and the command interpreter.
//
// Two machines implement it: the terminal machine (the real program, a POSIX
// terminal) and the headless machine (tests: scripted keys, in-memory screen,
// fake clock). Nothing outside platform/ talks to a terminal.
//
//   terminal bytes -> input decoder -> keyboard queue -> key_waiting/read_key
//   video memory (rows x cols cells) -> renderer -> terminal bytes
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mivo {

class file_io;

// The screen follows the terminal: as wide as it is (at least the PC's own
// pc_cols, which MIVO_SCREEN=PC keeps) and as high (at least min_rows, the
// PC's own pc_rows when pinned with MIVO_ROWS=25).
inline constexpr int pc_cols = 80;
inline constexpr int pc_rows = 25;
inline constexpr int min_rows = 21;

// One cell of text video memory: code-page 437 character, then attribute
// (low nibble foreground, high nibble background, PC colour order).
//
// Text of a UTF-8 buffer needs more than the code page: such a cell carries
// the Unicode character in `text` (drawn instead of the byte's glyph; `ch`
// then holds an ASCII stand-in for whoever reads only bytes) and a
// combining character to draw over it in `mark`. A wide character fills two
// cells; the second holds wide_tail.
struct cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    char32_t text = 0;
    char32_t mark = 0;
    friend bool operator==(const cell&, const cell&) = default;
};
inline constexpr char32_t wide_tail = 0xFFFFFFFF;

// Cursor shape in the BIOS format: start scan line << 8 | end scan line.
using cursor_shape = std::uint16_t;

// The software mouse pointer as the PC's mouse driver draws it: the cell
// under it shows (cell AND screen) XOR cursor, each mask attribute << 8 |
// character. A screen mask that keeps the character (low byte 0xFF) with a
// cursor mask that leaves it (low byte 0) shows the pointer by colour alone,
// so that a terminal's own selection still copies what the cell holds; such
// a pointer that would leave the cell its own background (a blank would not
// show it) has its two colours swapped.
struct pointer_masks {
    std::uint16_t screen = 0x00FF;
    std::uint16_t cursor = 0x7000;
    friend bool operator==(const pointer_masks&, const pointer_masks&) = default;
};

inline bool keeps_character(pointer_masks m) { return (m.screen & 0xFF) == 0xFF && (m.cursor & 0xFF) == 0; }

// The cell as the pointer over it shows it.
inline cell pointer_over(cell under, pointer_masks m) {
    cell shown = under;
    shown.attr = static_cast<std::uint8_t>((under.attr & (m.screen >> 8)) ^ (m.cursor >> 8));
    if (!keeps_character(m)) {
        shown.ch = static_cast<std::uint8_t>((under.ch & m.screen) ^ m.cursor);
        shown.text = shown.mark = 0;
    } else if ((shown.attr & 0xF0) == (under.attr & 0xF0)) {
        shown.attr = static_cast<std::uint8_t>(shown.attr << 4 | shown.attr >> 4);
    }
    return shown;
}

struct local_time {
    int year = 1980, month = 1, day = 1;  // month 1..12
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;                      // 0 = Sunday
    int millisecond = 0;                  // into the current second
};

// One item of the keyboard queue. A key is what the binding table looks up; a
// typed character is text the terminal sent, to be taken as text even where
// its code-page 437 byte equals an extended key's code (132, a-umlaut, is also
// Ctrl-PgUp's). Mouse reports have a queue of their own.
struct key_input {
    enum class kind : std::uint8_t {
        key,    // key_word: the BIOS word, scan code << 8 | character
        typed,  // key_word: the character's CP437 byte in the low byte; printable
                // ASCII keeps the scan code of the key that types it
        // A bracketed paste: its start, each character of its text (as typed,
        // a tab 0x09, a line end 0x0D whatever the terminal sent), its end.
        paste_begin,
        pasted,
        paste_end,
        // A run of a paste's text as it came, many characters at once: the
        // machine hands over its bytes (take_pasted_text) as UTF-8, every
        // line end a CR, tabs and form feeds kept, other control bytes left out.
        pasted_text,
    };
    kind type = kind::key;
    std::uint16_t key_word = 0;
    // Typed: the character as the terminal sent it. key_word's low byte is 0
    // when the code page has no glyph for it.
    char32_t unicode = 0;
    friend bool operator==(const key_input&, const key_input&) = default;
};

// A mouse report in driver terms: the pointer's cell and the left button.
struct mouse_report {
    int row = 0, col = 0;
    bool left_down = false;   // button state after this report
    bool left_release = false;  // this report is a release of the left button
};

class machine {
public:
    virtual ~machine() = default;

    // ---- video ----
    // 2, 3 or 7; anything else is not an 80-column text mode.
    virtual int video_mode() const = 0;
    // Rows the display offers now; below min_rows (or 0) when it is too small
    // or narrower than pc_cols. The editor lays out its screen from this.
    virtual int display_rows() const = 0;
    // Columns the display offers now (at least pc_cols), 0 when it is too small.
    virtual int display_cols() const = 0;
    // The size of video memory; the editor sets it when it lays out the screen.
    virtual int screen_rows() const = 0;
    virtual int screen_cols() const = 0;
    virtual void set_screen_size(int rows, int cols) = 0;
    // screen_rows() x screen_cols() cells, row-major.
    virtual std::span<cell> video() = 0;
    // The cursor sits at the linear cell address row * screen_cols() + col;
    // an address past the last cell hides it.
    virtual void set_cursor(int row, int col) = 0;
    virtual void set_cursor_shape(cursor_shape shape) = 0;
    virtual cursor_shape startup_cursor_shape() const = 0;
    // Software mouse cursor drawn over one cell without touching video memory
    // (row < 0 removes it).
    virtual void set_mouse_cursor(int row, int col, pointer_masks masks) = 0;
    // Send the screen to the display now (before a shell escape, for tests).
    virtual void present() = 0;
    // The next present() repaints everything.
    virtual void invalidate() = 0;

    // ---- keyboard ----
    // Cheap: looks at the queue, and at the terminal at most every few ms.
    virtual bool key_waiting() = 0;
    // Takes the next key or typed character. Only called when key_waiting()
    // said yes.
    virtual key_input read_key() = 0;
    // The bytes of the pasted_text run read_key returned last (then empty).
    virtual std::string take_pasted_text() = 0;
    // Nothing is waiting: show the screen and sleep until input arrives, the
    // display changes size, or timeout_ms passes (negative: no timeout).
    virtual void wait_for_input(int timeout_ms) = 0;

    // ---- mouse ----
    // Whether a pointing device is available (terminal mouse reporting).
    virtual bool mouse_available() const = 0;
    virtual void set_mouse_reporting(bool on) = 0;
    // Takes the next mouse report, if any.
    virtual bool read_mouse(mouse_report& out) = 0;

    // ---- clock ----
    virtual local_time now() const = 0;
    virtual std::int64_t monotonic_ms() const = 0;

    // ---- standard output and the command interpreter ----
    // While the screen is taken this is a teletype into video memory; before
    // and after, the real standard output.
    virtual void write_stdout(std::string_view text) = 0;
    // Hands the display back in its normal mode, writes banner to the real
    // standard output, runs `interpreter -c command` (an empty command: an
    // interactive interpreter) and takes the display again; the next frame
    // repaints everything. Returns the exit status, or -1 when the
    // interpreter could not be run.
    virtual int run_shell(const std::string& command, std::string_view banner) = 0;

    // Gives the display back for good (shut-down): the terminal returns to its
    // normal mode and standard output is the real one again. The display is
    // taken on the first frame, so output before that is real output too.
    virtual void release_display() = 0;

    // Memory the editor may use for its data, in bytes.
    virtual std::uint64_t memory_available() const = 0;

    // ---- the system clipboard ----
    // Whether text put on the clipboard reaches the system's (the terminal
    // takes OSC 52, or MIVO_CLIPBOARD says so).
    virtual bool clipboard_available() const = 0;
    // Puts UTF-8 text on the system clipboard; nothing when it is not available.
    virtual void set_clipboard(std::string_view utf8) = 0;

    // ---- files ----
    // Every call that writes a file goes through here (platform/file_io.h).
    virtual file_io& files() = 0;
};

// Thrown by machine::exit_program users to leave the editor from deep inside a
// command (the three fatal failures); main() catches it and exits with 0.
struct program_exit {};

}  // namespace mivo

namespace mivo {
// Thrown from the terminal machine's input wait when the terminal has gone away
// (hang-up): no key can ever arrive again.
struct terminal_hangup : program_exit {};
}  // namespace mivo
