// Cutting the bytes a file was read into (a block, text/text_block.h) into
// the lines the store keeps, without copying them: each line an entry that
// refers into the block (text/line_table.h). It touches no store, so the
// parts of a large file can be cut on several threads at once, each into
// its own scanned_lines, and taken into the store afterwards in order.
//
//   block  |alpha\nbeta\r\ngamma\n|delta (no end yet)|
//           ^ from                 ^ returned: where the next block resumes
//   lines   alpha (LF), beta (CR LF), gamma (LF)     and with `last`: delta (none)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/buffer.h"
#include "text/line_table.h"

namespace mivo {

struct text_store;
class memory_budget;

struct scanned_lines {
    std::vector<line_chunk> chunks;
    std::int32_t count = 0;
    std::uint64_t cost = 0;   // what the budget counts for them (text/buffer.h)
    bool saw_crlf = false;    // a line ends in CR LF
    bool too_long = false;    // stopped before a line longer than longest_line
    bool capped = false;      // stopped at the caps given
};

// Adds the lines of the block's bytes from `from` to `to`: one line for
// each line feed (ending in CR LF where a CR stands before it), and with
// `last` the bytes after the last line feed as a line without an end.
// Stops before going past `count_cap` lines or `cost_cap` budget bytes in
// all. Returns where the lines taken end.
std::size_t scan_lines(const block_ref& block, std::size_t from, std::size_t to, bool last, scanned_lines& into,
                       std::int32_t count_cap, std::uint64_t cost_cap);

// The budget takes the scanned lines: all of them, else (a budget that
// runs short) as many from the first on as it covers, the rest dropped.
// True when all were taken.
bool charge_scanned(memory_budget& budget, scanned_lines& lines);
// Scanned lines that the budget counts as a run, ready to be linked.
line_run adopt_scanned(text_store& store, scanned_lines&& lines);

}  // namespace mivo
