#include "core/video.h"

#include <algorithm>

#include "editor/editor.h"

namespace mivo {

video_attributes attributes_for_mode(int mode) {
    //       text  high  block mess  stat  popup sel   accnt label cval  chex
    if (mode == 3) return {0x17, 0x08, 0x71, 0x1E, 0x70, 0x1E, 0x30, 0x74, 0x71, 0x13, 0x31};
    if (mode == 7) return {0x07, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x0F, 0x07, 0x70, 0x07, 0x70};
    return {0x07, 0x08, 0x70, 0x0F, 0x70, 0x70, 0x0F, 0x07, 0x70, 0x07, 0x70};
}

bool video_init(editor& ed) {
    ed.insert_mode = true;
    const int mode = ed.pc.video_mode();
    const cursor_shape startup_shape = ed.pc.startup_cursor_shape();
    if ((mode != 2 && mode != 3 && mode != 7) || ed.pc.display_rows() < min_rows) {
        ed.pc.write_stdout("Sorry...This Editor Requires 80 Column Text");
        return false;
    }
    ed.video_mode = mode;
    static_cast<video_attributes&>(ed) = attributes_for_mode(mode);
    ed.cursor_insert = mode == 7 ? 0x040C : 0x0006;
    ed.cursor_normal = startup_shape;
    set_cursor_shape(ed, ed.insert_mode ? ed.cursor_insert : ed.cursor_normal);
    set_cursor(ed, 0, 0);
    return true;
}

void clear_screen(editor& ed) {
    std::ranges::fill(ed.pc.video(), cell{' ', 0x07});
}

void set_cursor(editor& ed, int row, int col) { ed.pc.set_cursor(row, col); }

void hide_cursor(editor& ed) {
    // The PC parks the cursor at row 51, column 81; on a taller screen that
    // address would be visible, so park it past the last cell in any case.
    set_cursor(ed, std::max(51, ed.geometry.rows), 81);
}

void set_cursor_shape(editor& ed, cursor_shape shape) { ed.pc.set_cursor_shape(shape); }

void put_char(editor& ed, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    put_cell(ed, row, col, cell{ch, attr});
}

void put_cell(editor& ed, int row, int col, cell look) {
    auto video = ed.pc.video();
    const long address = static_cast<long>(row) * screen_cols + col;
    if (address < 0 || address >= static_cast<long>(video.size())) return;
    video[address] = look;
}

cell get_cell(editor& ed, int row, int col) {
    auto video = ed.pc.video();
    const long address = static_cast<long>(row) * screen_cols + col;
    if (address < 0 || address >= static_cast<long>(video.size())) return cell{};
    return video[address];
}

void put_string(editor& ed, int row, int col, int skip, const char* text, std::uint8_t attr,
                std::uint8_t fill_attr) {
    auto video = ed.pc.video();
    const long start = static_cast<long>(row) * screen_cols + col;
    if (start < 0 || start >= static_cast<long>(video.size())) return;
    cell* out = video.data() + start;
    const int room = static_cast<int>(std::min<long>(screen_cols, video.size() - start));
    int p = 1;  // display position of the current byte, from 1
    int w = 0;  // cells written
    const int tab = ed.tab_width;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s && w < room; ++s) {
        const unsigned char b = *s;
        if (b == '\t') {
            for (int n = tab - p % tab; n > 0 && w < room; --n, ++p)
                if (p > skip) out[w++] = cell{' ', attr};
            continue;
        }
        if (p > skip) out[w++] = cell{(b >= 32 || b == 12) ? b : static_cast<unsigned char>(' '), attr};
        ++p;
    }
    for (; w < room; ++w) out[w] = cell{' ', fill_attr};
}

}  // namespace mivo
