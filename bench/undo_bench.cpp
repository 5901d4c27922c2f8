// In-process figures of the undo history on the headless machine, each key
// carried out by the command loop as typed (its screen update included):
//
//   undo_block_delete    Ctrl-Z after a block of 100,000 lines was deleted
//   redo_block_delete    Ctrl-Y of that deletion
//   undo_replace_all     Ctrl-Z of one step that replaced a word in each of
//                        100,000 lines (F5, then F6 to the end of the file, as
//                        a macro playback does it)
//   typing_history       1,000,000 typed characters, lines of 60 and Enter:
//                        what the history costs per character typed
//
//   mivo_undo_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"
#include "text/buffer.h"
#include "text/history.h"

namespace {

using namespace mivo;

constexpr int file_lines = 100'000;

struct scratch_file {
    std::filesystem::path dir;
    std::string name;

    scratch_file() {
        char pattern[] = "/tmp/mivo-undo-bench-XXXXXX";
        dir = mkdtemp(pattern);
        name = (dir / "undo.txt").string();
        std::ofstream out(name, std::ios::binary);
        for (int i = 1; i <= file_lines; ++i) out << "\tint line_" << i << " = " << i * 7 << ";\n";
    }
    ~scratch_file() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const scratch_file& file() {
    static const scratch_file made;
    return made;
}

// An editor that has started with the file, every key then run through the
// command loop.
struct session {
    headless_machine pc{pc_rows, 3, 4ull << 30};
    editor ed{pc};

    explicit session(const std::string& name) { start_up(ed, {name}); }

    // Queues the keys, then runs the loop until it has used them up (a
    // command may read several).
    void keys(std::initializer_list<int> codes) {
        for (int code : codes) pc.push_code(code);
        run();
    }
    void type(const std::string& text) {
        for (char c : text) pc.push_code(static_cast<unsigned char>(c));
        run();
    }
    void run() {
        while (pc.key_waiting()) command_pass(ed);
    }
    std::int32_t lines() const { return ed.cur_buffer()->line_count(); }
};

void delete_whole_file_block(session& s) {
    s.keys({key::ctrl_home, key::f7, key::ctrl_end, key::f7, 'D'});
}

void BM_UndoBlockDelete(benchmark::State& state) {
    session s(file().name);
    for (auto _ : state) {
        state.PauseTiming();
        delete_whole_file_block(s);
        if (s.lines() != 1) state.SkipWithError("the block was not deleted");
        state.ResumeTiming();
        s.keys({key::ctrl_z});
    }
    if (s.lines() != file_lines) state.SkipWithError("the undo did not bring the lines back");
    state.counters["lines"] = file_lines;
}
BENCHMARK(BM_UndoBlockDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RedoBlockDelete(benchmark::State& state) {
    session s(file().name);
    for (auto _ : state) {
        state.PauseTiming();
        delete_whole_file_block(s);
        s.keys({key::ctrl_z});
        state.ResumeTiming();
        s.keys({key::ctrl_y});
    }
    if (s.lines() != 1) state.SkipWithError("the redo did not delete the lines");
}
BENCHMARK(BM_RedoBlockDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoReplaceAll(benchmark::State& state) {
    session s(file().name);
    {
        const undo_group one_step(s.ed.store);
        s.pc.push_code(key::f5);
        s.type("int\rlong\r");
        for (int i = 1; i < file_lines; ++i) s.keys({key::f6});
    }
    const std::string first(s.ed.cur_buffer()->line(1));
    if (first.find("long") == std::string::npos || s.ed.view().cur_line_no != file_lines)
        state.SkipWithError("the replacements did not reach the end");
    for (auto _ : state) {
        s.keys({key::ctrl_z});
        state.PauseTiming();
        if (std::string(s.ed.cur_buffer()->line(s.ed.cur_buffer()->line_count())).find("int") == std::string::npos)
            state.SkipWithError("the undo did not bring the text back");
        s.keys({key::ctrl_y});
        state.ResumeTiming();
    }
    state.counters["replacements"] = file_lines;
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TypingHistory(benchmark::State& state) {
    constexpr long characters = 1'000'000;
    constexpr int per_line = 60;
    double per_char = 0;
    for (auto _ : state) {
        session s((file().dir / "new.txt").string());  // no such file: an empty buffer
        const std::string line(per_line, 'x');
        long typed = 0;
        while (typed < characters) {
            s.type(line);
            s.keys({key::enter});
            typed += per_line + 1;
        }
        per_char = static_cast<double>(history_bytes(*s.ed.cur_buffer())) / static_cast<double>(typed);
    }
    state.counters["history_bytes_per_char"] = per_char;
}
BENCHMARK(BM_TypingHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
