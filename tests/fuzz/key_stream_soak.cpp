// One long seeded run of the key-stream driver (tests/support/key_stream_driver.h),
// for scripts/fuzz_keys, which runs many of them side by side:
//
//   mivo_key_soak SEED KEYS
//
// The seed chooses the run's kind: the full budget with journals and a kill
// every couple of thousand keys, or a budget a few KiB to 1 MiB above what
// start-up takes; a screen of 21 to 41 rows; UTF-8 or code-page 437 text. It
// runs as nobody when started as root, in a scratch directory, and prints one
// line of figures; the exit status is 0 when every rule held.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/key_stream_driver.h"

namespace {

using mivo::testing::key_stream_options;

key_stream_options options_for(unsigned seed, const std::string& dir) {
    key_stream_options o;
    o.directory = dir;
    o.rows = 21 + static_cast<int>(seed % 21);
    o.utf8_text = seed % 2 == 0;
    constexpr std::uint64_t spare[] = {6u << 10, 64u << 10, 1u << 20};
    if (seed % 8 < 5) {
        o.kill_every = 2000;
    } else {
        o.memory = mivo::testing::start_up_memory() + spare[seed % 8 - 5];
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mivo_key_soak SEED KEYS\n");
        return 2;
    }
    const unsigned seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const std::uint64_t keys = std::strtoull(argv[2], nullptr, 10);
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 3;
    const std::string dir = pattern;
    const auto began = std::chrono::steady_clock::now();
    const int status = mivo::testing::run_unprivileged(dir, [&] {
        const key_stream_options options = options_for(seed, dir);
        mivo::testing::key_stream_driver driver(options);
        std::string fault;
        for (unsigned chunk = 0; fault.empty() && driver.keys_sent() < keys; ++chunk)
            fault = driver.run(mivo::testing::random_bytes(seed * 100'003u + chunk, 2'000));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - began)
                            .count();
        std::printf("seed %u keys %llu restarts %llu kills %llu recovered %llu rows %d %s %s ms %lld%s%s\n",
                    seed, static_cast<unsigned long long>(driver.keys_sent()),
                    static_cast<unsigned long long>(driver.restarts()),
                    static_cast<unsigned long long>(driver.kills()),
                    static_cast<unsigned long long>(driver.recovered()), options.rows,
                    options.utf8_text ? "utf8" : "cp437",
                    options.kill_every ? "journals" : "low-memory", static_cast<long long>(ms),
                    fault.empty() ? "" : " FAULT ", fault.c_str());
        std::fflush(stdout);
        return fault.empty() ? 0 : 1;
    });
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
