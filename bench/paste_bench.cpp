// A paste of 1 MB of indented source text into an empty buffer, from the
// terminal's bytes (key decoder) through the command loop on the headless
// machine: the time from the first byte to the last character in the buffer.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"
#include "text/buffer.h"

namespace {

using namespace mivo;

constexpr std::size_t paste_bytes = 1 << 20;

// Lines of 0 to 100 characters, a third of them indented by tabs or blanks.
std::string make_paste() {
    std::mt19937 random(7);
    std::string text = "\x1b[200~";
    while (text.size() < paste_bytes) {
        const int kind = static_cast<int>(random() % 3);
        if (kind == 0) text.append(1 + random() % 3, '\t');
        if (kind == 1) text.append(4 * (1 + random() % 3), ' ');
        const std::size_t length = random() % 101;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(random() % 6 == 0 ? ' ' : 'a' + random() % 26);
        text += '\n';
    }
    return text + "\x1b[201~";
}

void BM_Paste1MB(benchmark::State& state) {
    const std::string paste = make_paste();
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        headless_machine pc(pc_rows, 3, 1ull << 30);
        editor ed(pc);
        state.ResumeTiming();
        pc.push_terminal_bytes(paste);
        start_up(ed, std::vector<std::string>{});
        while (!pc.script_empty()) command_pass(ed);
        lines = ed.cur_buffer()->line_count();
        state.PauseTiming();
        shut_down(ed);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * paste.size()));
}
BENCHMARK(BM_Paste1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
