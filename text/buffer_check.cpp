/*
 * Checks a buffer from the inside out (chunks and entries, then line ends, stacks and marks) and
 * returns a sentence for the first thing that does not hold. The order matters: later steps read
 * lines by number and look into blocks, which works only once the earlier steps have passed.
 * Nothing is changed on the way.
 */
#include "text/buffer_check.h"

#include "text/buffer.h"
#include "text/store_access.h"

namespace mivo {

namespace {

std::string entry_fault(const line_chunk& c, const line_entry& e) {
    if (e.is_loaded()) {
        if (!c.block) return "a loaded line's chunk has no block";
        // Added in 64 bits, so that a large offset and length cannot wrap round and pass as a
        // small sum.
        if (std::uint64_t{e.offset()} + e.loaded_length() > c.block->size()) return "a loaded line lies outside its block";
        return {};
    }
    const line_room* room = e.room();
    if (!room) return "a line has no room";
    if (room->length > room->allocated) return "a line's text does not fit its room";
    if (room->capacity % 8 != 0) return "a line's capacity is not a multiple of 8";
    // A text of 6 bytes needs a capacity of at least 8; one of 7 needs 9, which the multiple of 8
    // above turns into 16.
    if (room->capacity < std::size_t{room->length} + 2) return "a line's capacity leaves no room for its end and spare byte";
    if (room->end > line_end::none) return "a line's end is not one there is";
    return {};
}

// A contiguous chunk's lines lie back to back in its block, each followed
// by the bytes of its end.
std::string contiguity_fault(const line_chunk& c) {
    if (!c.contiguous) return {};
    // The lines may start anywhere in the block, so the first offset is taken as given. If the
    // first line is not loaded the 0 does not matter: the loop rejects that line at once.
    std::uint64_t expected = c.entries.empty() || !c.entries.front().is_loaded() ? 0 : c.entries.front().offset();
    for (const line_entry& e : c.entries) {
        if (!e.is_loaded() || e.offset() != expected) return "a contiguous chunk's lines do not lie back to back";
        const std::string_view end = end_bytes(e.loaded_end());
        const std::uint64_t at = expected + e.loaded_length();
        // The bounds come first because the comparison reads the block. A line of 3 bytes at
        // offset 10 ending in CR LF has its end at 13, so the next line must start at 15.
        if (at + end.size() > c.block->size() || std::string_view(c.block->data() + at, end.size()) != end)
            return "a contiguous chunk's line is not followed by its end";
        expected = at + end.size();
    }
    return {};
}

std::string table_fault(const line_table& lines) {
    std::int32_t count = 0;
    for (std::size_t k = 0; k < lines.chunks().size(); ++k) {
        const line_chunk& c = lines.chunks()[k];
        if (c.entries.empty()) return "a chunk holds no line";
        if (c.entries.size() > line_table::max_chunk) return "a chunk holds more lines than a chunk may";
        // Here count holds only the lines of the chunks before this one.
        if (lines.first_of(k) != count) return "a chunk's first number is not its place";
        for (const line_entry& e : c.entries)
            if (std::string fault = entry_fault(c, e); !fault.empty()) return fault;
        // Comes after the entries have passed, since it uses c.block without a null test.
        if (std::string fault = contiguity_fault(c); !fault.empty()) return fault;
        count += static_cast<std::int32_t>(c.entries.size());
    }
    if (count != lines.size()) return "the line count is not the number of lines";
    return {};
}

}  // namespace

std::string buffer_fault(const edit_buffer& b) {
    if (b.line_count() < 1) return "the buffer has no line";
    if (std::string fault = table_fault(b.lines()); !fault.empty()) return fault;
    for (line_reader r(b.lines(), 0); !r.done(); r.next())
        if (r.end() == line_end::none && r.index() + 1 < b.line_count()) return "a line before the last has no end";
    if (deleted_count(b) > stack_limit) return "the undelete stack holds too many lines";
    for (const line_run& line : store_access::deleted(b))
        if (line.count() != 1) return "an undelete entry is not one line";
    if (b.pos_count < 0 || b.pos_count > stack_limit) return "pos_count is out of range";
    for (const mark_ref& m : store_access::marks(b)) {
        if (*m.no == 0 && !m.index) continue;  // an unset block mark
        if (*m.no < 1 || *m.no > b.line_count()) return "a mark's line is not in the buffer";
        // An index equal to the length is allowed: it stands just past the last byte. The line
        // number is checked first because end_at reads that line.
        if (m.index && (*m.index < text_index(0) || *m.index > b.end_at(*m.no))) return "a mark's index is outside its line";
    }
    return {};
}

}  // namespace mivo
