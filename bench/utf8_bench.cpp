// In-process figures of UTF-8 text against the same work in code page 437 on
// the headless machine: loading a 1,000,000-line file of UTF-8 text, and
// walking it with Down and PgDn, each key followed by what the command loop
// draws (the window and its status row).
//
//   mivo_utf8_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"
#include "view/layout.h"
#include "commands/motion.h"
#include "commands/page_motion.h"
#include "view/status_row.h"
#include "view/window.h"

namespace {

using namespace mivo;

constexpr int line_count = 1'000'000;

// Source-like lines with accented words, box drawing and CJK in them.
std::string make_file(const std::filesystem::path& dir) {
    const std::string name = (dir / "utf8.txt").string();
    std::ofstream out(name, std::ios::binary);
    static const char* const words[] = {"int", "caf\xc3\xa9", "na\xc3\xafve", "\xe2\x94\x80\xe2\x94\x80",
                                        "\xe4\xb8\xad\xe6\x96\x87", "return", "x", "\xc3\xbc" "ber"};
    std::mt19937 random(1);
    for (int i = 0; i < line_count; ++i) {
        std::string line = random() % 4 == 0 ? "\t" : "";
        for (int n = static_cast<int>(random() % 12); n > 0; --n) line += std::string(words[random() % 8]) + ' ';
        out << line << '\n';
    }
    return name;
}

// The file, made once in a scratch directory that goes at exit.
struct scratch_file {
    std::filesystem::path dir;
    std::string name;
    scratch_file() {
        char pattern[] = "/tmp/mivo-utf8-bench-XXXXXX";
        dir = mkdtemp(pattern);
        name = make_file(dir);
    }
    ~scratch_file() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const std::string& input() {
    static const scratch_file file;
    return file.name;
}

struct loaded {
    headless_machine pc{pc_rows, 3, 4ull << 30};
    editor ed{pc};
    explicit loaded(bool utf8) {
        ed.utf8_text = utf8;
        set_single_window(ed);
        open_buffer(ed, {input(), first_text::own_file});
    }
    void draw() {
        draw_window(ed, ed.current_window());
        draw_status_line(ed);
    }
};

void BM_Load(benchmark::State& state, bool utf8) {
    input();
    for (auto _ : state) {
        loaded l(utf8);
        l.draw();
        benchmark::DoNotOptimize(l.ed.cur_buffer()->line_count());
    }
}

// One iteration: `keys` presses of a key, each followed by the drawing, and
// back to the top.
void walk(benchmark::State& state, bool utf8, void (*key)(editor&), int keys) {
    loaded l(utf8);
    for (auto _ : state) {
        for (int i = 0; i < keys; ++i) {
            key(l.ed);
            l.draw();
        }
        buffer_start(l.ed);
    }
    state.SetItemsProcessed(state.iterations() * keys);
}

void BM_Down(benchmark::State& state, bool utf8) { walk(state, utf8, cursor_down, 10'000); }
void BM_PageDown(benchmark::State& state, bool utf8) { walk(state, utf8, page_down_command, 1'000); }

BENCHMARK_CAPTURE(BM_Load, cp437, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Down, cp437, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Down, utf8, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageDown, cp437, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageDown, utf8, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
