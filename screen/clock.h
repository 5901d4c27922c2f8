// The clock box: day, date and time in a small box at the top right, drawn
// while the editor waits for a key and the clock is switched on. The box is
// not a pop-up frame: nothing is saved under it.
//
//   row 0   ╒════════════╕    columns 66 .. 79
//   row 1   │Tue 04/10/90│
//   row 2   │  3:07:09 Pm│
//   row 3   ╘════════════╛
//
// The idle wait sleeps until the wall-clock second changes, so the idle
// editor wakes once a second.
#pragma once

namespace mivo {

struct console;
struct local_time;

// " 3:07:09 Pm" style time and "Tue 04/10/90" style date, 12 characters each.
void format_clock_time(const local_time& t, char (&text)[16]);
void format_clock_date(const local_time& t, char (&text)[16]);

void draw_clock(console& con);
// How long get_key's wait may sleep while the clock is on.
int clock_wait_ms(console& con);

}  // namespace mivo
