/*
 * Runs a window of character codes that holds the keyboard until Esc: show_ascii_table waits for
 * keys, changes the page or the window's columns and redraws. Turning a page only overdraws the
 * open window, while moving it puts back the screen beneath, sets new columns in the shared frame
 * and opens the window again. Each opening saves the screen and each move or exit restores it, so
 * the two must stay paired.
 */
#include "screen/ascii_table.h"

#include <cstdio>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "screen/frames.h"
#include "core/video.h"

namespace mivo {

namespace {

constexpr int page_starts[ascii_page_count] = {0, 16, 32, 64, 96, 128, 160, 192, 224};
constexpr int table_width = 28;
constexpr int home_left = 27;  // where the window starts out

constexpr const char* control_names[32] = {
    "Null  ^@", "SOH   ^A", "STX   ^B", "ETX   ^C", "EOT   ^D", "ENQ   ^E", "ACK   ^F", "BEL   ^G",
    "BS    ^H", "HT    ^I", "LF    ^J", "VT    ^K", "FF    ^L", "CR    ^M", "SO    ^N", "SI    ^O",
    "DLE   ^P", "DC1   ^Q", "DC2   ^R", "DC3   ^S", "DC4   ^T", "NAK   ^U", "SYN   ^V", "ETB   ^W",
    "CAN   ^X", "EM    ^Y", "SUB   ^Z", "ESC   ^[", "FS    ^\\", "GS    ^]", "RS    ^^", "US    ^_",
};

bool is_control_page(int start) { return start < 32; }

// Code 0 would end the text where its glyph goes, so its line leaves it out.
void format_code_line(char (&line)[40], int start, int code) {
    // Byte values, so that the compiler sees every figure fits its field.
    const unsigned c = static_cast<unsigned>(code) & 0xFFu;
    // The right column runs 16 codes ahead of the left: the last row of the page at 224 pairs 239
    // with 255, the highest code a byte holds.
    const unsigned d = (c + 16u) & 0xFFu;
    // The three formats give 24 characters, as do both headings, so a new page covers the old one
    // without clearing it first.
    if (!is_control_page(start))
        std::snprintf(line, sizeof line, " %3u %3X  %c  %3u %3X  %c ", c, c, c, d, d, d);
    else if (c == 0)
        std::snprintf(line, sizeof line, " %02u   %02X       %s ", c, c, control_names[0]);
    else
        std::snprintf(line, sizeof line, " %02u   %02X   %c   %s ", c, c, c, control_names[c & 31u]);
}

// Sets the columns only, both inclusive: left 27 gives right 54. The frame's rows stay as they
// are.
void place_columns(frame_set& frames, int left) {
    popup_frame& f = frames[frame_ascii];
    f.left = left;
    f.right = left + table_width - 1;
}

void open_table(console& con, frame_set& frames, int page) {
    save_screen(con, frames, frame_ascii);
    draw_ascii_page(con, frames, ascii_page_start(page));
}

// The restore comes before the new columns are set, while the frame still describes the place the
// saved screen came from.
void move_table(console& con, frame_set& frames, int page, int left) {
    restore_screen(con, frames, frame_ascii);
    place_columns(frames, left);
    open_table(con, frames, page);
}

}  // namespace

int ascii_page_start(int page) { return page_starts[page]; }

void draw_ascii_page(console& con, const frame_set& frames, int start) {
    frame_put_text(con, frames, frame_ascii, -1, 6, "[ ASCII Table ]", con.attr_status);
    char hint[32];
    // Codes 24 and 25 are the up and down arrows of code page 437.
    std::snprintf(hint, sizeof hint, "[ %c/%c or <Esc> to Exit ]", 24, 25);
    frame_put_text(con, frames, frame_ascii, 17, 1, hint, con.attr_status);
    if (is_control_page(start))
        frame_put_text(con, frames, frame_ascii, 0, 1, " Dec  Hex  Ch  Control  ", con.attr_accent);
    else
        frame_put_text(con, frames, frame_ascii, 0, 1, " Dec  Hx  Ch Dec  Hx  Ch", con.attr_label);
    for (int row = 1; row <= 16; ++row) {
        char line[40];
        format_code_line(line, start, start + row - 1);
        frame_put_text(con, frames, frame_ascii, row, 1, line, row % 2 ? con.attr_label : con.attr_status);
    }
}

void show_ascii_table(console& con, frame_set& frames, int& page) {
    hide_cursor(con);
    open_table(con, frames, page);
    for (;;) {
        const popup_frame& f = frames[frame_ascii];
        switch (get_key(con)) {
        case key::up:
            // Adding the count first keeps the remainder from going negative: from page 0, (0 + 9
            // - 1) % 9 is 8, the last page.
            page = (page + ascii_page_count - 1) % ascii_page_count;
            draw_ascii_page(con, frames, ascii_page_start(page));
            break;
        case key::down:
            page = (page + 1) % ascii_page_count;
            draw_ascii_page(con, frames, ascii_page_start(page));
            break;
        case key::left:
            if (f.left > 0) move_table(con, frames, page, f.left - 1);
            break;
        case key::right:
            if (f.right < 79) move_table(con, frames, page, f.left + 1);
            break;
        case key::home: move_table(con, frames, page, 0); break;
        // 80 - 28 is column 52, which puts the right edge in column 79.
        case key::pgup: move_table(con, frames, page, 80 - table_width); break;
        case ' ': move_table(con, frames, page, home_left); break;
        case key::esc:
            restore_screen(con, frames, frame_ascii);
            show_message(con, msg::help_hint);
            return;
        default: break;
        }
    }
}

}  // namespace mivo
