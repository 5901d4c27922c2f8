// In-process figures on the headless machine: loading and saving a large
// file, what a loaded line costs, and the checksum a journal takes of it.
//
//   MIVO_BENCH_FILE=path mivo_bench     that file (bench/run_bench.py passes
//                                       the one it generates)
//   mivo_bench                          a file of 1,000,000 lines made here
//
// Counters: lines; budget_per_line (what the memory budget counts: node and
// text room); budget_overhead (that less the file's own bytes per line);
// heap_per_line (what the line storage really holds from the heap).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "file/file_record.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"
#include "file/checksum.h"
#include "file/load.h"
#include "file/save.h"

namespace {

using namespace mivo;

constexpr std::uint64_t bench_memory = 16ull << 30;  // far more than the file needs

// Lines of 0 to 120 characters, words and some tabs; the same recipe as
// run_bench.py's generator.
std::string make_file(const std::filesystem::path& dir, int line_count) {
    const std::string name = (dir / "bench.txt").string();
    std::ofstream out(name, std::ios::binary);
    std::mt19937 random(1);
    std::string line;
    for (int i = 0; i < line_count; ++i) {
        line.clear();
        const int length = static_cast<int>(random() % 121);
        if (random() % 4 == 0) line += '\t';
        while (static_cast<int>(line.size()) < length)
            line += static_cast<char>(random() % 5 == 0 ? ' ' : 'a' + random() % 26);
        line.resize(static_cast<std::size_t>(length));
        out << line << '\n';
    }
    return name;
}

struct bench_input {
    std::string name;
    std::uintmax_t bytes = 0;
    std::filesystem::path scratch;
};

const bench_input& input() {
    static const bench_input in = [] {
        bench_input made;
        char pattern[] = "/tmp/mivo-bench-XXXXXX";
        made.scratch = mkdtemp(pattern);
        const char* given = std::getenv("MIVO_BENCH_FILE");
        made.name = given && *given ? std::string(given) : make_file(made.scratch, 1'000'000);
        made.bytes = std::filesystem::file_size(made.name);
        return made;
    }();
    return in;
}

struct loaded_editor {
    headless_machine pc{pc_rows, 3, bench_memory};
    editor ed{pc};
    std::uint64_t budget_before = 0;
    std::size_t heap_before = 0;

    explicit loaded_editor(const std::string& name) {
        // Made by hand, to count the load alone.
        edit_buffer& b = *add_file_buffer(ed.store, name, nullptr, line_end::lf);
        show_buffer(ed.current_window(), b);
        budget_before = ed.budget.used() - line_cost(8);  // the initial line is replaced
        heap_before = ed.store.pool.heap_bytes();
        load_file(ed.files, b, file_of(b).path, 1, true);
    }
};

void BM_LoadFile(benchmark::State& state) {
    const bench_input& in = input();
    std::int32_t lines = 0;
    double budget = 0, heap = 0;
    for (auto _ : state) {
        auto loaded = std::make_unique<loaded_editor>(in.name);
        state.PauseTiming();
        lines = loaded->ed.cur_buffer()->line_count();
        budget = static_cast<double>(loaded->ed.budget.used() - loaded->budget_before);
        heap = static_cast<double>(loaded->ed.store.pool.heap_bytes() - loaded->heap_before);
        if (loaded->ed.io_msg != msg::file_loaded) state.SkipWithError("the load did not complete");
        loaded.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["budget_per_line"] = budget / lines;
    state.counters["budget_overhead"] = (budget - static_cast<double>(in.bytes)) / lines;
    state.counters["heap_per_line"] = heap / lines;
    state.counters["heap_overhead"] = (heap - static_cast<double>(in.bytes)) / lines;
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveFile(benchmark::State& state) {
    const bench_input& in = input();
    loaded_editor loaded(in.name);
    editor& ed = loaded.ed;
    edit_buffer& b = *ed.cur_buffer();
    const std::string target = (in.scratch / "saved.txt").string();
    for (auto _ : state) {
        if (!save_file(ed.files, target, b, 1, b.line_count()))
            state.SkipWithError("the save failed");
    }
    if (std::filesystem::file_size(target) != in.bytes) state.SkipWithError("saved a different size");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.bytes));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FreeBuffer(benchmark::State& state) {
    const bench_input& in = input();
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = std::make_unique<loaded_editor>(in.name);
        state.ResumeTiming();
        free_buffer(loaded->ed, loaded->ed.cur_buffer());
        state.PauseTiming();
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FreeBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

// The checksum a journal takes of a buffer's whole text, once after the file
// is loaded (after the first screen) and before each save.
void BM_SumOfText(benchmark::State& state) {
    const bench_input& in = input();
    loaded_editor loaded(in.name);
    const edit_buffer& b = *loaded.ed.cur_buffer();
    for (auto _ : state) benchmark::DoNotOptimize(sum_of_text(b));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.bytes));
}
BENCHMARK(BM_SumOfText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(input().scratch, ignored);
    return 0;
}
