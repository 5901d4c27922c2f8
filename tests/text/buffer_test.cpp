/*
 * Checks what opening and freeing a buffer does to the buffer list, the current buffer, the
 * windows and the memory budget. Each test starts an editor_harness with named buffers, acts on
 * its editor, and compares the list order, the screen row with the message or the free bytes. Two
 * helpers walk the store's linked list for this, one collecting the names in order and one looking
 * up a buffer by name.
 */
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "support/editor_harness.h"
#include "file/file_record.h"
#include "text/buffer.h"

namespace mivo::testing {
namespace {

std::vector<std::string> names(const editor& ed) {
    std::vector<std::string> out;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next()) out.push_back(file_of(*b).name);
    return out;
}

// Gives null when no buffer has the name, so a test may dereference the result only for a buffer
// it knows to be in the list.
edit_buffer* find(const editor& ed, const std::string& name) {
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next())
        if (file_of(*b).name == name) return b;
    return nullptr;
}

TEST(OpenBuffer, ANewBufferHoldsOneEmptyLineAndFollowsTheCurrentOne) {
    editor_harness h;
    h.start({"A", "B", "C"});
    edit_buffer& a = *h.ed.cur_buffer();
    EXPECT_EQ(a.line_count(), 1);
    EXPECT_EQ(a.line(1), "");
    EXPECT_EQ(a.end_of(1), line_end::lf);
    EXPECT_EQ(a.lines().capacity(0), 8u);
    EXPECT_TRUE(a.pristine());
    EXPECT_FALSE(a.modified());
    // With B current, D has to land between B and C; a buffer simply added at the end would come
    // after C.
    show_buffer(h.ed.current_window(), *find(h.ed, "B"));
    ASSERT_TRUE(open_buffer(h.ed, {"D"}).buffer);
    EXPECT_EQ(names(h.ed), (std::vector<std::string>{"A", "B", "D", "C"}));
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "D");
}

TEST(FreeBuffer, TheBufferBeforeBecomesCurrentOrTheNextForTheFirst) {
    editor_harness h;
    h.start({"A", "B", "C"});
    free_buffer(h.ed, find(h.ed, "B"));
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "A");
    EXPECT_EQ(h.trimmed(23), " Buffer Removed");
    free_buffer(h.ed, find(h.ed, "A"));
    // A was first in the list and had nothing before it, so C, the one after it, takes over.
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "C");
    free_buffer(h.ed, find(h.ed, "C"));
    EXPECT_EQ(h.ed.store.buffer_list, nullptr);
    EXPECT_EQ(h.ed.cur_buffer(), nullptr);
}

TEST(FreeBuffer, GivesItsMemoryBack) {
    editor_harness h;
    h.start({"A"});
    // Read after the start, so that the comparison covers only what B costs.
    const auto before = h.ed.budget.free_bytes();
    ASSERT_TRUE(open_buffer(h.ed, {"B"}).buffer);
    EXPECT_LT(h.ed.budget.free_bytes(), before);
    free_buffer(h.ed, h.ed.cur_buffer());
    EXPECT_EQ(h.ed.budget.free_bytes(), before);
}

TEST(FreeBuffer, TheOtherWindowOfASplitTakesTheNewCurrentBuffer) {
    editor_harness h;
    h.start({"A", "B"});
    h.ed.split_mode = true;
    h.ed.cur_window = 0;
    // Window 1 is not the current one, yet it must be moved off B when B is freed.
    show_buffer(h.ed.windows[1], *find(h.ed, "B"));
    free_buffer(h.ed, find(h.ed, "B"));
    EXPECT_EQ(h.ed.windows[1].view.buffer(), find(h.ed, "A"));
    EXPECT_EQ(h.ed.windows[1].view.cur_line_no, h.ed.view().cur_line_no);
}

TEST(OpenBuffer, WithoutMemoryShowsMessageSevenAndChangesNothing) {
    editor_harness h;
    h.start({"A"});
    const auto spare = h.ed.budget.free_bytes();
    // Leaves 40 bytes, too few for a buffer. The last check finds the same 40, so the failed
    // opening kept nothing.
    ASSERT_TRUE(h.ed.budget.take(spare - 40));
    EXPECT_FALSE(open_buffer(h.ed, {"B"}).made);
    EXPECT_EQ(h.trimmed(23), " Sorry...Not Enough MEMORY To Do That");
    EXPECT_EQ(names(h.ed), (std::vector<std::string>{"A"}));
    EXPECT_EQ(h.ed.budget.free_bytes(), 40u);
}

TEST(Memory, TheStatusRowShowsWhatIsLeft) {
    editor_harness h(25, 3, 1'000'000);
    h.start({"A"});
    const std::string row = h.status_row();
    const std::string figure = std::to_string(h.ed.budget.free_bytes());
    // The blank after the figure is compared too, so a longer number that merely begins with these
    // digits does not pass.
    EXPECT_EQ(row.substr(38, figure.size() + 1), figure + " ");
    EXPECT_LT(h.ed.budget.free_bytes(), 1'000'000u - 512 - 4000);
}

}  // namespace
}  // namespace mivo::testing
