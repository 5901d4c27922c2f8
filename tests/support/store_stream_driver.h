// Turns arbitrary bytes into a stream of operations on the line store alone
// (text/store.h), with no editor: the six change primitives on lines picked
// by number, detached chains built new or unlinked before and linked again
// (into either of two buffers), undo and redo, undo groups opened and closed,
// two views and the block's ends as marks, buffers removed and opened again,
// and a memory budget that runs out (part of it taken away and given back
// in between).
//
// Beside the store runs a model of every buffer (tests/support/store_model.h),
// changed the same way. After every operation:
//   - every buffer keeps its rules (text/buffer_check.h);
//   - its lines equal the model's, and equal what its listener was told, made
//     again in order on the text as it was;
//   - every mark stands where the model says, with its number and index;
//   - modified, pristine and unsaved are what the changes made them;
//   - the budget's used bytes are exactly what the lines, the buffer records,
//     the histories and the bytes taken away cost;
//   - an undo or redo carried out in full gives back the text the model kept
//     for its step, and one that reports no step finds none in the history.
// At the end of the bytes every buffer is undone to its oldest step and
// redone to its newest, with the same checks.
//
// Used by the seeded CTest runs and by the libFuzzer target.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mivo::testing {

class store_stream_driver {
public:
    // The budget: what two empty buffers take, plus `spare` bytes.
    explicit store_stream_driver(std::uint64_t spare);
    ~store_stream_driver();
    store_stream_driver(const store_stream_driver&) = delete;
    store_stream_driver& operator=(const store_stream_driver&) = delete;

    // Runs the operations the bytes decode to. Returns the first fault found,
    // as a sentence with the operations that led to it ("" when every check
    // held).
    std::string run(std::span<const std::uint8_t> bytes);
    std::uint64_t operations() const;
    // How the changes ended: ones carried out, and ones refused for memory
    // or length.
    std::uint64_t changes_done() const;
    std::uint64_t changes_refused() const;

    struct state;

private:
    std::unique_ptr<state> s_;
};

// The spare bytes of a budget picked by one byte: from a few hundred bytes
// to 16 MiB, each of the spare_choices picks from 0 on a budget of its own.
inline constexpr std::uint8_t spare_choices = 7;
std::uint64_t spare_for(std::uint8_t pick);

}  // namespace mivo::testing
