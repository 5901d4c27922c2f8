#include "screen/ascii_table.h"

#include <cstdio>

#include "editor/editor.h"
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
    const unsigned d = (c + 16u) & 0xFFu;
    if (!is_control_page(start))
        std::snprintf(line, sizeof line, " %3u %3X  %c  %3u %3X  %c ", c, c, c, d, d, d);
    else if (c == 0)
        std::snprintf(line, sizeof line, " %02u   %02X       %s ", c, c, control_names[0]);
    else
        std::snprintf(line, sizeof line, " %02u   %02X   %c   %s ", c, c, c, control_names[c & 31u]);
}

void place_columns(editor& ed, int left) {
    popup_frame& f = ed.frames[frame_ascii];
    f.left = left;
    f.right = left + table_width - 1;
}

void open_table(editor& ed) {
    save_screen(ed, frame_ascii);
    draw_ascii_page(ed, ascii_page_start(ed.ascii_page));
}

void move_table(editor& ed, int left) {
    restore_screen(ed, frame_ascii);
    place_columns(ed, left);
    open_table(ed);
}

}  // namespace

int ascii_page_start(int page) { return page_starts[page]; }

void draw_ascii_page(editor& ed, int start) {
    frame_put_text(ed, frame_ascii, -1, 6, "[ ASCII Table ]", ed.attr_status);
    char hint[32];
    std::snprintf(hint, sizeof hint, "[ %c/%c or <Esc> to Exit ]", 24, 25);
    frame_put_text(ed, frame_ascii, 17, 1, hint, ed.attr_status);
    if (is_control_page(start))
        frame_put_text(ed, frame_ascii, 0, 1, " Dec  Hex  Ch  Control  ", ed.attr_accent);
    else
        frame_put_text(ed, frame_ascii, 0, 1, " Dec  Hx  Ch Dec  Hx  Ch", ed.attr_label);
    for (int row = 1; row <= 16; ++row) {
        char line[40];
        format_code_line(line, start, start + row - 1);
        frame_put_text(ed, frame_ascii, row, 1, line, row % 2 ? ed.attr_label : ed.attr_status);
    }
}

void show_ascii_table(editor& ed) {
    hide_cursor(ed);
    open_table(ed);
    for (;;) {
        const popup_frame& f = ed.frames[frame_ascii];
        switch (get_key(ed)) {
        case key::up:
            ed.ascii_page = (ed.ascii_page + ascii_page_count - 1) % ascii_page_count;
            draw_ascii_page(ed, ascii_page_start(ed.ascii_page));
            break;
        case key::down:
            ed.ascii_page = (ed.ascii_page + 1) % ascii_page_count;
            draw_ascii_page(ed, ascii_page_start(ed.ascii_page));
            break;
        case key::left:
            if (f.left > 0) move_table(ed, f.left - 1);
            break;
        case key::right:
            if (f.right < 79) move_table(ed, f.left + 1);
            break;
        case key::home: move_table(ed, 0); break;
        case key::pgup: move_table(ed, 80 - table_width); break;
        case ' ': move_table(ed, home_left); break;
        case key::esc:
            restore_screen(ed, frame_ascii);
            show_message(ed, msg::help_hint);
            return;
        default: break;
        }
    }
}

}  // namespace mivo
