// Lines cut out of the bytes a file was read into (text/loaded_text.h) and
// built in a block of their own (text/run_builder.h): every byte kept, each
// line's own end, nothing copied, the budget charged as for any line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "text/loaded_text.h"
#include "text/run_builder.h"

namespace mivo::testing {
namespace {

constexpr line_end lf = line_end::lf, crlf = line_end::crlf, none = line_end::none;
using lines = std::vector<plain_line>;

// The scanner takes its bytes from a block, not from a string, so each case is copied into one.
// The size is set once the bytes are in; for an empty string the copy moves nothing and the size
// is 0.
std::shared_ptr<text_block> block_of(const std::string& bytes) {
    std::shared_ptr<text_block> block = text_block::make(bytes.size());
    std::memcpy(block->data(), bytes.data(), bytes.size());
    block->set_size(bytes.size());
    return block;
}

// Copies each line's text into a string of its own, chunk by chunk in file order, so that a whole
// scan compares with a plain list. An entry is read together with its chunk.
lines lines_in(const scanned_lines& scanned) {
    lines out;
    for (const line_chunk& c : scanned.chunks)
        for (const line_entry& e : c.entries)
            out.push_back({std::string(line_table::text_of(c, e)), line_table::end_of(e)});
    return out;
}

// Reckons the cost from the text's length alone: "a" counts as line_cost(8) whether it ends in LF,
// CR LF or nothing. It is worked out apart from the scanner, so that the two can be held against
// each other.
std::uint64_t cost_of(const lines& ls) {
    std::uint64_t cost = 0;
    for (const plain_line& line : ls) cost += line_cost(loaded_capacity(line.text.size()));
    return cost;
}

struct scan_case {
    const char* what;
    std::string bytes;
    lines want;
};

TEST(ScanLines, EveryByteIsKeptAndEachLineEndsAsItDid) {
    // In the sixty-four-byte case the second CR is byte 127, the last of its step, and its LF is
    // byte 128, the first of the next. Texts with a NUL are given their length, as a plain literal
    // would end at the NUL.
    const scan_case cases[] = {
        {"an empty file", "", {}},
        {"no line end", "a", {{"a", none}}},
        {"one line", "a\n", {{"a", lf}}},
        {"CR LF", "a\r\n", {{"a", crlf}}},
        {"mixed ends and no last one", "one\ntwo\r\nthree", {{"one", lf}, {"two", crlf}, {"three", none}}},
        {"empty lines", "\r\n\n\r\n", {{"", crlf}, {"", lf}, {"", crlf}}},
        {"a bare CR is text", "a\rb\n\r", {{"a\rb", lf}, {"\r", none}}},
        {"a CR before a CR LF", "\r\r\n", {{"\r", crlf}}},
        {"a CR LF across the sixty-four-byte steps the line feeds are looked for in",
         std::string(62, 'a') + "\r\n" + std::string(63, 'b') + "\r\n\n" + std::string(70, 'c'),
         {{std::string(62, 'a'), crlf}, {std::string(63, 'b'), crlf}, {"", lf}, {std::string(70, 'c'), none}}},
        {"NULs and Ctrl-Z are text", std::string("a\0b\n\0\x1a", 6),
         {{std::string("a\0b", 3), lf}, {std::string("\0\x1a", 2), none}}},
    };
    for (const scan_case& c : cases) {
        const block_ref block = block_of(c.bytes);
        const std::size_t size = c.bytes.size();
        // Read in one go, and as the bytes come in two parts cut anywhere.
        for (std::size_t cut = 0; cut <= size; ++cut) {
            scanned_lines scanned;
            // The false says that more bytes may follow, so an unfinished line is left for the
            // next call, which starts at resume. With "a\r\n" cut at 2, the first call sees no
            // line feed and must not take "a\r" as a line. Both caps are at their highest and
            // never stop the scan.
            const std::size_t resume = scan_lines(block, 0, cut, false, scanned, INT32_MAX, UINT64_MAX);
            // With true the bytes are complete: a last line without an end is taken too, and the
            // scan ends at size. It adds to the same scanned, so count and cost below cover both
            // calls.
            EXPECT_EQ(scan_lines(block, resume, size, true, scanned, INT32_MAX, UINT64_MAX), size);
            ASSERT_EQ(lines_in(scanned), c.want) << c.what << ", cut at " << cut;
            EXPECT_EQ(scanned.count, static_cast<std::int32_t>(c.want.size()));
            EXPECT_EQ(scanned.cost, cost_of(c.want));
            EXPECT_EQ(scanned.saw_crlf, c.bytes.find("\r\n") != std::string::npos) << c.what;
            // Lines taken in two calls still have to lie back to back in their chunk.
            for (const line_chunk& chunk : scanned.chunks) {
                EXPECT_TRUE(chunk.contiguous);
                for (const line_entry& e : chunk.entries) EXPECT_TRUE(e.is_loaded()) << "a line refers into its block";
            }
        }
    }
}

TEST(ScanLines, ManyLinesComeInChunksOfTheMostAtOnce) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes += "line\n";
    scanned_lines scanned;
    scan_lines(block_of(bytes), 0, bytes.size(), true, scanned, INT32_MAX, UINT64_MAX);
    // 10000 lines fill two chunks of 4096 and leave 1808 for the third.
    ASSERT_EQ(scanned.chunks.size(), 3u);
    EXPECT_EQ(scanned.chunks[0].entries.size(), line_table::max_chunk);
    EXPECT_EQ(scanned.chunks[2].entries.size(), 10000 - 2 * line_table::max_chunk);
    EXPECT_EQ(scanned.count, 10000);
}

TEST(ScanLines, StopsBeforeTheCapsAndSaysWhereTheLinesTakenEnd) {
    const std::string bytes = "a\nbb\nccc\n";
    const block_ref block = block_of(bytes);
    scanned_lines by_count;
    // The cap of 2 lines ends the scan after "a\n" and "bb\n", which are 2 + 3 = 5 bytes; "ccc" is
    // left whole for a later call.
    EXPECT_EQ(scan_lines(block, 0, bytes.size(), true, by_count, 2, UINT64_MAX), 5u);
    EXPECT_TRUE(by_count.capped);
    EXPECT_EQ(lines_in(by_count), (lines{{"a", lf}, {"bb", lf}}));
    scanned_lines by_cost;
    // Each of these lines costs line_cost(8), so a cap one short of two of them admits only the
    // first, and the scan ends after its 2 bytes.
    EXPECT_EQ(scan_lines(block, 0, bytes.size(), true, by_cost, INT32_MAX, 2 * line_cost(8) - 1), 2u);
    EXPECT_TRUE(by_cost.capped);
    EXPECT_EQ(by_cost.count, 1);
    EXPECT_EQ(by_cost.cost, line_cost(8));
}

// A budget that runs short takes the first lines it covers; the rest are
// dropped, and the lines taken are a run that gives its cost back when it goes.
TEST(ScanLines, TheBudgetTakesWhatItCoversFromTheFirstLineOn) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "line " + std::to_string(i) + "\n";  // each costs line_cost(16)
    store_fixture f;
    // 4100 lines and 7 bytes that cannot pay for another. 4100 lies past the first chunk of 4096,
    // so the second chunk has to be cut down to 4 lines.
    const std::uint64_t room = 4100 * line_cost(16) + 7;
    f.budget.take(f.budget.free_bytes() - room);
    const std::uint64_t used = f.budget.used();
    scanned_lines scanned;
    // The test keeps no handle on the block after this statement; the text read from the run below
    // depends on the lines holding it. Scanning charges nothing, as it is not given the budget.
    scan_lines(block_of(bytes), 0, bytes.size(), true, scanned, INT32_MAX, UINT64_MAX);
    // False means that not every line was covered. Count and cost are lowered to the lines paid
    // for, so that what the run gives back later equals what was taken here.
    EXPECT_FALSE(charge_scanned(f.budget, scanned));
    EXPECT_EQ(scanned.count, 4100);
    EXPECT_EQ(f.budget.used() - used, 4100 * line_cost(16));
    EXPECT_EQ(scanned.cost, 4100 * line_cost(16));
    {
        // The run takes over the charge already made and adds none. Its end at the closing brace
        // brings the budget back to where it started.
        const line_run run = adopt_scanned(f.store, std::move(scanned));
        ASSERT_EQ(run.count(), 4100);
        EXPECT_EQ(run.text(4099), "line 4099");
    }
    EXPECT_EQ(f.budget.used(), used);
}

TEST(RunBuilder, BuildsOneContiguousRunAndRefusesALineTheBudgetCannotCover) {
    store_fixture f;
    const std::uint64_t used = f.budget.used();
    const lines want = {{"one", crlf}, {std::string(70'000, 'x'), lf}, {std::string("\0\r", 2), none}};
    run_builder built(f.store);
    for (const plain_line& line : want) ASSERT_TRUE(built.add(line.text, line.end));
    EXPECT_EQ(f.budget.used() - used, cost_of(want));
    const std::uint64_t left = f.budget.free_bytes();
    // Leaves line_cost(8) - 1 bytes free, one too few for the four bytes of "more". The refused
    // line must leave the three before it as they were.
    f.budget.take(left - line_cost(8) + 1);
    EXPECT_FALSE(built.add("more", lf));
    EXPECT_EQ(built.count(), 3);
    // The same amount goes back, so that the last check sees the cost of the lines alone.
    f.budget.give(left - line_cost(8) + 1);
    // Finishing moves the lines and their charge into the run: the builder counts 0 again, while
    // the budget stays as it was.
    const line_run run = built.finish();
    EXPECT_EQ(built.count(), 0);
    ASSERT_EQ(run.count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.text(i), want[static_cast<std::size_t>(i)].text);
        EXPECT_EQ(run.end(i), want[static_cast<std::size_t>(i)].end);
    }
    EXPECT_EQ(f.budget.used() - used, cost_of(want));
}

TEST(RunBuilder, ALineGivenBackWithAnAbandonedBuilderCostsNothing) {
    store_fixture f;
    const std::uint64_t used = f.budget.used();
    {
        run_builder abandoned(f.store);
        // A line is charged as soon as it is added, so a builder that goes without finish has to
        // give that cost back itself.
        ASSERT_TRUE(abandoned.add("gone", lf));
        EXPECT_EQ(f.budget.used() - used, line_cost(8));
    }
    EXPECT_EQ(f.budget.used(), used);
}

}  // namespace
}  // namespace mivo::testing
