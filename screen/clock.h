// The clock box: day, date and time in a small box at the top right, drawn
// while the editor waits for a key and the clock is switched on. The box is
// not a pop-up frame: nothing is saved under it.
//
//   row 0   ╒════════════╕    columns 66 .. 79
//   row 1   │Tue 04/10/90│
//   row 2   │  3:07:09 Pm│
//   row 3   ╘════════════╛
//
// The idle wait sleeps until just before the next change of the wall-clock
// second. The machine gives the time only to the second, so clock_sync learns
// where the second changes on the monotonic clock by watching it change.
#pragma once

#include <cstdint>

namespace mivo {

struct editor;
struct local_time;

// " 3:07:09 Pm" style time and "Tue 04/10/90" style date, 12 characters each.
void format_clock_time(const local_time& t, char (&text)[16]);
void format_clock_date(const local_time& t, char (&text)[16]);

class clock_sync {
public:
    // The wait wakes this long before the second is due and then looks again
    // every poll_ms until it has changed.
    static constexpr int early_ms = 20;
    static constexpr int poll_ms = 10;

    // The second of the day shown at monotonic time now_ms.
    void observe(int second_of_day, std::int64_t now_ms);
    // How long the idle wait may sleep from now_ms.
    int wait_ms(std::int64_t now_ms) const;

private:
    int shown_ = -1;
    std::int64_t last_look_ms_ = 0;
    std::int64_t next_change_ms_ = -1;  // when the next second is due; -1: not known yet
};

void draw_clock(editor& ed);
// How long get_key's wait may sleep while the clock is on.
int clock_wait_ms(editor& ed);

}  // namespace mivo
