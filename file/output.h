// The bytes a run of lines becomes on disk, written to an open descriptor.
// Shared by saving and printing, so that both send exactly the same text.
#pragma once

#include <cstdint>

#include "editor/editor.h"
#include "text/buffer.h"

namespace mivo {

enum class line_ends { crlf, lf };

inline line_ends line_ends_of(const edit_buffer& buffer) {
    return buffer.lf_only ? line_ends::lf : line_ends::crlf;
}

// Writes the lines first..last (stopping early at the end of the chain), each
// newline as CR LF or LF. False, with errno set, when a write failed.
bool write_lines(int fd, const text_line* first, const text_line* last, line_ends ends);
// How many bytes write_lines would write.
std::uint64_t encoded_size(const text_line* first, const text_line* last, line_ends ends);

// The memory kept back so that a save or a print can always be started: given
// up while one runs, so the file's buffers can use it, and taken again after.
constexpr std::uint32_t save_reserve_size = 512;

class save_reserve_lent {
public:
    explicit save_reserve_lent(editor& ed) : ed_(ed) { ed_.save_reserve.release(); }
    ~save_reserve_lent() { ed_.save_reserve = budget_block(ed_.budget, save_reserve_size); }
    save_reserve_lent(const save_reserve_lent&) = delete;
    save_reserve_lent& operator=(const save_reserve_lent&) = delete;

private:
    editor& ed_;
};

}  // namespace mivo
