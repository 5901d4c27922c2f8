// The store's form of the lines (text/line_table.h): lines in chunks of one
// block at most, spliced in and taken out, chunks halved and merged, a few
// lines of another block copied into rooms, and the spans of their bytes
// (text/text_spans.h): a chunk read from a file and never changed is one span.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "text/buffer_check.h"
#include "text/change.h"
#include "text/text_spans.h"

namespace mivo::testing {
namespace {

// The lines' bytes, as for_each_span hands them, and how many spans it took.
std::string spans_of(const line_table& lines, std::int32_t first, std::int32_t count, int* spans = nullptr) {
    std::string bytes;
    int n = 0;
    for_each_span(lines, first, count, [&](std::string_view span) {
        bytes += span;
        ++n;
        return true;
    });
    if (spans) *spans = n;
    return bytes;
}

std::vector<plain_line> numbered(int count, const std::string& prefix = "line ") {
    std::vector<plain_line> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({prefix + std::to_string(i), i % 3 ? line_end::lf : line_end::crlf});
    return lines;
}

bool all_contiguous(const line_table& lines) {
    for (const line_chunk& c : lines.chunks())
        if (!c.contiguous) return false;
    return true;
}

// However many lines a file has, they take the place of a new buffer's
// empty line as they lie in their block: a save or a search takes each
// chunk of them whole.
TEST(LineTable, AFilesLinesInANewBufferLieInSpansOfWholeChunks) {
    for (const int count : {1, 2, 100, 511, 600, 4095, 4096, 4097, 10000}) {
        store_fixture f;
        const std::vector<plain_line> lines = numbered(count);
        f.put(lines);
        const line_table& table = f.b.lines();
        EXPECT_TRUE(all_contiguous(table)) << count << " lines";
        int spans = 0;
        EXPECT_EQ(spans_of(table, 0, count, &spans), file_bytes(lines));
        EXPECT_EQ(spans, static_cast<int>(table.chunks().size())) << count << " lines";
        for (const line_chunk& c : table.chunks()) EXPECT_LE(c.entries.size(), line_table::max_chunk);
    }
}

// A change makes its chunk a chunk of lines one by one; the bytes handed on
// stay the file's, and where a chunk shrinks back to lines that lie back to
// back it is one span again.
TEST(LineTable, AChangedChunkIsSpannedLineByLineAndItsBytesStayRight) {
    store_fixture f;
    std::vector<plain_line> lines = numbered(6000);  // chunks of 4096 and 1904
    f.put(lines);
    ASSERT_EQ(f.b.lines().chunks().size(), 2u);
    change::set_end(f.store, f.b, 10, line_end::crlf);
    lines[9].end = line_end::crlf;
    ASSERT_EQ(change::replace_chars(f.store, f.b, 20, text_index(0), 1, "L"), change_result::done);
    lines[19].text[0] = 'L';
    int spans = 0;
    EXPECT_EQ(spans_of(f.b.lines(), 0, 6000, &spans), file_bytes(lines));
    EXPECT_GT(spans, 4096);
    EXPECT_EQ(spans_of(f.b.lines(), 5, 20), file_bytes({lines.begin() + 5, lines.begin() + 25}));
    // The changed lines go, and the small rest of the first chunk joins the second.
    change::unlink_lines(f.store, f.b, 1, 4000);
    lines.erase(lines.begin(), lines.begin() + 4000);
    ASSERT_EQ(f.b.lines().chunks().size(), 1u);
    EXPECT_TRUE(all_contiguous(f.b.lines()));
    EXPECT_EQ(spans_of(f.b.lines(), 0, 2000, &spans), file_bytes(lines));
    EXPECT_EQ(spans, 1);
    EXPECT_EQ(buffer_fault(f.b), "");
}

TEST(LineTable, AChunkThatGrowsPastTheMostIsCutIntoSmallerOnes) {
    store_fixture f;
    f.put(numbered(line_table::max_chunk));
    ASSERT_EQ(f.b.lines().chunks().size(), 1u);
    ASSERT_EQ(change::split_line(f.store, f.b, 2000, text_index(2)), change_result::done);
    const auto& chunks = f.b.lines().chunks();
    ASSERT_GT(chunks.size(), 1u);
    for (const line_chunk& c : chunks) EXPECT_LT(c.entries.size(), line_table::max_chunk);
    EXPECT_EQ(f.b.line(2000), "li");
    EXPECT_EQ(f.b.line(2001), "ne 2000");
    EXPECT_EQ(f.b.line(4097), "line 4096");
    EXPECT_EQ(buffer_fault(f.b), "");
}

// A few lines of another block (a short paste, a few lines of another file)
// get rooms of their own, so that the chunks around them can merge; many
// keep referring into their block, in a chunk of their own.
TEST(LineTable, AFewLinesOfAnotherBlockAreCopiedIntoRoomsManyAreNot) {
    store_fixture f;
    f.put(numbered(1000));
    change::link_lines(f.store, f.b, 500, make_run(f.store, numbered(3, "few "), stored_as::read));
    const line_table& table = f.b.lines();
    EXPECT_EQ(table.chunks().size(), 1u) << "the chunk around them is one again";
    for (std::int32_t i = 499; i < 502; ++i) EXPECT_FALSE(table.entry(i).is_loaded());
    EXPECT_TRUE(table.entry(498).is_loaded());
    EXPECT_TRUE(table.entry(502).is_loaded());
    EXPECT_EQ(f.b.line(500), "few 1");
    EXPECT_EQ(f.b.line(503), "line 500");
    change::link_lines(f.store, f.b, 10, make_run(f.store, numbered(700, "many "), stored_as::built));
    for (std::int32_t i = 9; i < 709; ++i) ASSERT_TRUE(table.entry(i).is_loaded());
    const line_chunk& many = table.chunks()[table.locate(9).chunk];
    EXPECT_TRUE(many.contiguous);
    EXPECT_EQ(many.entries.size(), 700u);
    EXPECT_EQ(f.b.line(709), "many 700");
    EXPECT_EQ(buffer_fault(f.b), "");
}

// Copies of lines read from a file share the block: they cost the budget
// as much as their own rooms would, and keep their bytes when the buffer's
// lines change or go.
TEST(LineTable, CopiesShareTheBlockAndOutliveTheBuffersLines) {
    store_fixture f;
    f.put(numbered(50));
    line_run copy = copy_lines(f.store, f.b, 10, 5);
    ASSERT_EQ(copy.count(), 5);
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(copy.text(i).data(), f.b.line(10 + i).data());
    ASSERT_EQ(change::replace_chars(f.store, f.b, 10, text_index(0), 4, "LINE"), change_result::done);
    f.put(numbered(2, "other "));
    EXPECT_EQ(copy.text(0), "line 10");
    EXPECT_EQ(copy.end(2), line_end::crlf);
    EXPECT_EQ(copy.text(4), "line 14");
}

// Splices and takes of every size, at every place, of lines stored every
// way: the lines stay in order with their ends, the chunks keep their rules
// (text/buffer_check.h), a walk along them meets each line, and the spans
// hand on exactly the lines' bytes.
TEST(LineTable, SplicesAndTakesKeepTheLinesInOrderAndTheChunksInShape) {
    store_fixture f(1u << 30);
    std::mt19937 random(5);
    const auto below = [&](std::int64_t n) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(n));
    };
    const auto pick_lines = [&] {
        constexpr int counts[] = {1, 1, 2, 3, 60, 511, 512, 600, 4095, 4096, 4097, 9000};
        std::vector<plain_line> lines(static_cast<std::size_t>(counts[below(std::size(counts))]));
        for (plain_line& line : lines) {
            const int length = below(4) == 0 ? below(3000) : below(12);
            for (int k = 0; k < length; ++k) line.text += "ab\r\0xyz"[below(7)];
            if (!line.text.empty() && line.text.back() == '\r') line.text += 'x';  // it would read as CR LF
            line.end = below(3) == 0 ? line_end::crlf : line_end::lf;
        }
        if (below(4) == 0) {  // a last line without an end, as a file's may be
            lines.back().text += 'x';
            lines.back().end = line_end::none;
        }
        return lines;
    };
    std::vector<plain_line> model = lines_of(f.b);
    const auto link = [&](std::int32_t before, line_run&& run, const std::vector<plain_line>& lines) {
        change::link_lines(f.store, f.b, before, std::move(run));
        model.insert(model.begin() + (before - 1), lines.begin(), lines.end());
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t count = f.b.line_count();
        const std::int32_t first = 1 + below(count);
        const std::int32_t most = std::min(count - first + 1, count - 1);
        const int what = count > 40000 ? 1 : below(5);
        if (what == 0 || most < 1) {
            const std::vector<plain_line> lines = pick_lines();
            link(1 + below(count + 1), make_run(f.store, lines, static_cast<stored_as>(below(3))), lines);
        } else if (what == 1) {
            const std::int32_t n = 1 + below(most);
            change::unlink_lines(f.store, f.b, first, n);
            model.erase(model.begin() + (first - 1), model.begin() + (first - 1 + n));
        } else if (what == 2) {
            const std::int32_t n = 1 + below(count - first + 1);
            const std::vector<plain_line> lines(model.begin() + (first - 1), model.begin() + (first - 1 + n));
            link(1 + below(count + 1), copy_lines(f.store, f.b, first, n), lines);
        } else if (what == 3) {
            // Lines moved elsewhere, as a block is: they keep referring where they did.
            const std::int32_t n = 1 + below(most);
            const std::vector<plain_line> lines(model.begin() + (first - 1), model.begin() + (first - 1 + n));
            line_run run = change::unlink_lines(f.store, f.b, first, n);
            model.erase(model.begin() + (first - 1), model.begin() + (first - 1 + n));
            link(1 + below(f.b.line_count() + 1), std::move(run), lines);
        } else {
            const int length = f.b.length(first);
            const int at = below(length + 1);
            if (below(2)) {
                ASSERT_EQ(change::split_line(f.store, f.b, first, text_index(at)), change_result::done);
                plain_line& line = model[static_cast<std::size_t>(first - 1)];
                const plain_line rest{line.text.substr(static_cast<std::size_t>(at)), line.end};
                line.text.resize(static_cast<std::size_t>(at));
                if (line.end == line_end::none) line.end = f.b.new_end();
                model.insert(model.begin() + first, rest);
            } else {
                const std::string bytes("\r\0", 2);
                ASSERT_EQ(change::replace_chars(f.store, f.b, first, text_index(at), 0, bytes), change_result::done);
                model[static_cast<std::size_t>(first - 1)].text.insert(static_cast<std::size_t>(at), bytes);
            }
        }
        // A line linked without an end before another gets the new end.
        for (std::size_t i = 0; i + 1 < model.size(); ++i)
            if (model[i].end == line_end::none) model[i].end = f.b.new_end();
        ASSERT_EQ(buffer_fault(f.b), "");
        ASSERT_EQ(lines_of(f.b), model);
        const std::int32_t from = below(f.b.line_count());
        const std::int32_t n = 1 + below(f.b.line_count() - from);
        ASSERT_EQ(spans_of(f.b.lines(), from, n), file_bytes({model.begin() + from, model.begin() + from + n}));
        std::int32_t walked = 0;
        for (line_reader r(f.b.lines(), f.b.line_count() - 1); !r.done(); r.previous(), ++walked)
            ASSERT_EQ(r.text(), model[static_cast<std::size_t>(r.index())].text);
        EXPECT_EQ(walked, f.b.line_count());
    }
    EXPECT_EQ(f.used_elsewhere(), 0u);
}

}  // namespace
}  // namespace mivo::testing
