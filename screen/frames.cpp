#include "screen/frames.h"

#include <cstring>

#include "editor/editor.h"
#include "core/video.h"

namespace mivo {

namespace {

struct frame_layout {
    int top, left, bottom, right;
    std::uint8_t hline, vline;
};

std::size_t save_area_bytes(const editor& ed) {
    return static_cast<std::size_t>(ed.geometry.cells()) * 2;
}

void set_full_frame(editor& ed) {
    set_frame(ed, frame_full, 0, 0, ed.geometry.rows - 1, 79, 32, 32, ed.attr_message);
}

}  // namespace

bool init_frames(editor& ed) {
    budget_block area(ed.budget, save_area_bytes(ed));
    if (!area.held()) {
        ed.pc.write_stdout("Sorry Not enough Memory\n");
        return false;
    }
    ed.frame_save_reserve = std::move(area);
    ed.frame_save_area.assign(ed.geometry.cells(), cell{});
    for (auto& frame : ed.frames) frame.save_area = &ed.frame_save_area;
    set_frame(ed, frame_banner, 5, 15, 15, 62, 186, 205, ed.attr_popup);
    set_full_frame(ed);
    set_frame(ed, frame_calc, 4, 21, 17, 58, 186, 205, ed.attr_status);
    set_frame(ed, frame_ascii, 0, 27, 18, 54, 186, 205, ed.attr_status);
    set_frame(ed, frame_spare, 0, 0, 13, 37, 186, 205, ed.attr_status);
    set_frame(ed, frame_picker, 0, 30, 23, 47, 186, 205, ed.attr_popup);
    return true;
}

bool resize_frames(editor& ed) {
    ed.frame_save_reserve.release();
    budget_block area(ed.budget, save_area_bytes(ed));
    if (!area.held()) return false;
    ed.frame_save_reserve = std::move(area);
    ed.frame_save_area.assign(ed.geometry.cells(), cell{});
    set_full_frame(ed);
    return true;
}

void set_frame(editor& ed, int index, int top, int left, int bottom, int right,
               std::uint8_t vline_char, std::uint8_t hline_char, std::uint8_t attr) {
    popup_frame& f = ed.frames[index];
    f.top = top;
    f.left = left;
    f.bottom = bottom;
    f.right = right;
    f.vline_char = vline_char;
    f.hline_char = hline_char;
    f.attr = attr;
}

void save_rect(editor& ed, int top, int bottom, int left, int right, std::uint8_t attr,
               std::vector<cell>& area) {
    std::size_t n = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            if (n < area.size()) area[n++] = get_cell(ed, row, col);
            put_char(ed, row, col, ' ', attr);
        }
}

void restore_rect(editor& ed, int top, int bottom, int left, int right,
                  const std::vector<cell>& area) {
    std::size_t n = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right && n < area.size(); ++col, ++n)
            put_char(ed, row, col, area[n].ch, area[n].attr);
}

void draw_border(editor& ed, int index) {
    const popup_frame& f = ed.frames[index];
    for (int row = f.top + 1; row <= f.bottom - 1; ++row) {
        put_char(ed, row, f.left, f.vline_char, f.attr);
        put_char(ed, row, f.right, f.vline_char, f.attr);
    }
    for (int col = f.left + 1; col <= f.right - 1; ++col) {
        put_char(ed, f.top, col, f.hline_char, f.attr);
        put_char(ed, f.bottom, col, f.hline_char, f.attr);
    }
    if (index == frame_full) return;
    put_char(ed, f.top, f.left, 201, f.attr);
    put_char(ed, f.top, f.right, 187, f.attr);
    put_char(ed, f.bottom, f.left, 200, f.attr);
    put_char(ed, f.bottom, f.right, 188, f.attr);
}

void save_screen(editor& ed, int index) {
    popup_frame& f = ed.frames[index];
    save_rect(ed, f.top, f.bottom, f.left, f.right, f.attr, *f.save_area);
    draw_border(ed, index);
}

void restore_screen(editor& ed, int index) {
    const popup_frame& f = ed.frames[index];
    restore_rect(ed, f.top, f.bottom, f.left, f.right, *f.save_area);
}

void frame_put_char(editor& ed, int index, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    const popup_frame& f = ed.frames[index];
    put_char(ed, f.top + row + 1, f.left + col + 1, ch, attr);
}

void frame_put_text(editor& ed, int index, int row, int col, const char* text, std::uint8_t attr) {
    const popup_frame& f = ed.frames[index];
    const int limit = f.right - f.left - 2;
    for (int n = 0; n < limit && text[n]; ++n)
        put_char(ed, f.top + row + 1, f.left + col + 1 + n, static_cast<std::uint8_t>(text[n]), attr);
}

void show_banner(editor& ed) {
    save_screen(ed, frame_banner);
    frame_put_text(ed, frame_banner, 1, 10, "Mivo  -  Veko's Text Editor", ed.attr_popup);
    frame_put_text(ed, frame_banner, 5, 14, "Version: V1.51", ed.attr_popup);
    frame_put_text(ed, frame_banner, 7, 13, "-=< F1 for HELP >=-", ed.attr_popup);
}

}  // namespace mivo
