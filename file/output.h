// The bytes a run of lines becomes on disk, written to an open descriptor.
// Shared by saving and printing, so that both send exactly the same text.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "file/file_state.h"
#include "text/buffer.h"
#include "platform/file_io.h"

namespace mivo {

// Writes lines first..last of b, each with its own end. False, with errno
// set, when a write failed.
bool write_lines(file_io& io, int fd, const edit_buffer& b, std::int32_t first, std::int32_t last);
// How many bytes write_lines would write.
std::uint64_t encoded_size(const edit_buffer& b, std::int32_t first, std::int32_t last);

// The memory kept back so that a save or a print can always be started: given
// up while one runs, so the file's buffers can use it, and taken again after.
constexpr std::uint32_t save_reserve_size = 512;

class save_reserve_lent {
public:
    explicit save_reserve_lent(const file_context& files)
        : budget_(files.con.budget), reserve_(files.state.save_reserve) {
        reserve_.release();
    }
    ~save_reserve_lent() { reserve_ = budget_block(budget_, save_reserve_size); }
    save_reserve_lent(const save_reserve_lent&) = delete;
    save_reserve_lent& operator=(const save_reserve_lent&) = delete;

private:
    memory_budget& budget_;
    budget_block& reserve_;
};

}  // namespace mivo
