// A large file read on several threads gives the buffer exactly what reading
// it on one thread gives: the same lines, line ends, truncation and budget,
// whatever falls on the parts' boundaries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "file/file_record.h"

namespace mivo::testing {
namespace {

struct loaded {
    std::vector<std::string> lines;
    std::vector<line_end> ends;
    bool truncated = false;
    std::uint64_t budget_used = 0;
    std::string message;
};

// Splits from the first byte on into parts of part_bytes, on four threads;
// with split false every file is read on one thread.
loaded load(const std::string& name, bool split, std::uint64_t part_bytes, std::uint64_t memory = 64ull << 20,
            bool cp437 = false) {
    editor_harness h(pc_rows, 3, memory);
    h.ed.utf8_text = !cp437;
    h.ed.file_split = split ? split_reading{1, part_bytes, 4} : split_reading{~0ull, 1, 1};
    h.start({name});
    const edit_buffer& b = *h.ed.cur_buffer();
    std::vector<line_end> ends;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) ends.push_back(b.end_of(no));
    return {buffer_lines(h.ed), ends, file_of(b).truncated, h.ed.budget.used(), h.message()};
}

void expect_same(const loaded& split, const loaded& whole, const std::string& what) {
    ASSERT_EQ(split.lines.size(), whole.lines.size()) << what;
    for (std::size_t i = 0; i < whole.lines.size(); ++i)
        ASSERT_EQ(split.lines[i], whole.lines[i]) << what << ", line " << i;
    EXPECT_EQ(split.ends, whole.ends) << what;
    EXPECT_EQ(split.truncated, whole.truncated) << what;
    EXPECT_EQ(split.budget_used, whole.budget_used) << what;
    EXPECT_EQ(split.message, whole.message) << what;
}

TEST_F(file_test, SmallFilesCutIntoPartsOfAFewBytes) {
    const std::string files[] = {
        "one\ntwo\nthree\n",
        "one\r\ntwo\r\nthree",              // CR LF, no final newline
        "a\r\r\nb\rc\nd\n",                 // a run of CRs, a lone CR
        "ab\nc\x1a" "d\ne\nf\ng\n",         // a Ctrl-Z in an early part (text in UTF-8)
        std::string("x\0y\nz\n\0\n", 8),    // NULs
        std::string(1000, 'q') + "\nr\n",   // a line longer than several parts
        "a\r\nb\nc\r\nd\ne",              // parts that end after CR LF and after LF
        "\n\n\n\n\n\n\n\n",
        "caf\xc3\xa9\n\xe2\x82\xac\n",      // UTF-8 across parts
        "ok\nok\nnot \xe9 UTF-8\nok\n",   // and a part that is not
    };
    int n = 0;
    for (const std::string& bytes : files) {
        const std::string name = "f" + std::to_string(n++) + ".txt";
        write(name, bytes);
        for (const bool cp437 : {false, true})
            for (std::uint64_t part : {1, 3, 7})
                expect_same(load(path(name), true, part, 64ull << 20, cp437),
                            load(path(name), false, 1, 64ull << 20, cp437),
                            name + " in parts of " + std::to_string(part) + (cp437 ? " in code page 437" : ""));
    }
}

TEST_F(file_test, LargeFileOnFourThreadsAsLineByLine) {
    std::mt19937 random(3);
    for (int round = 0; round < 3; ++round) {
        std::string bytes;
        while (bytes.size() < 600'000) {
            const int length = std::uniform_int_distribution<int>(0, 700)(random);
            for (int i = 0; i < length; ++i) {
                const int pick = std::uniform_int_distribution<int>(0, 199)(random);
                bytes += pick == 0 ? '\r' : pick == 1 && round > 0 ? '\0' : static_cast<char>('a' + pick % 26);
            }
            bytes += round == 1 ? "\r\n" : "\n";
        }
        if (round == 2) bytes[bytes.size() * 2 / 3] = '\x1a';  // in code page 437 the last parts are dropped
        write("big.txt", bytes);
        const bool cp437 = round == 2;
        expect_same(load(path("big.txt"), true, 100'000, 64ull << 20, cp437),
                    load(path("big.txt"), false, 1, 64ull << 20, cp437), "round " + std::to_string(round));
    }
}

TEST_F(file_test, FileBeyondTheBudgetStopsAtTheSameLineAsLineByLine) {
    // Empty lines cost the budget some forty times their bytes: the threads
    // start, run out, and the reading on one thread stops where it must.
    write("lines.txt", std::string(200'000, '\n'));
    const std::uint64_t memory = 2ull << 20;
    const loaded split = load(path("lines.txt"), true, 10'000, memory);
    EXPECT_TRUE(split.truncated);
    expect_same(split, load(path("lines.txt"), false, 1, memory), "2 MB budget");
}

}  // namespace
}  // namespace mivo::testing
