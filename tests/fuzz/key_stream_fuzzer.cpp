// libFuzzer target: arbitrary bytes become a key stream over every command
// (tests/support/key_stream_driver.h); a broken buffer rule or a save that
// does not read back aborts, as do the sanitizers' findings. Runs as nobody
// when started as root, in a scratch directory, so that nothing the stream
// saves can land outside it. MIVO_FUZZ_SPARE=n gives the editor a budget of
// what start-up takes plus n bytes, so that the out-of-memory paths are run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/key_stream_driver.h"

namespace {

std::string scratch;
std::uint64_t memory = 64ull << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    scratch = pattern;
    if (const char* spare = std::getenv("MIVO_FUZZ_SPARE"))
        memory = mivo::testing::start_up_memory() + std::strtoull(spare, nullptr, 10);
    if (geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        // The corpus directories (the arguments that are no options) and the
        // artifact prefix's directory must take what nobody finds.
        for (int i = 1; i < *argc; ++i) {
            const std::string arg = (*argv)[i];
            std::string dir;
            if (arg.rfind("-artifact_prefix=", 0) == 0)
                dir = std::filesystem::path(arg.substr(17)).parent_path().string();
            else if (!arg.empty() && arg[0] != '-')
                dir = arg;
            if (!dir.empty() && std::filesystem::is_directory(dir) && chown(dir.c_str(), nobody, nobody) != 0)
                std::fprintf(stderr, "cannot give %s to nobody: new inputs will not be kept\n", dir.c_str());
        }
        if (chown(scratch.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mivo::testing::key_stream_driver driver({memory, 25, scratch, 300});
    const std::string fault = driver.run({data, size});
    if (!fault.empty()) {
        std::fprintf(stderr, "key stream fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
