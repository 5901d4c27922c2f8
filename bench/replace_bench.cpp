// In-process figures of Ctrl-R on the headless machine: a word that stands
// once on every line of a large file replaced by a longer one, the keys
// carried out by the command loop as typed (prompts, the run and the screen
// update after it), then Ctrl-Z of the whole run.
//
//   MIVO_BENCH_FILE=path mivo_replace_bench   that file (bench/replace_bench.py
//                                             makes it: every line holds
//                                             "strm" once)
//   mivo_replace_bench                        a file of 1,000,000 such lines
//                                             made here
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_file.h"
#include "core/keyboard.h"
#include "text/history.h"

namespace {

using namespace mivo;

// Lines of 0 to 100 characters of random words with "strm" put in once at a
// random place, a quarter of them starting with a tab.
std::string make_file(const std::filesystem::path& dir, int line_count) {
    std::mt19937 random(1);
    const char letters[] = "abcdefghijklmnopqrxyz    ";  // no s: "strm" comes only once
    std::string words(1 << 20, ' ');
    for (char& c : words) c = letters[random() % (sizeof letters - 1)];
    const std::string name = (dir / "replace.txt").string();
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < line_count; ++i) {
        const std::size_t length = random() % 101;
        std::string line = words.substr(random() % (words.size() - 101), length);
        if (length > 0 && random() % 4 == 0) line[0] = '\t';
        line.insert(length == 0 ? 0 : random() % length, " strm ");
        out << line << '\n';
    }
    return name;
}

bench::loaded_file& the_file() {
    static bench::loaded_file file("mivo-replace-bench", make_file, 1'000'000, true);
    return file;
}

void keys(editor& ed, headless_machine& pc, const std::string& typed) {
    for (char c : typed) pc.push_code(static_cast<unsigned char>(c));
    while (pc.key_waiting()) command_pass(ed);
}

bool first_line_holds(const editor& ed, const char* text) {
    return ed.cur_buffer()->line(1).find(text) != std::string_view::npos;
}

void BM_ReplaceAll(benchmark::State& state) {
    bench::loaded_file& file = the_file();
    editor& ed = file.ed;
    std::size_t history = 0;
    for (auto _ : state) {
        // Over the answers offered: Enter takes the text left of the cursor.
        keys(ed, file.pc, "\x12strm\rmy_strm\r");
        state.PauseTiming();
        if (!first_line_holds(ed, "my_strm")) state.SkipWithError("nothing was replaced");
        history = history_bytes(*ed.cur_buffer());
        keys(ed, file.pc, "\x1a");  // Ctrl-Z, for the next round
        if (first_line_holds(ed, "my_strm")) state.SkipWithError("the undo left the replacement");
        state.ResumeTiming();
    }
    const std::int32_t lines = ed.cur_buffer()->line_count();
    state.counters["lines"] = lines;
    state.counters["history_bytes_per_line"] = static_cast<double>(history) / lines;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoReplaceAll(benchmark::State& state) {
    bench::loaded_file& file = the_file();
    editor& ed = file.ed;
    for (auto _ : state) {
        state.PauseTiming();
        keys(ed, file.pc, "\x12strm\rmy_strm\r");
        state.ResumeTiming();
        keys(ed, file.pc, "\x1a");
        state.PauseTiming();
        if (first_line_holds(ed, "my_strm")) state.SkipWithError("the undo left the replacement");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
