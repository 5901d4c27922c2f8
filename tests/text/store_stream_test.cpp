// Seeded random operations on the line store alone, each buffer beside a
// model changed the same way (tests/support/store_stream_driver.h): whatever
// the order and however little memory there is, the store keeps its rules,
// its marks, its budget and its history in step with the model. The same
// driver runs under libFuzzer (tests/fuzz).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/key_stream_driver.h"
#include "support/store_stream_driver.h"

namespace mivo::testing {
namespace {

// Each budget the fuzzer picks from (by the index spare_for takes): the
// small ones run out all the time, the largest lets lines grow to the
// largest room.
class StoreStreams : public ::testing::TestWithParam<int> {};

TEST_P(StoreStreams, OperationsKeepTheStoreLikeItsModel) {
    const std::uint64_t spare = spare_for(static_cast<std::uint8_t>(GetParam()));
    std::uint64_t operations = 0, done = 0, refused = 0;
    const unsigned first_seed = 1000u * static_cast<unsigned>(GetParam());
    for (unsigned seed = first_seed; seed < first_seed + 100; ++seed) {
        store_stream_driver driver(spare);
        const std::string fault = driver.run(random_bytes(seed, 3000));
        ASSERT_EQ(fault, "") << "seed " << seed;
        operations += driver.operations();
        done += driver.changes_done();
        refused += driver.changes_refused();
    }
    std::fprintf(stderr, "%llu operations, %llu changes done, %llu refused\n",
                 static_cast<unsigned long long>(operations), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(refused));
    EXPECT_GT(done, operations / 5);
    if (spare <= 8u << 10) {
        EXPECT_GT(refused, done / 20) << "memory seldom ran out";
    }
}

std::string budget_name(const ::testing::TestParamInfo<int>& info) {
    const std::uint64_t spare = spare_for(static_cast<std::uint8_t>(info.param));
    if (spare >= 1u << 20) return "Spare" + std::to_string(spare >> 20) + "MiB";
    if (spare >= 1u << 10) return "Spare" + std::to_string(spare >> 10) + "KiB";
    return "Spare" + std::to_string(spare) + "Bytes";
}

INSTANTIATE_TEST_SUITE_P(Budgets, StoreStreams, ::testing::Range(0, int{spare_choices}), budget_name);

}  // namespace
}  // namespace mivo::testing
