/*
 * Draws pop-up frames over the text screen and puts back what they covered. Opening a frame copies
 * the cells under it into one shared save area, blanks the rectangle and draws its border; closing
 * it replays those cells from the same corners. init_frames has to run first, since it sizes the
 * save area and gives the frames their corners. As the area holds one frame's cells, a second
 * opening before the first is closed overwrites them.
 */
#include "screen/frames.h"

#include <cstring>

#include "core/console.h"
#include "core/video.h"

namespace mivo {

namespace {

struct frame_layout {
    int top, left, bottom, right;
    std::uint8_t hline, vline;
};

// Two bytes are counted per cell, character and attribute, so 25 rows of 80 columns cost 4000
// bytes.
std::size_t save_area_bytes(const console& con) {
    return static_cast<std::size_t>(con.geometry.cells()) * 2;
}

void set_full_frame(const console& con, frame_set& frames) {
    set_frame(frames, frame_full, 0, 0, con.geometry.rows - 1, con.geometry.last_col(), 32, 32,
              con.attr_message);
}

}  // namespace

bool init_frames(console& con, frame_set& frames) {
    budget_block area(con.budget, save_area_bytes(con));
    if (!area.held()) {
        con.pc.write_stdout("Sorry Not enough Memory\n");
        return false;
    }
    frames.save_reserve = std::move(area);
    frames.save_area.assign(con.geometry.cells(), cell{});
    set_frame(frames, frame_banner, 5, 15, 15, 62, 186, 205, con.attr_popup);
    set_full_frame(con, frames);
    set_frame(frames, frame_calc, 4, 21, 17, 58, 186, 205, con.attr_status);
    set_frame(frames, frame_ascii, 0, 27, 18, 54, 186, 205, con.attr_status);
    set_frame(frames, frame_spare, 0, 0, 13, 37, 186, 205, con.attr_status);
    set_frame(frames, frame_picker, 0, 30, 23, 47, 186, 205, con.attr_popup);
    return true;
}

bool resize_frames(console& con, frame_set& frames) {
    // The old reservation goes back first, so the budget need not cover both sizes at once.
    frames.save_reserve.release();
    budget_block area(con.budget, save_area_bytes(con));
    if (!area.held()) return false;
    frames.save_reserve = std::move(area);
    frames.save_area.assign(con.geometry.cells(), cell{});
    // Only frame_full depends on the screen size; the others keep their corners, wherever they
    // were last set.
    set_full_frame(con, frames);
    return true;
}

// The vertical line character comes before the horizontal one here, the reverse of their order in
// popup_frame.
void set_frame(frame_set& frames, int index, int top, int left, int bottom, int right,
               std::uint8_t vline_char, std::uint8_t hline_char, std::uint8_t attr) {
    popup_frame& f = frames[index];
    f.top = top;
    f.left = left;
    f.bottom = bottom;
    f.right = right;
    f.vline_char = vline_char;
    f.hline_char = hline_char;
    f.attr = attr;
}

// Takes top, bottom, left, right, unlike set_frame. Cells are stored row by row with no position,
// so restore_rect must be given the same rectangle.
void save_rect(console& con, int top, int bottom, int left, int right, std::uint8_t attr,
               std::vector<cell>& area) {
    std::size_t n = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            // Cells beyond the area's size are blanked without being saved; restore_rect stops at
            // the same point.
            if (n < area.size()) area[n++] = get_cell(con, row, col);
            put_char(con, row, col, ' ', attr);
        }
}

void restore_rect(console& con, int top, int bottom, int left, int right,
                  const std::vector<cell>& area) {
    std::size_t n = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right && n < area.size(); ++col, ++n)
            put_char(con, row, col, area[n].ch, area[n].attr);
}

void draw_border(console& con, const frame_set& frames, int index) {
    const popup_frame& f = frames[index];
    for (int row = f.top + 1; row <= f.bottom - 1; ++row) {
        put_char(con, row, f.left, f.vline_char, f.attr);
        put_char(con, row, f.right, f.vline_char, f.attr);
    }
    for (int col = f.left + 1; col <= f.right - 1; ++col) {
        put_char(con, f.top, col, f.hline_char, f.attr);
        put_char(con, f.bottom, col, f.hline_char, f.attr);
    }
    // The full frame has blanks for its lines, and save_rect has already blanked its corners, so
    // it shows no border at all.
    if (index == frame_full) return;
    put_char(con, f.top, f.left, 201, f.attr);
    put_char(con, f.top, f.right, 187, f.attr);
    put_char(con, f.bottom, f.left, 200, f.attr);
    put_char(con, f.bottom, f.right, 188, f.attr);
}

void save_screen(console& con, frame_set& frames, int index) {
    const popup_frame& f = frames[index];
    save_rect(con, f.top, f.bottom, f.left, f.right, f.attr, frames.save_area);
    draw_border(con, frames, index);
}

// Reads the corners as they are now, so a frame must be closed before set_frame moves it.
void restore_screen(console& con, const frame_set& frames, int index) {
    const popup_frame& f = frames[index];
    restore_rect(con, f.top, f.bottom, f.left, f.right, frames.save_area);
}

void frame_put_char(console& con, const frame_set& frames, int index, int row, int col,
                    std::uint8_t ch, std::uint8_t attr) {
    const popup_frame& f = frames[index];
    put_char(con, f.top + row + 1, f.left + col + 1, ch, attr);
}

void frame_put_text(console& con, const frame_set& frames, int index, int row, int col,
                    const char* text, std::uint8_t attr) {
    const popup_frame& f = frames[index];
    // The cap comes from the frame's width: the banner, columns 15 to 62, takes at most 45
    // characters.
    const int limit = f.right - f.left - 2;
    for (int n = 0; n < limit && text[n]; ++n)
        put_char(con, f.top + row + 1, f.left + col + 1 + n, static_cast<std::uint8_t>(text[n]), attr);
}

// Leaves the banner open; the screen returns with restore_screen on frame_banner. Inner row 1,
// column 10 lands on screen row 7, column 26.
void show_banner(console& con, frame_set& frames) {
    save_screen(con, frames, frame_banner);
    frame_put_text(con, frames, frame_banner, 1, 10, "Mivo  -  Veko's Text Editor", con.attr_popup);
    frame_put_text(con, frames, frame_banner, 5, 14, "Version: V1.51", con.attr_popup);
    frame_put_text(con, frames, frame_banner, 7, 13, "-=< F1 for HELP >=-", con.attr_popup);
}

}  // namespace mivo
