// The store's own way into the private parts of buffers and runs: for the
// files of text/ only (scripts/check_layout keeps every other folder from
// including it), so that the compiler, not a convention, keeps a line's
// bytes, the line count and the flags to the store.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/buffer.h"
#include "text/store.h"

namespace mivo {

struct store_access {
    static line_table& lines(edit_buffer& b) { return b.lines_; }
    static line_table& lines(line_run& r) { return r.lines_; }
    static const line_table& lines(const line_run& r) { return r.lines_; }
    static bool& modified(edit_buffer& b) { return b.modified_; }
    static bool& unsaved(edit_buffer& b) { return b.unsaved_; }
    static bool& pristine(edit_buffer& b) { return b.pristine_; }
    static bool& reading_file(edit_buffer& b) { return b.reading_file_; }
    static std::uint64_t& changes(edit_buffer& b) { return b.changes_; }
    static line_end& new_end(edit_buffer& b) { return b.new_end_; }
    static edit_buffer*& next(edit_buffer& b) { return b.next_; }
    static std::uint64_t& id(edit_buffer& b) { return b.id_; }
    static history& hist(edit_buffer& b) { return b.hist_; }
    static std::vector<line_run>& deleted(edit_buffer& b) { return b.deleted_; }
    static const std::vector<line_run>& deleted(const edit_buffer& b) { return b.deleted_; }
    static std::vector<change_listener*>& listeners(edit_buffer& b) { return b.listeners_; }
    static const std::vector<change_listener*>& listeners(const edit_buffer& b) { return b.listeners_; }
    static std::vector<mark_ref>& marks(edit_buffer& b) { return b.marks_; }
    static const std::vector<mark_ref>& marks(const edit_buffer& b) { return b.marks_; }

    // A room holding `text`, counted by the budget as a line of this
    // capacity; null (nothing counted) when the budget or the heap cannot
    // give it.
    static line_room* new_room(text_store& store, std::string_view text, std::size_t capacity, line_end end,
                               std::size_t allocate_at_least = 0);
    // Gives a room and what the budget counts for it back.
    static void free_room(text_store& store, line_room* room);
    // A run of lines already counted by the budget.
    static line_run make_run(text_store& store, line_table&& lines);
    // Copies of lines from .. from + count - 1 (counted from 0) of a table:
    // loaded lines share their block, a room is copied; fewer when the
    // budget runs out.
    static line_run copy(text_store& store, const line_table& from_table, std::int32_t from, std::int32_t count);
};

}  // namespace mivo
