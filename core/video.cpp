/*
 * Prepares the text screen and draws on it by writing cells straight into the machine's video
 * memory. video_init accepts or refuses the display and fills in the attributes and cursor shapes
 * that later drawing takes from the console. Cells are addressed linearly, and put_cell and
 * put_string check that address against the size of the memory, not row and column separately.
 */
#include "core/video.h"

#include <algorithm>

#include "core/console.h"

namespace mivo {

video_attributes attributes_for_mode(int mode) {
    //       text  high  block mess  stat  popup sel   accnt label cval  chex
    if (mode == 3) return {0x17, 0x08, 0x71, 0x1E, 0x70, 0x1E, 0x30, 0x74, 0x71, 0x13, 0x31};
    if (mode == 7) return {0x07, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x0F, 0x07, 0x70, 0x07, 0x70};
    // Mode 2 ends up here, as does any mode that video_init refuses.
    return {0x07, 0x08, 0x70, 0x0F, 0x70, 0x70, 0x0F, 0x07, 0x70, 0x07, 0x70};
}

bool video_init(console& con) {
    const int mode = con.pc.video_mode();
    const cursor_shape startup_shape = con.pc.startup_cursor_shape();
    // A refusal returns before any attribute or cursor shape in the console is set.
    if ((mode != 2 && mode != 3 && mode != 7) || con.pc.display_rows() < min_rows) {
        con.pc.write_stdout("Sorry...This Editor Requires 80 Column Text");
        return false;
    }
    con.video_mode = mode;
    // Assigns only the video_attributes part of the console; its other members keep their values.
    static_cast<video_attributes&>(con) = attributes_for_mode(mode);
    con.cursor_insert = mode == 7 ? 0x040C : 0x0006;
    con.cursor_normal = startup_shape;
    set_cursor_shape(con, con.insert_mode ? con.cursor_insert : con.cursor_normal);
    set_cursor(con, 0, 0);
    return true;
}

void clear_screen(console& con) {
    std::ranges::fill(con.pc.video(), cell{' ', 0x07});
}

void set_cursor(console& con, int row, int col) { con.pc.set_cursor(row, col); }

void hide_cursor(console& con) {
    // The PC parks the cursor at row 51, column 81; on a taller screen that
    // address would be visible, so park it past the last cell in any case.
    set_cursor(con, std::max(51, con.geometry.rows), 81);
}

void set_cursor_shape(console& con, cursor_shape shape) { con.pc.set_cursor_shape(shape); }

void put_char(console& con, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    put_cell(con, row, col, cell{ch, attr});
}

void put_cell(console& con, int row, int col, cell look) {
    auto video = con.pc.video();
    // A column past the row's end runs on into the next row: with 80 columns, row 2, column 85 is
    // address 245, which is row 3, column 5. Long prompt_line answers rely on this.
    const long address = static_cast<long>(row) * con.geometry.cols + col;
    if (address < 0 || address >= static_cast<long>(video.size())) return;
    video[address] = look;
}

cell get_cell(console& con, int row, int col) {
    auto video = con.pc.video();
    const long address = static_cast<long>(row) * con.geometry.cols + col;
    if (address < 0 || address >= static_cast<long>(video.size())) return cell{};
    return video[address];
}

void put_string(console& con, int row, int col, int skip, const char* text, std::uint8_t attr,
                std::uint8_t fill_attr) {
    auto video = con.pc.video();
    const int cols = con.geometry.cols;
    const long start = static_cast<long>(row) * cols + col;
    if (start < 0 || start >= static_cast<long>(video.size())) return;
    cell* out = video.data() + start;
    // A start column above 0 does not shorten the output; only the end of video memory does. With
    // 25 rows of 80, row 24, column 10 starts at 1930 and leaves room for 70 cells.
    const int room = static_cast<int>(std::min<long>(cols, video.size() - start));
    int p = 1;  // display position of the current byte, from 1
    int w = 0;  // cells written
    const int tab = con.tab_width;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s && w < room; ++s) {
        const unsigned char b = *s;
        if (b == '\t') {
            for (int n = tab - p % tab; n > 0 && w < room; --n, ++p)
                if (p > skip) out[w++] = cell{' ', attr};
            continue;
        }
        // Control characters other than 12 take up a cell but show as blanks, so a line's newline
        // draws as one blank in attr.
        if (p > skip) out[w++] = cell{(b >= 32 || b == 12) ? b : static_cast<unsigned char>(' '), attr};
        ++p;
    }
    for (; w < room; ++w) out[w] = cell{' ', fill_attr};
}

}  // namespace mivo
