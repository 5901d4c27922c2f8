/*
 * Turns plain line values into stored runs and puts them into a buffer, and reads a buffer back as
 * plain values for comparing. make_run takes one of three storage paths and hands back a detached
 * run, charged to the store's budget. put links such a run behind the old lines, removes those and
 * then has the result count as freshly loaded.
 */
#include "support/store_fixture.h"

#include <cstring>
#include <stdexcept>

#include "text/change.h"
#include "text/history.h"
#include "text/loaded_text.h"
#include "text/run_builder.h"

namespace mivo::testing {

std::string file_bytes(const std::vector<plain_line>& lines) {
    std::string bytes;
    for (const plain_line& line : lines) bytes += line.text + std::string(end_bytes(line.end));
    return bytes;
}

line_run make_run(text_store& store, const std::vector<plain_line>& lines, stored_as how) {
    if (how == stored_as::read) {
        const std::string bytes = file_bytes(lines);
        std::shared_ptr<text_block> block = text_block::make(bytes.size());
        if (!block) throw std::runtime_error("no block for the fixture's lines");
        std::memcpy(block->data(), bytes.data(), bytes.size());
        block->set_size(bytes.size());
        scanned_lines scanned;
        scan_lines(block, 0, bytes.size(), true, scanned, INT32_MAX, UINT64_MAX);
        // Two lines given as one, such as "a\nb" with an LF end, scan as two, so the count shows
        // input that does not survive the trip through bytes. The charge has to succeed before
        // adopt_scanned takes the lines over.
        if (scanned.count != static_cast<std::int32_t>(lines.size()) || !charge_scanned(store.budget, scanned))
            throw std::runtime_error("the fixture's lines do not read back as given");
        return adopt_scanned(store, std::move(scanned));
    }
    if (how == stored_as::built) {
        run_builder built(store);
        for (const plain_line& line : lines)
            if (!built.add(line.text, line.end)) throw std::runtime_error("fixture ran out of memory");
        return built.finish();
    }
    line_run run(store);
    for (const plain_line& line : lines)
        if (!run.append(line.text, line.end)) throw std::runtime_error("fixture ran out of memory");
    return run;
}

// Members are built in the order they are declared: budget, then store, which refers to it, then b
// out of that store.
store_fixture::store_fixture(std::uint64_t memory) : budget(memory), b(*add_buffer(store, nullptr)) {}

void store_fixture::put(const std::vector<plain_line>& lines, stored_as how) {
    const std::int32_t old = b.line_count();
    change::link_lines(store, b, old + 1, make_run(store, lines, how));
    change::unlink_lines(store, b, 1, old);
    take_as_loaded(store, b);
}

std::uint64_t store_fixture::used_elsewhere() const {
    // Unsigned arithmetic: costs above what the budget counts wrap to a huge number, not a
    // negative one.
    return budget.used() - buffer_cost() - lines_cost(b.lines()) - history_bytes(b);
}

std::vector<plain_line> lines_of(const edit_buffer& b) {
    std::vector<plain_line> lines;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) lines.push_back({std::string(b.line(no)), b.end_of(no)});
    return lines;
}

std::vector<plain_line> lf_lines(const std::vector<std::string>& texts) {
    std::vector<plain_line> lines;
    for (const std::string& text : texts) lines.push_back({text, line_end::lf});
    return lines;
}

}  // namespace mivo::testing
