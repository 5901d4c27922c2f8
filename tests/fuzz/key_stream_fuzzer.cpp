// libFuzzer target: arbitrary bytes become a key stream over every command
// (tests/support/key_stream_driver.h); a broken buffer rule or a save that
// does not read back aborts, as do the sanitizers' findings. Runs as nobody
// when started as root, in a scratch directory, so that nothing the stream
// saves can land outside it (corpus and artifact directories that are
// missing are made for nobody; no owner of one that exists is changed).
// MIVO_FUZZ_SPARE=n gives the editor a budget of
// what start-up takes plus n bytes, so that the out-of-memory paths are run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/key_stream_driver.h"

namespace {

std::string scratch;
std::uint64_t memory = 64ull << 20;
// The command line with every path made absolute; libFuzzer reads it after
// LLVMFuzzerInitialize returns.
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

// Options whose value is a path that libFuzzer opens while the stream runs.
constexpr const char* path_options[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                        "-features_dir=", "-merge_control_file="};

std::string absolute(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : std::filesystem::current_path().string() + "/" + path;
}

// The editor changes the process's directory (the driver works in the scratch
// directory, F3 walks elsewhere), so a relative corpus directory or artifact
// prefix would point elsewhere after the first run: both are made absolute
// here, and crash inputs go to the starting directory, as by default.
void make_paths_absolute(int* argc, char*** argv) {
    bool artifact_prefix = false;
    arguments.assign(*argv, *argv + *argc);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string& arg = arguments[i];
        if (!arg.empty() && arg[0] != '-') {
            arg = absolute(arg);
            continue;
        }
        for (const char* option : path_options) {
            const std::size_t length = std::strlen(option);
            if (arg.compare(0, length, option) != 0) continue;
            arg = option + absolute(arg.substr(length));
            artifact_prefix = artifact_prefix || std::strcmp(option, "-artifact_prefix=") == 0;
        }
    }
    if (!artifact_prefix)
        arguments.push_back("-artifact_prefix=" + std::filesystem::current_path().string() + "/");
    for (std::string& arg : arguments) argument_pointers.push_back(arg.data());
    argument_pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = argument_pointers.data();
}

constexpr uid_t nobody = 65534;

// Whether nobody may make files in the directory, by its owner, group and
// permission bits.
bool nobody_may_write(const struct stat& info) {
    const mode_t wx = info.st_uid == nobody   ? S_IWUSR | S_IXUSR
                      : info.st_gid == nobody ? S_IWGRP | S_IXGRP
                                              : S_IWOTH | S_IXOTH;
    return (info.st_mode & wx) == wx;
}

// A directory the run writes into: made for nobody when missing; one that
// exists is never given away, and when nobody cannot write it, the user
// hears that what the run finds is not kept there.
void make_ready_for_nobody(const std::string& dir) {
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) {
        if (mkdir(dir.c_str(), 0755) != 0 || chown(dir.c_str(), nobody, nobody) != 0)
            std::fprintf(stderr, "cannot make %s for nobody: new inputs will not be kept\n", dir.c_str());
        return;
    }
    if (S_ISDIR(info.st_mode) && !nobody_may_write(info))
        std::fprintf(stderr,
                     "nobody, who runs the streams, cannot write %s: new inputs will not be kept "
                     "there (give nobody a directory of its own)\n",
                     dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    make_paths_absolute(argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    scratch = pattern;
    if (const char* spare = std::getenv("MIVO_FUZZ_SPARE"))
        memory = mivo::testing::start_up_memory() + std::strtoull(spare, nullptr, 10);
    if (geteuid() == 0) {
        // The corpus directories (the arguments that are no options) and the
        // artifact prefix's directory must take what nobody finds. Those
        // missing are made here, for nobody; those that exist stay whose
        // they are.
        for (int i = 1; i < *argc; ++i) {
            const std::string arg = (*argv)[i];
            std::string dir;
            if (arg.rfind("-artifact_prefix=", 0) == 0)
                dir = std::filesystem::path(arg.substr(17)).parent_path().string();
            else if (!arg.empty() && arg[0] != '-')
                dir = arg;
            if (!dir.empty()) make_ready_for_nobody(dir);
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
