// Syntax colouring's costs, in process: how many lines of C a second the
// highlighter colours (and works the end states of, the idle work's rate), a
// line without tokens of growing length (the cost must grow with the length,
// not its square), a long line's shown part, and the state cache's worst
// cases: a jump to the end of a 16,000,000-line file that nothing was worked
// out for, a keystroke within a line and a comment opened at the top of a
// 1,000,000-line file, and what the states of 16,000,000 lines take.
//
//   mivo_syntax_bench                    the C text is made of a 28-line block
//   MIVO_BENCH_C_FILE=big.c mivo_syntax_bench   lines/s over that file instead
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "syntax/highlighter.h"
#include "syntax/language_catalog.h"
#include "syntax/state_array.h"
#include "syntax/state_cache.h"
#include "syntax/syntax_settings.h"

namespace {

using namespace mivo;

const std::vector<std::string> c_block = {
    "/* Buffers and their lines.",
    " * Each buffer keeps its lines in blocks.",
    " */",
    "#include <stdio.h>",
    "#include \"buffer.h\"",
    "",
    "#define LIMIT 4096",
    "",
    "static int count = 0; // how many so far",
    "",
    "struct node {",
    "    struct node *next;",
    "    char text[64];",
    "};",
    "",
    "int find(const char *name, int length)",
    "{",
    "    int i;",
    "    for (i = 0; i < length; i++) {",
    "        if (name[i] == '\\n' || name[i] == '\"')",
    "            return -1;",
    "    }",
    "    printf(\"found %s at %d\\n\", name, i);",
    "    return count + 0x1F * 3.5e2;",
    "}",
    "",
    "/** The next one. @param n how far */",
    "long next_of(long n) { return n + LIMIT; }",
};

// The same without block comments, so that one opened at the top runs on to
// the end of the file.
const std::vector<std::string> code_block = {
    "static int count = 0; // how many so far",
    "int find(const char *name, int length)",
    "{",
    "    for (int i = 0; i < length; i++) {",
    "        if (name[i] == '\\n' || name[i] == '\"')",
    "            return -1;",
    "    }",
    "    printf(\"found %s at %d\\n\", name, length);",
    "    return count + 0x1F * 3.5e2;",
    "}",
    "",
};

// A buffer of `count` lines, a block over and over; line 1 may be set.
class c_lines : public syntax_lines {
public:
    explicit c_lines(std::int32_t count, const std::vector<std::string>& block = c_block)
        : count_(count), block_(block) {}
    std::int32_t line_count() const override { return count_; }
    std::string_view line_text(std::int32_t number) const override {
        if (number == 1 && !first_.empty()) return first_;
        return block_[static_cast<std::size_t>(number - 1) % block_.size()];
    }
    void set_first(std::string text) { first_ = std::move(text); }

private:
    std::int32_t count_;
    const std::vector<std::string>& block_;
    std::string first_;
};

const char* lookup_env(const char* name) { return std::getenv(name); }

std::shared_ptr<const syntax_language> c_language() {
    static language_catalog catalog(syntax_directories(lookup_env));
    static const auto language = catalog.choose("bench.c", "", true).language;
    return language;
}

// The lines of MIVO_BENCH_C_FILE, or some 100,000 lines of the block.
const std::vector<std::string>& c_text() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> text;
        if (const char* name = std::getenv("MIVO_BENCH_C_FILE"); name && *name) {
            std::ifstream in(name, std::ios::binary);
            for (std::string line; std::getline(in, line);) text.push_back(line);
        } else {
            for (int i = 0; i < 100000 / static_cast<int>(c_block.size()) + 1; ++i)
                text.insert(text.end(), c_block.begin(), c_block.end());
        }
        return text;
    }();
    return lines;
}

void count_text(benchmark::State& state, const std::vector<std::string>& text) {
    std::int64_t bytes = 0;
    for (const std::string& line : text) bytes += static_cast<std::int64_t>(line.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_HighlightC(benchmark::State& state) {
    syntax_highlighter highlighter(c_language());
    const auto& text = c_text();
    std::vector<style_span> spans;
    for (auto _ : state) {
        syntax_state s = first_line_state;
        for (const std::string& line : text) s = highlighter.highlight(line, s, spans);
        benchmark::DoNotOptimize(s);
    }
    count_text(state, text);
}
BENCHMARK(BM_HighlightC)->Unit(benchmark::kMillisecond);

void BM_EndStatesC(benchmark::State& state) {
    syntax_highlighter highlighter(c_language());
    const auto& text = c_text();
    for (auto _ : state) {
        syntax_state s = first_line_state;
        for (const std::string& line : text) s = highlighter.end_state(line, s);
        benchmark::DoNotOptimize(s);
    }
    count_text(state, text);
}
BENCHMARK(BM_EndStatesC)->Unit(benchmark::kMillisecond);

void BM_LineWithoutTokens(benchmark::State& state) {
    syntax_highlighter highlighter(c_language());
    std::string line;
    while (line.size() < static_cast<std::size_t>(state.range(0))) line += "plain words of prose ";
    line.resize(static_cast<std::size_t>(state.range(0)));
    std::vector<style_span> spans;
    for (auto _ : state) benchmark::DoNotOptimize(highlighter.highlight(line, first_line_state, spans));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LineWithoutTokens)->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);

void BM_LongLineShownPart(benchmark::State& state) {
    syntax_highlighter highlighter(c_language());
    std::string line;
    while (line.size() < (1u << 20)) line += "int x = 42; /* c */ ";
    std::vector<style_span> spans;
    for (auto _ : state) benchmark::DoNotOptimize(highlighter.highlight(line, first_line_state, spans, {500000, 500080}));
}
BENCHMARK(BM_LongLineShownPart)->Unit(benchmark::kMicrosecond);

// Ctrl-End on a file nothing was worked out for: the look-back, then the screen.
void BM_JumpToTheEndOf16MLines(benchmark::State& state) {
    syntax_highlighter highlighter(c_language());
    c_lines lines(16'000'000);
    std::vector<syntax_state> states;
    for (auto _ : state) {
        syntax_state_cache cache(highlighter, lines);
        benchmark::DoNotOptimize(cache.states_for_rows(lines.line_count() - 24, 25, states));
    }
}
BENCHMARK(BM_JumpToTheEndOf16MLines)->Unit(benchmark::kMicrosecond);

// A 1,000,000-line file whose states are all known.
struct known_file {
    syntax_highlighter highlighter{c_language()};
    c_lines lines;
    syntax_state_cache cache{highlighter, lines};
    explicit known_file(const std::vector<std::string>& block = c_block) : lines(1'000'000, block) {
        while (!cache.idle_step(1 << 24, nullptr).finished) {
        }
    }
};

void BM_KeystrokeWithinALine(benchmark::State& state) {
    static known_file file;
    std::vector<syntax_state> states;
    for (auto _ : state) {
        file.cache.chars_changed(500000);
        benchmark::DoNotOptimize(file.cache.states_for_rows(500000 - 12, 25, states));
        file.cache.idle_step(1 << 24, nullptr);
    }
}
BENCHMARK(BM_KeystrokeWithinALine)->Unit(benchmark::kMicrosecond);

// "/*" typed at the top of a file without block comments and taken away
// again: the screen at the top each time, all of it comment or none of it
// (the rest of the file waits for the idle work).
void BM_CommentOpenedAtTheTop(benchmark::State& state) {
    static known_file file(code_block);
    std::vector<syntax_state> states;
    bool open = false;
    for (auto _ : state) {
        open = !open;
        file.lines.set_first(open ? "/* static int count = 0;" : "static int count = 0;");
        file.cache.chars_changed(1);
        benchmark::DoNotOptimize(file.cache.states_for_rows(1, 25, states));
    }
}
BENCHMARK(BM_CommentOpenedAtTheTop)->Unit(benchmark::kMicrosecond);

void BM_StatesOf16MLines(benchmark::State& state) {
    for (auto _ : state) {
        state_array states;
        for (std::int32_t i = 0; i < 16'000'000; ++i) states.push_back(i % 7 == 0 ? 1 : 0);
        state.counters["bytes_a_line"] = static_cast<double>(states.memory_bytes()) / 16'000'000;
    }
}
BENCHMARK(BM_StatesOf16MLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
