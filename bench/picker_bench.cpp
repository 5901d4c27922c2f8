// In-process figures of the file picker on the headless machine, in a
// directory of 10,000 entries (9,500 files and 500 directories, made here in
// a scrambled order):
//
//   BM_PickerShowsDirectory   F3's prompt answered with Enter: the directory
//                             read, sorted and shown, then left with Esc
//   BM_PickerTypedLetter      one typed letter in the open list that matches
//                             no name: the whole list searched from the top,
//                             and the list drawn again
//   BM_PickerTypedLetterMatch Home and a letter whose first match is near the
//                             end of the list: the view moves there
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"
#include "commands/file_picker.h"

namespace {

using namespace mivo;

constexpr int entry_count = 10'000, directory_count = 500;

struct big_directory {
    std::filesystem::path path;

    big_directory() {
        char pattern[] = "/tmp/mivo-picker-bench-XXXXXX";
        path = mkdtemp(pattern);
        std::mt19937 random(1);
        std::vector<std::string> names;
        for (int i = 0; i < entry_count; ++i) {
            std::string name;
            const int length = 3 + static_cast<int>(random() % 10);
            for (int c = 0; c < length; ++c) name += static_cast<char>('a' + random() % 25);
            names.push_back(name + "-" + std::to_string(i) + (i < directory_count ? "" : ".c"));
        }
        names.back() = "zz-last.c";  // the only name starting with z
        std::shuffle(names.begin(), names.end(), random);
        for (const std::string& name : names) {
            const std::string full = (path / name).string();
            if (name.find('.') == std::string::npos)
                mkdir(full.c_str(), 0755);
            else
                std::ofstream(full) << "x\n";
        }
    }
    ~big_directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const big_directory& directory() {
    static const big_directory dir;
    return dir;
}

struct picker_editor {
    headless_machine pc{pc_rows, 3, 1ull << 30};
    editor ed{pc};

    picker_editor() {
        if (chdir(directory().path.c_str()) != 0) return;
        start_up(ed, {"/nonexistent/start.txt"});
    }
};

void BM_PickerShowsDirectory(benchmark::State& state) {
    picker_editor p;
    for (auto _ : state) {
        p.pc.push_code(key::enter);
        p.pc.push_code(key::esc);
        pick_file(p.ed);
    }
    state.counters["entries"] = entry_count;
}
BENCHMARK(BM_PickerShowsDirectory)->Unit(benchmark::kMillisecond);

// Each iteration is the time from the keys being there to the editor waiting
// for the next one: the machine calls the hook whenever the picker waits.
void run_keys_in_list(benchmark::State& state, const std::vector<int>& keys) {
    picker_editor p;
    p.pc.set_starved_hook([&] {
        if (state.KeepRunning()) {
            for (int code : keys) p.pc.push_code(code);
        } else {
            p.pc.push_code(key::esc);
        }
    });
    p.pc.push_code(key::enter);
    pick_file(p.ed);
}

void BM_PickerTypedLetter(benchmark::State& state) { run_keys_in_list(state, {'!'}); }
BENCHMARK(BM_PickerTypedLetter)->Unit(benchmark::kMicrosecond);

void BM_PickerTypedLetterMatch(benchmark::State& state) {
    run_keys_in_list(state, {key::home, 'Z'});
}
BENCHMARK(BM_PickerTypedLetterMatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
