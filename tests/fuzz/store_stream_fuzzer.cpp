// libFuzzer target: arbitrary bytes become operations on the line store alone
// (tests/support/store_stream_driver.h); the first byte picks the budget,
// from a few hundred spare bytes to 16 MiB. A check that fails aborts, as do
// the sanitizers' findings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/store_stream_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    mivo::testing::store_stream_driver driver(mivo::testing::spare_for(data[0]));
    const std::string fault = driver.run({data + 1, size - 1});
    if (!fault.empty()) {
        std::fprintf(stderr, "store stream fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
