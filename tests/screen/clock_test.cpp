/*
 * Runs the editor on a simulated machine and reads the clock box back cell by cell from rows 0 to
 * 3, columns 66 to 79. Alt-K switches the box on and a second Alt-K takes it off. Time then moves
 * either by setting it and calling pass(), or by queueing a tick and calling run(). The date
 * formatter and the idle wait are called directly, without looking at the box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/keyboard.h"
#include "screen/clock.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "support/scratch_files.h"

namespace mivo::testing {
namespace {

// The date stays at weekday 2, counted from Sunday as 0, so the date row reads Tue 04/10/90
// whatever time is asked for.
local_time at_time(int hour, int minute, int second) {
    local_time t{1990, 4, 10, hour, minute, second, 2};
    return t;
}

// Columns 66 and 79 hold the border, which leaves 12 characters inside, starting at column 67.
std::string box_text(const editor_harness& h, int row) { return h.row(row).substr(67, 12); }

TEST(Clock, BoxWithDateAndTimeAtTheTopRight) {
    editor_harness h;
    h.pc.set_time(local_time{2005, 1, 1, 0, 5, 9, 6});
    h.start({"x"});
    h.keys({key::alt_k});
    const editor& ed = h.ed;
    EXPECT_EQ(h.at(0, 66).ch, 213);
    EXPECT_EQ(h.at(0, 79).ch, 184);
    EXPECT_EQ(h.at(3, 66).ch, 212);
    EXPECT_EQ(h.at(3, 79).ch, 190);
    for (int row : {1, 2}) {
        EXPECT_EQ(h.at(row, 66).ch, 179);
        EXPECT_EQ(h.at(row, 79).ch, 179);
    }
    EXPECT_EQ(h.row(0).substr(67, 12), std::string(12, '\xCD'));
    EXPECT_EQ(h.row(3).substr(67, 12), std::string(12, '\xCD'));
    // The year keeps its last two digits, padded with a blank and not a zero: 2005 gives " 5".
    EXPECT_EQ(box_text(h, 1), "Sat 01/01/ 5");
    EXPECT_EQ(box_text(h, 2), " 12:05:09 Am");
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(h.at(row, 66).attr, ed.attr_status);
        EXPECT_EQ(h.at(row, 79).attr, ed.attr_status);
    }
    EXPECT_EQ(h.at(0, 70).attr, ed.attr_status);
    EXPECT_EQ(h.at(1, 67).attr, ed.attr_accent);
    EXPECT_EQ(h.at(2, 78).attr, ed.attr_accent);
    EXPECT_EQ(h.at(4, 70).ch, ' ') << "nothing below the box";
    EXPECT_EQ(h.at(0, 65).ch, ' ') << "nothing left of it";
}

struct time_case {
    int hour, minute, second;
    const char* shown;
};

TEST(Clock, TwelveHourTime) {
    // Hours 0 and 12 both show as 12 and differ only in Am or Pm. Hour 13 becomes 1, padded with
    // blanks so that the colons stay in place.
    const time_case cases[] = {
        {0, 5, 9, " 12:05:09 Am"},  {1, 0, 0, "  1:00:00 Am"},  {11, 59, 59, " 11:59:59 Am"},
        {12, 30, 0, " 12:30:00 Pm"}, {13, 0, 0, "  1:00:00 Pm"}, {23, 59, 59, " 11:59:59 Pm"},
    };
    editor_harness h;
    h.start({"x"});
    h.keys({key::alt_k});
    for (const time_case& c : cases) {
        h.pc.set_time(at_time(c.hour, c.minute, c.second));
        h.pass();
        EXPECT_EQ(box_text(h, 2), c.shown);
        EXPECT_EQ(box_text(h, 1), "Tue 04/10/90");
    }
}

TEST(Clock, DateFields) {
    struct date_case {
        local_time t;
        const char* shown;
    } cases[] = {
        {{1990, 4, 10, 9, 0, 0, 2}, "Tue 04/10/90"},
        {{2005, 1, 1, 9, 0, 0, 6}, "Sat 01/01/ 5"},
        {{2000, 12, 31, 9, 0, 0, 0}, "Sun 12/31/ 0"},
        {{2024, 2, 29, 9, 0, 0, 4}, "Thu 02/29/24"},
    };
    for (const date_case& c : cases) {
        // The formatted date takes 12 characters plus the terminating zero, so 16 bytes are
        // enough.
        char text[16];
        format_clock_date(c.t, text);
        EXPECT_STREQ(text, c.shown);
    }
}

TEST(Clock, KeepsTimeWhileTheEditorIdles) {
    editor_harness h;
    h.pc.set_time(at_time(23, 59, 58));
    h.start({"x"});
    h.keys({key::alt_k});
    EXPECT_EQ(box_text(h, 2), " 11:59:58 Pm");
    h.pc.push_tick(1000);
    h.run();
    EXPECT_EQ(box_text(h, 2), " 11:59:59 Pm");
    // This second tick crosses midnight, from 23:59:59 to hour 0.
    h.pc.push_tick(1000);
    h.run();
    EXPECT_EQ(box_text(h, 2), " 12:00:00 Am");
}

TEST(Clock, CoversTheTextUntilSwitchedOff) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, {std::string(80, 'a'), std::string(80, 'b'), std::string(80, 'c')});
    h.pass();
    h.keys({key::alt_k});
    EXPECT_EQ(h.at(1, 70).attr, h.ed.attr_accent);
    EXPECT_EQ(h.row(0).substr(66, 14), "\xD5" + std::string(12, '\xCD') + "\xB8");
    h.keys({key::alt_k});
    EXPECT_EQ(h.row(0), std::string(80, 'a'));
    EXPECT_EQ(h.row(1), std::string(80, 'b'));
    // The buffer fills rows 0 to 2 only, so the box's bottom row must go back to blanks.
    EXPECT_EQ(h.row(3).substr(66), std::string(14, ' '));
}

TEST(Clock, NotDrawnOverTheHelpScreen) {
    editor_harness h;
    h.ed.help.help_dirs = {std::filesystem::path(MIVO_HELP_SOURCE).parent_path().string()};
    h.pc.set_time(at_time(10, 0, 0));
    h.start({"x"});
    h.keys({key::alt_k, key::f1});
    h.pc.push_tick(1000);
    h.run();
    const std::string help = read_file(MIVO_HELP_SOURCE);
    // A help line is 80 characters and one line end, so row 1, column 66 is byte 81 + 66 = 147.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(h.row(row).substr(66), help.substr(row * 81 + 66, 14)) << row;
    // The help screen turns the flag off while it is up and the closing key turns it on again, by
    // which time the queued second has passed.
    EXPECT_FALSE(h.ed.clock_on);
    h.keys({'z'});
    EXPECT_TRUE(h.ed.clock_on);
    EXPECT_EQ(box_text(h, 2), " 10:00:01 Am");
}

TEST(Clock, DrawnOverTheCalculatorAtTheTopRight) {
    editor_harness h;
    h.pc.set_time(at_time(15, 4, 5));
    h.start({"x"});
    // Page Up moves the calculator to columns 42 to 79, under the clock's columns.
    h.keys({key::alt_k, key::alt_c, key::pgup});
    EXPECT_EQ(box_text(h, 2), "  3:04:05 Pm");
    EXPECT_EQ(h.at(0, 42).ch, 201) << "the calculator is under it";
}

TEST(Clock, TheIdleWaitEndsWhenTheSecondChanges) {
    editor_harness h;
    h.start({"x"});
    for (int ms : {0, 250, 999}) {
        h.pc.set_time(local_time{1990, 4, 10, 15, 7, 9, 2, ms});
        // The wait is what remains of the current second: 250 ms into it, 750 ms.
        EXPECT_EQ(clock_wait_ms(h.ed), 1000 - ms) << ms;
    }
}

TEST(Clock, HalfSecondTicksShowTheNextSecond) {
    editor_harness h;
    h.pc.set_time(at_time(15, 7, 9));
    h.start({"x"});
    h.keys({key::alt_k});
    h.pc.push_tick(500);
    h.pc.push_tick(500);
    h.run();
    EXPECT_EQ(box_text(h, 2), "  3:07:10 Pm");
}

}  // namespace
}  // namespace mivo::testing
