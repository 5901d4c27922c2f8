/*
 * Draws the date and time in a small box in the top right corner. draw_clock reads the time and
 * formats it twice, and clock_wait_ms tells how long that picture stays current. Both texts are 12
 * characters, the inner width of the box, so a new drawing covers the last.
 */
#include "screen/clock.h"

#include <cstdio>

#include "core/console.h"
#include "core/video.h"

namespace mivo {

namespace {

constexpr int box_top = 0, box_bottom = 3, box_left = 66, box_right = 79;

constexpr const char* day_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Double lines across and single lines down, in code page 437.
void draw_box(console& con) {
    const std::uint8_t a = con.attr_status;
    put_char(con, box_top, box_left, 213, a);
    put_char(con, box_top, box_right, 184, a);
    for (int row = box_top + 1; row < box_bottom; ++row) {
        put_char(con, row, box_left, 179, a);
        put_char(con, row, box_right, 179, a);
    }
    put_char(con, box_bottom, box_left, 212, a);
    put_char(con, box_bottom, box_right, 190, a);
    for (int col = box_left + 1; col < box_right; ++col) {
        put_char(con, box_top, col, 205, a);
        put_char(con, box_bottom, col, 205, a);
    }
}

void put_text(console& con, int row, const char* text) {
    for (int n = 0; text[n]; ++n)
        put_char(con, row, box_left + 1 + n, static_cast<std::uint8_t>(text[n]), con.attr_accent);
}

}  // namespace

void format_clock_time(const local_time& t, char (&text)[16]) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const unsigned hour = t.hour % 12 == 0 ? 12u : static_cast<unsigned>(t.hour % 12);
    // Reduced to their ranges, so that the compiler sees the text fits.
    std::snprintf(text, sizeof text, " %2u:%02u:%02u %s", hour % 13u,
                  static_cast<unsigned>(t.minute) % 100u, static_cast<unsigned>(t.second) % 100u,
                  t.hour < 12 ? "Am" : "Pm");
}

void format_clock_date(const local_time& t, char (&text)[16]) {
    std::snprintf(text, sizeof text, "%3s %02d/%02d/%2d", day_names[t.weekday % 7], t.month % 100,
                  t.day % 100, t.year % 100);
}

void draw_clock(console& con) {
    draw_box(con);
    // One reading serves both lines, so they cannot disagree at midnight.
    const local_time t = con.pc.now();
    char text[16];
    format_clock_time(t, text);
    put_text(con, 2, text);
    format_clock_date(t, text);
    put_text(con, 1, text);
}

// The time left until the second changes: at 250 ms it is 750, at 0 a full 1000, so the wait is
// never zero.
int clock_wait_ms(console& con) { return 1000 - con.pc.now().millisecond % 1000; }

}  // namespace mivo
