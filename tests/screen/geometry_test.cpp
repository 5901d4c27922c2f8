/*
 * Pins the row numbers derived from the screen height, first on the bare geometry object and then
 * on a running editor. The table gives the expected rows for heights 24, 25 and 50, and the second
 * test checks that the drawn screen uses the same layout.
 */
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "core/geometry.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

struct geometry_case {
    int rows;
    int bottom, last_text, lowest_split, last_click, picker_height, picker_visible, picker_step,
        calc_low, calc_bottom_top;
};

TEST(Geometry, RulesPerHeight) {
    // These values keep a fixed distance from the height: the last text row is rows - 3 and the
    // lowest split row is rows - 8, so 25 rows give 22 and 17.
    const geometry_case cases[] = {
        {24, 23, 21, 16, 21, 22, 21, 20, 21, 8},
        {25, 24, 22, 17, 22, 23, 22, 21, 22, 9},
        {50, 49, 47, 42, 47, 48, 47, 46, 47, 34},
    };
    for (const geometry_case& c : cases) {
        const screen_geometry g{c.rows};
        EXPECT_EQ(g.single_bottom_row(), c.bottom) << c.rows;
        EXPECT_EQ(g.last_text_row(), c.last_text) << c.rows;
        EXPECT_FALSE(g.split_allowed(3)) << c.rows;
        EXPECT_TRUE(g.split_allowed(4)) << c.rows;
        EXPECT_TRUE(g.split_allowed(c.lowest_split)) << c.rows;
        EXPECT_FALSE(g.split_allowed(c.lowest_split + 1)) << c.rows;
        // Split at row 6, the upper window ends on row 8 and the lower one starts on row 9, with
        // no gap between them.
        EXPECT_EQ(g.split_upper_bottom_row(6), 8);
        EXPECT_EQ(g.split_lower_top_row(6), 9);
        EXPECT_EQ(g.split_lower_bottom_row(), c.bottom);
        EXPECT_EQ(g.last_click_row(), c.last_click);
        EXPECT_EQ(g.picker_max_height(), c.picker_height);
        EXPECT_EQ(g.picker_visible_entries(), c.picker_visible);
        EXPECT_EQ(g.picker_page_step(), c.picker_step);
        EXPECT_EQ(g.calc_lowest_row(), c.calc_low);
        EXPECT_EQ(g.calc_bottom_top_row(), c.calc_bottom_top);
    }
}

TEST(Geometry, TheWindowMessageAndStatusRowsFollowTheHeight) {
    for (int rows : {24, 25, 50}) {
        editor_harness h(rows);
        h.start({"x"});
        h.keys({key::alt_i});
        // Counting up from the bottom come the status row, the message row and the last text row:
        // 23, 22 and 21 on a 24-row screen.
        EXPECT_EQ(h.trimmed(rows - 2), " Autoindent Toggled -|- OFF") << rows;
        EXPECT_EQ(h.row(rows - 1).substr(0, 5), " Row:") << rows;
        EXPECT_EQ(h.at(rows - 3, 0).attr, h.ed.attr_text) << rows;
    }
}

}  // namespace
}  // namespace mivo::testing
