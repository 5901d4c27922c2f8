/*
 * Starts the editor without any file and checks the banner's text, some of its cells and one
 * colour, and the status row's first figures, at fixed screen positions.
 */
#include <gtest/gtest.h>

#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

TEST(StartUp, EmptyStartShowsBannerOverNewfile) {
    editor_harness h;
    h.start();
    EXPECT_EQ(h.row(7).substr(26, 27), "Mivo  -  Veko's Text Editor");
    EXPECT_EQ(h.row(11).substr(30, 14), "Version: V1.51");
    EXPECT_EQ(h.row(13).substr(29, 19), "-=< F1 for HELP >=-");
    EXPECT_EQ(h.at(5, 15).ch, 201);
    EXPECT_EQ(h.at(15, 62).ch, 188);
    EXPECT_EQ(h.at(7, 26).attr, 0x1E);
    EXPECT_EQ(h.trimmed(24).substr(0, 27), " Row: 1    / 1      Col:  1");
}

}  // namespace
}  // namespace mivo::testing
