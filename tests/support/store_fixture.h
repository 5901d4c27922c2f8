// A line store with no editor around it, for the store's own tests: a
// budget, the store and one buffer, its lines put in the three ways lines
// come to be stored (text/line_table.h):
//
//   read    cut out of one block as a file's bytes are (text/loaded_text.h):
//           a contiguous chunk, each line referring into the block
//   built   added to a run_builder, as a paste's middle lines are
//   rooms   each in a room of its own, as line_run::append makes them
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "support/store_model.h"
#include "text/buffer.h"
#include "text/store.h"

namespace mivo::testing {

enum class stored_as { read, built, rooms };

// The bytes of lines as a file holds them.
std::string file_bytes(const std::vector<plain_line>& lines);
// A run of these lines, stored as `how` says (read: the lines must read back
// as given, so no LF line ending in a CR and no empty last line without an end).
line_run make_run(text_store& store, const std::vector<plain_line>& lines, stored_as how);

struct store_fixture {
    explicit store_fixture(std::uint64_t memory = 64u << 20);
    // b's lines become these, as loaded: no history, nothing modified.
    void put(const std::vector<plain_line>& lines, stored_as how = stored_as::read);
    // What the budget counts beyond the buffer's record, its lines and its history.
    std::uint64_t used_elsewhere() const;

    memory_budget budget;
    text_store store{budget};
    edit_buffer& b;
};

// b's lines with their ends.
std::vector<plain_line> lines_of(const edit_buffer& b);
// The lines of a text where each ends in LF (the last one too).
std::vector<plain_line> lf_lines(const std::vector<std::string>& texts);

}  // namespace mivo::testing
