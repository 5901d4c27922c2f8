// In-process figures of a search through a large buffer on the headless
// machine: the text of the last line looked for from the first line
// downwards, with and without ignore_case, and the text of the first line
// from the last line upwards. find_text asks the machine whether a key is
// waiting as it goes, as it does in the editor.
//
//   MIVO_BENCH_FILE=path mivo_search_bench   that file, whose first and last
//                                            lines are the two texts below
//                                            (bench/run_bench.py's generator)
//   mivo_search_bench                        a file of 1,000,000 such lines
//                                            made here
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench_file.h"
#include "editor/editor.h"
#include "commands/search.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"
#include "commands/page_motion.h"

namespace {

using namespace mivo;

const std::string first_text = "first line of the benchmark file";
const std::string last_text = "last line of the benchmark file";

// Lines of 0 to 120 characters cut from a run of random words, a quarter of
// them starting with a tab, between the two marker lines.
std::string make_file(const std::filesystem::path& dir, int line_count) {
    std::mt19937 random(1);
    const char letters[] = "abcdefghijklmnopqrstuvwxyz    ";
    std::string words(1 << 20, ' ');
    for (char& c : words) c = letters[random() % (sizeof letters - 1)];
    const std::string name = (dir / "search.txt").string();
    std::ofstream out(name, std::ios::binary);
    out << first_text << '\n';
    for (int i = 0; i < line_count - 2; ++i) {
        const std::size_t length = random() % 121;
        std::string line = words.substr(random() % (words.size() - 121), length);
        if (length > 0 && random() % 4 == 0) line[0] = '\t';
        out << line << '\n';
    }
    out << last_text << '\n';
    return name;
}

using bench::loaded_file;

loaded_file& the_file() {
    static loaded_file file("mivo-search-bench", make_file);
    return file;
}

void BM_Search(benchmark::State& state, bool ignore_case, bool up) {
    editor& ed = the_file().ed;
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const std::string& text = up ? first_text : last_text;
    const std::int32_t target = up ? 1 : b.line_count();
    ed.ignore_case = ignore_case;
    for (auto _ : state) {
        state.PauseTiming();
        if (up)
            buffer_end(ed);
        else
            buffer_start(ed);
        state.ResumeTiming();
        if (!find_text(ed, v.cur_line_no, text, v.cur_index + 1, up) || v.cur_line_no != target)
            state.SkipWithError("the marker line was not found");
    }
    std::uintmax_t bytes = 0;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) bytes += b.line(no).size() + 1;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = b.line_count();
}
BENCHMARK_CAPTURE(BM_Search, down, false, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Search, down_ignore_case, true, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Search, up, false, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Search, up_ignore_case, true, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
