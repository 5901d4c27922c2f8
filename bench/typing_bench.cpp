// Typing into a 1000-line file through the command loop on the headless
// machine, with and without a journal of the unsaved work: the time a key
// takes, each key followed by the waits a terminal gives it (the editor
// finds no key waiting, draws, finds none again) and 50 ms of the clock, as
// a fast typist's 20 keys a second would. With the journal, each key's
// record is written at the first of those waits and synced once a second.
// An iteration is 4000 keys (an Enter after every 59 characters).
//
//   typed_ahead: the same keys all queued at once (a paste without
//   bracketed paste, or keys typed while the editor was busy): no wait
//   comes between them, so the journal costs no system call per key.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/buffer_life.h"
#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"
#include "text/buffer.h"

namespace {

using namespace mivo;

constexpr int keys_typed = 4000;

struct scratch {
    std::filesystem::path dir;
    scratch() {
        std::string pattern = "/tmp/mivo-typing-bench-XXXXXX";
        dir = mkdtemp(pattern.data());
        std::ofstream out(dir / "file.txt");
        for (int i = 0; i < 1000; ++i) out << "line " << i << " of the file that is typed into\n";
    }
    ~scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

void type_keys(benchmark::State& state, bool journal, bool typed_ahead) {
    scratch files;
    for (auto _ : state) {
        state.PauseTiming();
        headless_machine pc(pc_rows, 3, 1ull << 30);
        editor ed(pc);
        if (journal) ed.journals.use_directory((files.dir / "state").string());
        start_up(ed, {(files.dir / "file.txt").string()});
        for (int i = 0; i < keys_typed; ++i) {
            if (!typed_ahead) {
                pc.push_pause();
                pc.push_tick(50);
            }
            pc.push_typed(static_cast<std::uint8_t>(i % 60 == 59 ? '\r' : 'a' + i % 26));
        }
        state.ResumeTiming();
        while (!pc.script_empty()) command_pass(ed);
        state.PauseTiming();
        abandon_work(ed);  // the next round starts with no journal to ask about
        shut_down(ed);
        state.ResumeTiming();
    }
    state.counters["keys"] = keys_typed;
}

void BM_Typing(benchmark::State& state) { type_keys(state, state.range(0) != 0, false); }
void BM_TypedAhead(benchmark::State& state) { type_keys(state, state.range(0) != 0, true); }

constexpr auto ms = benchmark::kMillisecond;
BENCHMARK(BM_Typing)->ArgName("journal")->DenseRange(0, 1)->Unit(ms)->Iterations(5);
BENCHMARK(BM_TypedAhead)->ArgName("journal")->DenseRange(0, 1)->Unit(ms)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
