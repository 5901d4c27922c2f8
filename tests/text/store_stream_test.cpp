// Seeded random operations on the line store alone, each buffer beside a
// model changed the same way (tests/support/store_stream_driver.h): whatever
// the order and however little memory there is, the store keeps its rules,
// its marks, its budget and its history in step with the model. The same
// driver runs under libFuzzer (tests/fuzz).
#include <gtest/gtest.h>

#include <cstdio>

#include "support/key_stream_driver.h"
#include "support/store_stream_driver.h"

namespace mivo::testing {
namespace {

struct stream_totals {
    std::uint64_t operations = 0, done = 0, refused = 0;
};

stream_totals run_streams(std::uint64_t spare, unsigned first_seed, int streams, std::size_t bytes) {
    stream_totals totals;
    for (unsigned seed = first_seed; seed < first_seed + static_cast<unsigned>(streams); ++seed) {
        store_stream_driver driver(spare);
        const std::string fault = driver.run(random_bytes(seed, bytes));
        EXPECT_EQ(fault, "") << "seed " << seed << ", " << spare << " spare bytes";
        if (!fault.empty()) break;
        totals.operations += driver.operations();
        totals.done += driver.changes_done();
        totals.refused += driver.changes_refused();
    }
    std::fprintf(stderr, "%llu spare bytes: %llu operations, %llu changes done, %llu refused\n",
                 static_cast<unsigned long long>(spare), static_cast<unsigned long long>(totals.operations),
                 static_cast<unsigned long long>(totals.done), static_cast<unsigned long long>(totals.refused));
    return totals;
}

// Every budget the fuzzer picks from; the small ones run out all the time,
// the large one lets lines grow to the largest room.
TEST(StoreStreams, OperationsInEveryBudgetKeepTheStoreLikeItsModel) {
    for (std::uint8_t pick = 0; pick < 7; ++pick) {
        const std::uint64_t spare = spare_for(pick);
        const stream_totals totals = run_streams(spare, 1000u * pick, 40, 3000);
        EXPECT_GT(totals.done, totals.operations / 4) << spare << " spare bytes";
        if (spare <= 8u << 10) {
            EXPECT_GT(totals.refused, 0u) << spare << " spare bytes: memory never ran out";
        }
    }
}

}  // namespace
}  // namespace mivo::testing
