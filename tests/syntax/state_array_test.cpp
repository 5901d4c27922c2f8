// The compact store of start states beside a plain vector: the same states
// after any inserts, erases and sets, large states included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "syntax/state_array.h"

namespace mivo {
namespace {

TEST(StateArray, HoldsWhatAPlainVectorHolds) {
    // The fixed seed makes each run repeat the same operations, so a failing op number can be
    // found again.
    std::mt19937 random(7);
    // Gives 0 to n - 1, and 0 when n is 0. An erase can therefore be asked for at 0 in an empty
    // array.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(n, 1))); };
    // Mostly small states, now and then one that needs four bytes.
    auto state = [&] { return pick(20) == 0 ? 255 + pick(100000) : pick(6); };
    state_array states;
    std::vector<syntax_state> model;
    auto check = [&](int op) {
        ASSERT_EQ(states.size(), static_cast<std::int32_t>(model.size())) << "op " << op;
        for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(states.get(static_cast<std::int32_t>(i)), model[i]) << "op " << op << " at " << i;
    };
    for (int op = 0; op < 3000; ++op) {
        const int size = static_cast<int>(model.size());
        switch (pick(6)) {
        case 0: {
            // One insert in ten may run to three chunks' worth of lines, to cross chunk borders;
            // the position may also be the very end.
            const int at = pick(size + 1), count = pick(10) == 0 ? 1 + pick(3 * state_array::chunk_lines) : 1 + pick(5);
            const syntax_state s = state();
            states.insert(at, count, s);
            model.insert(model.begin() + at, count, s);
            break;
        }
        case 1: {
            const int at = pick(size), count = pick(10) == 0 ? pick(2 * state_array::chunk_lines) : pick(5);
            states.erase(at, count);
            // The model has to cut the range at its end by hand, while erase is given the count as
            // it is and must stop there itself.
            model.erase(model.begin() + at, model.begin() + std::min(at + count, size));
            break;
        }
        case 2:
            if (size > 0) {
                const int at = pick(size);
                const syntax_state s = state();
                states.set(at, s);
                model[at] = s;
            }
            break;
        case 3:
            for (int n = pick(500); n > 0; --n) {
                const syntax_state s = state();
                states.push_back(s);
                model.push_back(s);
            }
            break;
        case 4:
            // About ten truncations in the 3000 operations (one in six, then one in fifty), so
            // that the array has time to grow between them.
            if (pick(50) == 0) {
                const int size_left = pick(size + 1);
                states.truncate(size_left);
                model.resize(size_left);
            }
            break;
        default:
            break;
        }
        if (op % 100 == 0) check(op);
    }
    check(-1);
}

TEST(StateArray, AMillionLinesCostAboutAByteEach) {
    state_array states;
    for (std::int32_t i = 0; i < 1'000'000; ++i) states.push_back(i % 7 == 0 ? 1 : 0);
    // At most 1.1 bytes a line, the tenth being room for the chunks' own bookkeeping.
    EXPECT_LT(states.memory_bytes(), 1'100'000u);
    // Lines going in and out in the middle leave it about as small.
    for (int i = 0; i < 1000; ++i) {
        // Three lines in and three out each round keep the count at a million, while the two
        // places drift apart over many chunks and could leave them partly filled.
        states.insert(500'000 + i * 7, 3, 2);
        states.erase(200'000 + i * 11, 3);
    }
    EXPECT_EQ(states.size(), 1'000'000);
    EXPECT_LT(states.memory_bytes(), 1'300'000u);
}

}  // namespace
}  // namespace mivo
