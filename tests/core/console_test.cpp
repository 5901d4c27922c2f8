// The console without an editor over it: the floor's services stand on the
// machine alone, and reach the floors above only through the hooks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/mouse.h"
#include "core/prompt.h"
#include "platform/headless_machine.h"

namespace mivo::testing {
namespace {

// On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole text is
// erased and the result is empty.
std::string trimmed(const headless_machine& pc, int row) {
    std::string text = pc.row_text(row);
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(ConsoleAlone, MessagesAndPromptsGoOnTheRowAboveTheLast) {
    headless_machine pc(30);
    console con(pc);
    // The rows are counted from 0: with 30 of them the last is 29, and messages belong on 28.
    con.geometry.rows = 30;
    show_message(con, msg::found);
    EXPECT_EQ(trimmed(pc, 28), " ******  Found ******");
    pc.push_text("ab\r");
    EXPECT_EQ(prompt_line(con, 18, 61, false, "", msg::text_to_search), "ab");
    EXPECT_EQ(trimmed(pc, 28), " Text to Search : ab");
    // The message " Text to Search : " fills columns 0 to 17, so column 18 holds the first
    // character of the answer.
    EXPECT_EQ(pc.at(28, 18).attr, con.attr_message);
}

// Records what the console asks of the floor above.
struct recording_hooks final : console_hooks {
    // Differs from row 23, which a console without hooks would use, so the test can tell whether
    // the hook was asked.
    int message_row = 5;
    int idle_calls = 0;
    std::vector<std::pair<int, int>> clicks;

    int current_message_row() const override { return message_row; }
    void while_idle() override { ++idle_calls; }
    int idle_timeout_ms() override { return -1; }
    void pointer_clicked(int row, int col) override { clicks.emplace_back(row, col); }
};

TEST(ConsoleHooks, TheMessageRowTheIdleWorkAndClicksGoThroughThem) {
    headless_machine pc;
    console con(pc);
    recording_hooks hooks;
    con.hooks = &hooks;
    show_message(con, msg::not_found);
    EXPECT_EQ(trimmed(pc, 5), " ******  Not Found *****");
    EXPECT_EQ(trimmed(pc, 23), "") << "not on the row a console alone would use";

    mouse_check(con);
    mouse_show(con);
    pc.push_click(7, 12);
    // The pause stands between the click and the key, so get_key has to wait; it hands the click
    // to the hook on the way and returns only the key.
    pc.push_pause();
    pc.push_code('x');
    EXPECT_EQ(get_key(con), 'x');
    EXPECT_GE(hooks.idle_calls, 1) << "the wait did the idle work";
    EXPECT_EQ(hooks.clicks, (std::vector<std::pair<int, int>>{{7, 12}}));

    mouse_hide(con);
    pc.push_click(3, 4);
    pc.push_pause();
    pc.push_code('y');
    EXPECT_EQ(get_key(con), 'y');
    // The list still holds the first click, so a size of 1 means that nothing was added.
    EXPECT_EQ(hooks.clicks.size(), 1u) << "a click on a hidden pointer is dropped";
}

}  // namespace
}  // namespace mivo::testing
