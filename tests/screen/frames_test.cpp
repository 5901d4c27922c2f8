/*
 * Checks that pop-up frames save the screen beneath them, draw their box and put the old cells
 * back unchanged. A snapshot taken before save_screen is compared with the screen after
 * restore_screen, for each frame index and at three screen heights. Further tests fix the look of
 * the full-screen frame, the borders and text limits of one boxed frame, and the start banner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screen/frames.h"
#include "core/video.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

std::vector<cell> snapshot(const editor_harness& h) {
    std::vector<cell> cells;
    for (int r = 0; r < h.ed.geometry.rows; ++r)
        for (int c = 0; c < 80; ++c) cells.push_back(h.at(r, c));
    return cells;
}

// A screen in which every cell differs from its neighbours.
void paint_pattern(editor_harness& h) {
    // The character grows by 1 per column and 7 per row, wrapping at 256: row 49, column 79 gives
    // 422, stored as 166. A cell put back in the wrong place therefore shows up.
    for (int r = 0; r < h.ed.geometry.rows; ++r)
        for (int c = 0; c < 80; ++c)
            put_char(h.ed, r, c, static_cast<std::uint8_t>(r * 7 + c), static_cast<std::uint8_t>(r + c));
}

TEST(Frames, EveryFrameComesBackByteForByte) {
    for (int rows : {24, 25, 50}) {
        editor_harness h(rows);
        h.start({"x"});
        for (int index = 0; index < frame_count; ++index) {
            paint_pattern(h);
            const auto before = snapshot(h);
            save_screen(h.ed, h.ed.frames, index);
            // Without this check a frame that drew nothing would pass the restore test.
            EXPECT_NE(snapshot(h), before) << index;
            restore_screen(h.ed, h.ed.frames, index);
            EXPECT_EQ(snapshot(h), before) << "frame " << index << " at " << rows << " rows";
            restore_screen(h.ed, h.ed.frames, index);
            EXPECT_EQ(snapshot(h), before) << "closing twice is harmless";
        }
    }
}

TEST(Frames, FullFrameBlanksEveryRowWithoutCorners) {
    for (int rows : {24, 25, 50}) {
        editor_harness h(rows);
        h.start({"x"});
        paint_pattern(h);
        save_screen(h.ed, h.ed.frames, frame_full);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(h.row(r), std::string(80, ' ')) << r;
            for (int c = 0; c < 80; ++c) ASSERT_EQ(h.at(r, c).attr, h.ed.attr_message);
        }
    }
}

TEST(Frames, BorderCornersAndTextLimit) {
    editor_harness h;
    h.start({"x"});
    save_screen(h.ed, h.ed.frames, frame_calc);  // rows 4..17, columns 21..58
    EXPECT_EQ(h.at(4, 21).ch, 201);
    EXPECT_EQ(h.at(4, 58).ch, 187);
    EXPECT_EQ(h.at(17, 21).ch, 200);
    EXPECT_EQ(h.at(17, 58).ch, 188);
    EXPECT_EQ(h.at(4, 30).ch, 205);
    EXPECT_EQ(h.at(10, 21).ch, 186);
    EXPECT_EQ(h.at(10, 30).attr, h.ed.attr_status);
    // The inside spans columns 22 to 57, which is 36 cells, and the text stops one short of the
    // right border. Text row 2 lands on screen row 4 + 1 + 2 = 7.
    frame_put_text(h.ed, h.ed.frames, frame_calc, 2, 0, std::string(50, 'k').c_str(), 0x4E);
    EXPECT_EQ(h.row(7).substr(22, 36), std::string(35, 'k') + " ") << "at most 35 characters";
    // Text row -1 addresses the top border, which is how a title gets into it.
    frame_put_text(h.ed, h.ed.frames, frame_calc, -1, 3, "Title", 0x4E);
    EXPECT_EQ(h.row(4).substr(25, 5), "Title");
    frame_put_char(h.ed, h.ed.frames, frame_calc, 12, 0, '*', 0x4E);
    EXPECT_EQ(h.at(17, 22).ch, '*') << "the last row addresses the bottom border";
}

TEST(Banner, BoxAndTextsInThePopupAttribute) {
    editor_harness h;
    // Starting without a file name brings up the banner.
    h.start();
    EXPECT_EQ(h.row(7).substr(26, 27), "Mivo  -  Veko's Text Editor");
    EXPECT_EQ(h.row(11).substr(30, 14), "Version: V1.51");
    EXPECT_EQ(h.row(13).substr(29, 19), "-=< F1 for HELP >=-");
    EXPECT_EQ(h.at(5, 15).ch, 201);
    EXPECT_EQ(h.at(15, 62).ch, 188);
    for (int c = 15; c <= 62; ++c) EXPECT_EQ(h.at(9, c).attr, 0x1E);
    EXPECT_TRUE(h.pc.cursor_hidden());
}

}  // namespace
}  // namespace mivo::testing
