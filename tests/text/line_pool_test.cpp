// The rooms of changed lines: they never overlap, keep their bytes while
// others come and go, are taken again once given back, and the budget
// counts every line the same however it is stored.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "text/change.h"
#include "text/line_pool.h"

namespace mivo::testing {
namespace {

struct live_room {
    line_room* room;
    char fill;
};

TEST(LinePool, RoomsKeepTheirBytesWhileOthersComeAndGo) {
    line_pool pool;
    std::mt19937 random(11);
    std::vector<live_room> live;
    const auto intact = [](const live_room& r) {
        for (std::uint32_t i = 0; i < r.room->allocated; ++i)
            if (r.room->text()[i] != r.fill) return false;
        return r.room->length == r.room->allocated;
    };
    for (int step = 0; step < 20000; ++step) {
        if (random() % 3 != 0 || live.empty()) {
            // Mostly short, now and then past the pooled sizes.
            const std::size_t bytes = random() % 40 == 0 ? line_pool::pooled_bytes + random() % 5000 : random() % 300;
            line_room* room = pool.take_room(bytes);
            ASSERT_NE(room, nullptr);
            ASSERT_GE(room->allocated, bytes);
            EXPECT_EQ(room->length, 0u);
            const char fill = static_cast<char>(step);
            std::memset(room->text(), fill, room->allocated);
            room->length = room->allocated;
            live.push_back({room, fill});
        } else {
            const std::size_t i = random() % live.size();
            ASSERT_TRUE(intact(live[i])) << "step " << step;
            pool.give_room(live[i].room);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const live_room& r : live) EXPECT_TRUE(intact(r));
}

TEST(LinePool, AGivenBackRoomIsTakenAgainAndLargeRoomsGoBackToTheSystem) {
    line_pool pool;
    line_room* small = pool.take_room(20);
    EXPECT_EQ(small->allocated, 24u) << "classes of 8 bytes";
    pool.give_room(small);
    EXPECT_EQ(pool.take_room(17), small) << "the next room of its class";
    const std::size_t held = pool.heap_bytes();
    line_room* large = pool.take_room(300'000);
    ASSERT_NE(large, nullptr);
    EXPECT_GE(pool.heap_bytes(), held + 300'000);
    pool.give_room(large);
    EXPECT_EQ(pool.heap_bytes(), held);
}

// A line costs the budget 32 bytes (the node it was counted as on the PC),
// its room and one: the room 8-rounded above its text and newline, as a
// line made for that text had it, whether it was read, built, given a room
// or copied, sharing its bytes or not.
TEST(LineCost, EveryLineCostsItsNodeAndRoomHoweverItIsStored) {
    EXPECT_EQ(loaded_capacity(0), 8u);
    EXPECT_EQ(loaded_capacity(5), 8u);
    EXPECT_EQ(loaded_capacity(6), 16u);
    EXPECT_EQ(loaded_capacity(300'000), 300'008u);
    const std::vector<plain_line> lines = {{"", line_end::lf}, {"abcde", line_end::crlf}, {"abcdef", line_end::lf},
                                           {std::string(300'000, 'z'), line_end::none}};
    const std::size_t each = line_cost(8) + line_cost(8) + line_cost(16) + line_cost(300'008);
    for (const stored_as how : {stored_as::read, stored_as::built, stored_as::rooms}) {
        store_fixture f;
        const std::uint64_t before = f.budget.used();
        {
            line_run run = make_run(f.store, lines, how);
            EXPECT_EQ(f.budget.used() - before, each);
            const line_run copy = copy_run(f.store, run);
            EXPECT_EQ(f.budget.used() - before, 2 * each) << "a copy costs as much, shared or not";
            change::link_lines(f.store, f.b, 2, std::move(run));
            EXPECT_EQ(f.used_elsewhere(), each) << "the copy";
        }
        EXPECT_EQ(f.used_elsewhere(), 0u);
        EXPECT_EQ(lines_cost(f.b.lines()), line_cost(8) + each);
    }
}

}  // namespace
}  // namespace mivo::testing
