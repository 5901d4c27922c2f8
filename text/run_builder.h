// New lines built in a block of their own (a paste, lines replayed from a
// journal): their bytes go in back to back with their ends, so the run is
// contiguous like a file's lines (text/line_table.h) and a later search or
// save takes it whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "text/buffer.h"
#include "text/line_table.h"
#include "text/text_block.h"

namespace mivo {

struct text_store;

class run_builder {
public:
    explicit run_builder(text_store& store);
    ~run_builder();
    run_builder(const run_builder&) = delete;
    run_builder& operator=(const run_builder&) = delete;

    // Adds a line; false, and nothing added, when the budget or the heap
    // runs out.
    bool add(std::string_view text, line_end end);
    // Room for this many bytes of lines and ends in all (a hint; false
    // without memory).
    bool reserve(std::size_t bytes);
    std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
    // The lines so far as a run (the builder is then empty).
    line_run finish();

private:
    text_store& store_;
    std::shared_ptr<text_block> block_;
    std::vector<line_entry> entries_;
    std::uint64_t cost_ = 0;
};

}  // namespace mivo
