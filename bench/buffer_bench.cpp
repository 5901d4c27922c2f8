// In-process figures of stepping through the buffer list on the headless
// machine: F9 and Alt-F9 through 100 open buffers of 1000 lines each, with
// one window and in a split screen, each step followed by what the command
// loop draws after the key (the window and its status row).
//
//   mivo_buffer_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "text/buffer.h"
#include "commands/buffers.h"
#include "commands/windows.h"
#include "view/layout.h"
#include "commands/motion.h"
#include "commands/page_motion.h"
#include "view/status_row.h"
#include "view/window.h"

namespace {

using namespace mivo;

constexpr int buffer_count = 100;
constexpr int lines_each = 1000;

std::string make_file(const std::filesystem::path& dir) {
    const std::string name = (dir / "buffer.txt").string();
    std::ofstream out(name, std::ios::binary);
    for (int i = 1; i <= lines_each; ++i)
        out << "\tline " << i << " of a file opened " << buffer_count << " times over\n";
    return name;
}

// 100 buffers as the command line would open them, each with its cursor on
// its last line (the window's last row), the first buffer current.
struct open_buffers {
    std::filesystem::path scratch;
    headless_machine pc{pc_rows, 3, 1ull << 30};
    editor ed{pc};

    open_buffers() {
        char pattern[] = "/tmp/mivo-buffer-bench-XXXXXX";
        scratch = mkdtemp(pattern);
        const std::string name = make_file(scratch);
        set_single_window(ed);
        for (int i = 0; i < buffer_count; ++i) {
            open_buffer(ed, {name, first_text::own_file});
            buffer_end(ed);
        }
        show_buffer(ed.current_window(), *ed.store.buffer_list);
    }
    ~open_buffers() {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    void split() {
        while (ed.view().cursor_row > 10) cursor_up(ed);
        split_or_zoom(ed);
    }
};

int count_buffers(const editor& ed) {
    int n = 0;
    for (const edit_buffer* b = ed.store.buffer_list; b; b = b->next()) ++n;
    return n;
}

// One iteration is a whole round: 100 steps, back to the first buffer.
void BM_StepThroughBuffers(benchmark::State& state, bool backwards, bool split) {
    open_buffers open;
    editor& ed = open.ed;
    if (count_buffers(ed) != buffer_count) state.SkipWithError("the buffers could not be opened");
    if (split) open.split();
    if (split && !ed.split_mode) state.SkipWithError("no split");
    for (auto _ : state) {
        for (int i = 0; i < buffer_count; ++i) {
            if (backwards)
                previous_buffer(ed);
            else
                next_buffer(ed);
            draw_window(ed, ed.current_window());
            draw_status_line(ed);
            ed.redraw_all = false;
        }
    }
    if (ed.cur_buffer() != ed.store.buffer_list) state.SkipWithError("a round did not come back");
    state.counters["buffers"] = buffer_count;
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations() * buffer_count),
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_StepThroughBuffers, f9, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepThroughBuffers, alt_f9, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepThroughBuffers, f9_split, false, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StepThroughBuffers, alt_f9_split, true, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
