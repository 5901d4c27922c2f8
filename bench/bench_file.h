// What the in-process benchmarks of a large file share: an editor on the
// headless machine holding the file that MIVO_BENCH_FILE names, or else one
// the benchmark makes in a scratch directory of its own (removed at the end).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"
#include "text/buffer.h"

namespace mivo::bench {

// Makes the benchmark's file of `line_count` lines in `dir`; returns its name.
using file_maker = std::string (*)(const std::filesystem::path& dir, int line_count);

struct loaded_file {
    std::filesystem::path scratch;
    headless_machine pc{pc_rows, 3, 16ull << 30};
    editor ed{pc};

    // `prefix` names the scratch directory under /tmp. With started, the
    // editor goes through its start-up with the file, ready for the command
    // loop (command_pass).
    loaded_file(const std::string& prefix, file_maker make, int line_count = 1'000'000,
                bool started = false) {
        const char* given = std::getenv("MIVO_BENCH_FILE");
        std::string name;
        if (given && *given) {
            name = given;
        } else {
            std::string pattern = "/tmp/" + prefix + "-XXXXXX";
            scratch = mkdtemp(pattern.data());
            name = make(scratch, line_count);
        }
        if (started) {
            start_up(ed, std::vector<std::string>{name});
            return;
        }
        open_buffer(ed, {name, first_text::own_file});
    }
    ~loaded_file() {
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    }
    loaded_file(const loaded_file&) = delete;
    loaded_file& operator=(const loaded_file&) = delete;
};

}  // namespace mivo::bench
