// In-process figure of a keyboard macro played back on the headless machine:
// 509 keys (the most a definition keeps) of editing commands through the
// command loop, each key a whole pass with its redraw, as in the editor.
//
//   mivo_macro_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/macros.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"

namespace {

using namespace mivo;

// Typing, splitting and joining, deleting and undeleting a line, moving by
// words, to the line's ends and between lines: a round that leaves the text
// as it found it and goes one line down.
const std::vector<int> round_keys = {'x',        'y',      'z',         key::enter,    key::backspace,
                                     key::backspace, key::backspace, key::backspace, key::ctrl_right,
                                     key::ctrl_left, key::end, key::home, key::alt_l,  key::alt_u,
                                     key::down,  key::up,  key::down};

std::vector<int> macro_keys() {
    std::vector<int> keys = {key::ctrl_home};
    while (keys.size() < 509) keys.push_back(round_keys[(keys.size() - 1) % round_keys.size()]);
    return keys;
}

struct editing_session {
    std::filesystem::path scratch;
    headless_machine pc{pc_rows, 3, 1ull << 30};
    editor ed{pc};

    editing_session() {
        char pattern[] = "/tmp/mivo-macro-bench-XXXXXX";
        scratch = mkdtemp(pattern);
        const std::string name = (scratch / "text.c").string();
        std::ofstream out(name, std::ios::binary);
        for (int i = 0; i < 2000; ++i)
            out << "\tint value_" << i << " = compute(" << i << ", other_" << i << ");\r\n";
        out.close();
        start_up(ed, {name});
        const std::vector<int> keys = macro_keys();
        ed.macro_reg[0].take(ed.budget);
        for (std::size_t i = 0; i < keys.size(); ++i) ed.macro_reg[0].get()[i] = static_cast<std::uint8_t>(keys[i]);
    }
    ~editing_session() {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    // Alt-0, then passes of the loop until the playback is over and the
    // keyboard's next key (an unbound Ctrl-A after a pause) has been read.
    void play() {
        pc.push_code(key::alt_0);
        pc.push_pause();
        pc.push_code(1);
        while (!pc.script_empty()) command_pass(ed);
    }
};

void BM_MacroPlayback(benchmark::State& state) {
    editing_session session;
    for (auto _ : state) session.play();
    if (session.ed.macro_pos != 509) state.SkipWithError("the playback stopped early");
    if (session.ed.cur_buffer()->line_count() != 2000) state.SkipWithError("the text changed size");
    state.SetItemsProcessed(state.iterations() * 509);
    state.counters["keys"] = 509;
}
BENCHMARK(BM_MacroPlayback)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
