// In-process figures of Alt-B across a large buffer on the headless machine:
// from the opening brace on the first of 1,000,000 lines to its partner on
// the last, and back.
//
//   MIVO_BENCH_FILE=path mivo_bracket_bench   that file, whose first line is
//                                             "{" and last line "}"
//                                             (bench/bracket_bench.py's)
//   mivo_bracket_bench                        a file made here: words, and
//                                             balanced calls, strings,
//                                             character constants and comments
//                                             between, so that every kind of
//                                             character the scan counts or
//                                             skips occurs
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_file.h"
#include "editor/editor.h"
#include "commands/brackets.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "commands/page_motion.h"

namespace {

using namespace mivo;

std::string make_file(const std::filesystem::path& dir, int line_count) {
    std::mt19937 random(1);
    const char letters[] = "abcdefghijklmnopqrstuvwxyz    ";
    std::string words(1 << 20, ' ');
    for (char& c : words) c = letters[random() % (sizeof letters - 1)];
    const std::string name = (dir / "brackets.c").string();
    std::ofstream out(name, std::ios::binary);
    out << "{\n";
    for (int i = 0; i < line_count - 2; ++i) {
        const std::size_t length = random() % 101;
        std::string line = words.substr(random() % (words.size() - 101), length);
        if (length > 0 && random() % 4 == 0) line[0] = '\t';
        if (i % 8 == 0) line += " f(a[i], \"(\", ')');";
        if (i % 16 == 0) line += " /* } */";
        out << line << '\n';
    }
    out << "}\n";
    return name;
}

using bench::loaded_file;

// From the opening brace on the first line forward, or from the closing one
// on the last line back.
void BM_MatchBracket(benchmark::State& state, bool back) {
    static loaded_file file("mivo-bracket-bench", make_file);
    editor& ed = file.ed;
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    for (auto _ : state) {
        state.PauseTiming();
        if (back)
            buffer_end(ed);  // at the end of the last line: its closing brace is one left
        else
            buffer_start(ed);
        if (back) cursor_left(ed);
        state.ResumeTiming();
        match_bracket(ed, back ? '}' : '{');
        if (v.cur_line_no != (back ? 1 : b.line_count())) state.SkipWithError("the partner was not found");
    }
    std::uintmax_t bytes = 0;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) bytes += b.line(no).size() + 1;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = b.line_count();
}
BENCHMARK_CAPTURE(BM_MatchBracket, forward, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_MatchBracket, back, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
