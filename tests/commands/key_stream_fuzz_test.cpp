// Random streams over every command and mouse clicks: whatever the order, every buffer keeps
// its rules after every key, and a save read back gives what the reading
// rules make of the saved bytes (tests/support/key_stream_driver.h). The
// same driver runs under libFuzzer (tests/fuzz).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/editor_harness.h"
#include "support/key_stream_driver.h"

namespace mivo::testing {
namespace {

class scratch {
public:
    scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mivo-keys-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Runs the stream as nobody (the picker may walk out of the scratch
// directory; nothing outside it may be written).
void expect_clean_run(std::uint64_t memory, unsigned seed, std::size_t bytes, int rows = 25,
                      std::uint64_t least_keys = 0, bool utf8 = true, bool todays = false) {
    scratch dir;
    ASSERT_FALSE(dir.path.empty());
    const int status = run_unprivileged(dir.path, [&] {
        key_stream_options options{memory, rows, dir.path, 300, utf8};
        options.todays_screen = todays;
        key_stream_driver driver(options);
        const std::string fault = driver.run(random_bytes(seed, bytes));
        if (!fault.empty()) std::fprintf(stderr, "seed %u: %s\n", seed, fault.c_str());
        if (!fault.empty()) return 1;
        std::fprintf(stderr, "seed %u: %llu keys\n", seed,
                     static_cast<unsigned long long>(driver.keys_sent()));
        return driver.keys_sent() >= least_keys ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "seed " << seed << ", memory " << memory << (utf8 ? "" : ", code page 437");
}

TEST(KeyStreams, AHundredThousandKeysOverEveryCommandKeepEveryRule) {
    expect_clean_run(64ull << 20, 1, 140'000, 25, 100'000);
}

// Every other stream types its text into code page 437 rather than UTF-8.
TEST(KeyStreams, ShortStreamsOnAScreenOfEveryHeight) {
    for (unsigned seed = 2; seed <= 7; ++seed)
        expect_clean_run(64ull << 20, seed, 4000, 20 + 3 * seed, 0, seed % 2 != 0);
}

// Today's screen, as wide as a display that changes its width now and then.
TEST(KeyStreams, StreamsOnTodaysScreenOfEveryWidth) {
    for (unsigned seed = 50; seed <= 53; ++seed)
        expect_clean_run(64ull << 20, seed, 8000, 25 + seed % 3 * 8, 0, seed % 2 != 0, true);
}

// With journals, the editor is killed between two keys every 1,500 or so and
// a new one takes the work back: what it holds is what the killed one held.
TEST(KeyStreams, KilledAndRecoveredFromItsJournalsTheWorkComesBackWhole) {
    scratch dir;
    ASSERT_FALSE(dir.path.empty());
    const int status = run_unprivileged(dir.path, [&] {
        key_stream_driver driver({64ull << 20, 25, dir.path, 300, true, 1500});
        const std::string fault = driver.run(random_bytes(40, 40'000));
        if (!fault.empty()) std::fprintf(stderr, "journals: %s\n", fault.c_str());
        std::fprintf(stderr, "journals: %llu keys, %llu kills, %llu recovered\n",
                     static_cast<unsigned long long>(driver.keys_sent()),
                     static_cast<unsigned long long>(driver.kills()),
                     static_cast<unsigned long long>(driver.recovered()));
        if (!fault.empty()) return 1;
        return driver.kills() >= 10 && driver.recovered() >= 5 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// Budgets from a few KiB above what start-up takes: every out-of-memory path
// is crossed many times, and nothing may break a rule.
TEST(KeyStreams, LowMemoryStreamsKeepEveryRule) {
    const std::uint64_t start_up = start_up_memory();
    unsigned seed = 100;
    for (std::uint64_t spare : {2u << 10, 6u << 10, 16u << 10, 64u << 10, 1u << 20})
        expect_clean_run(start_up + spare, ++seed, 12'000);
}

}  // namespace
}  // namespace mivo::testing
