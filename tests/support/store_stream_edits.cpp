// The operations of the store's stream driver that change text
// (tests/support/store_stream_driver.h): each primitive with arguments from
// the bytes, carried out on the store and on the model the same way.
#include <algorithm>
#include <iterator>
#include <memory>

#include "support/store_stream_ops.h"
#include "text/loaded_text.h"
#include "text/run_builder.h"
#include "text/store_access.h"

namespace mivo::testing {

using state = store_stream_driver::state;
using std::to_string;

std::int32_t pick_line(byte_source& in, std::int32_t count) {
    const unsigned how = in.next() % 8;
    if (how == 0) return 1;
    if (how == 1) return count;
    return 1 + in.below(count);
}

// Both bounds are included, hence most + 1 in the last draw. most may be 0, as when a removal
// starts at the end of its line; each branch then gives 0.
int pick_upto(byte_source& in, int most) {
    const unsigned how = in.next() % 8;
    if (how == 0) return 0;
    if (how == 1) return most;
    return in.below(most + 1);
}

namespace {

// Any byte but a newline: NULs and carriage returns are text too.
char text_byte(unsigned v) {
    // The remainder brings sums such as seed + 31 * i back into one byte. A newline becomes a
    // carriage return because it would end the line inside its own text.
    const auto c = static_cast<char>(v % 256);
    return c == '\n' ? '\r' : c;
}

}  // namespace

// A length listed more than once in the table comes up more often, so short texts prevail while
// the very long ones stay rare.
std::string pick_text(byte_source& in) {
    constexpr int lengths[] = {0,  0,  1,   1,   1,    2,    3,    4,     5,     7,     8,      9,    15,
                               16, 17, 31,  33,  64,   100,  255,  511,   1000,  1023,  1024,   1025, 4000,
                               30000, 65535, 65536, 70000, 1, 2, 3, 8, 16, 200000, 1, 2, 3, 4, 5, 600000};
    const int n = lengths[in.next() % std::size(lengths)];
    std::string text(static_cast<std::size_t>(n), ' ');
    // Up to eight characters take a draw each, so the input controls them one by one. Longer texts
    // cost a single draw whatever their length, or one of 600000 characters would use up the
    // input.
    if (n <= 8) {
        for (char& c : text) c = text_byte(in.next());
    } else {
        const unsigned seed = in.next();
        // With seed 3 the third character is 3 + 62 = 65, an 'A'. The step 31 is odd, so the
        // values run through all 256 bytes before they repeat.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = text_byte(seed + 31 * static_cast<unsigned>(i));
    }
    return text;
}

line_end pick_end(byte_source& in, bool last) {
    const unsigned how = in.next() % 8;
    if (last && how == 0) return line_end::none;
    return how < 3 ? line_end::crlf : line_end::lf;
}

namespace {

const char* result_name(change_result r) {
    switch (r) {
    case change_result::done: return "done";
    case change_result::no_memory: return "no memory";
    case change_result::too_long: return "too long";
    }
    return "?";
}

// Runs out of the buffers are kept a while; the oldest goes when too many are.
void hold(state& s, line_run run, std::vector<plain_line> lines) {
    // Making room first keeps the list at six at most. Erasing the entry destroys its line_run
    // along with the model's lines for it, so nothing has to be released by hand.
    if (s.held.size() == 6) s.held.erase(s.held.begin());
    s.held.push_back({std::move(run), std::move(lines)});
}

// New lines for a link: a few, their ends mixed, the last sometimes without
// one; now and then more than a chunk holds, short ones made from a seed.
std::vector<plain_line> pick_lines(byte_source& in) {
    constexpr int sizes[] = {1, 1, 1, 2, 3, 4, 40, 1, 2, 1, 1, 2, 3, 1, 2, 3, 4, 1, 600, 5000};
    const int count = sizes[in.next() % std::size(sizes)];
    std::vector<plain_line> lines;
    if (count <= 40) {
        // The braces fix the order: the text is drawn before the end. The end may be none for the
        // last line alone.
        for (int i = 0; i < count; ++i) lines.push_back({pick_text(in), pick_end(in, i + 1 == count)});
        return lines;
    }
    // From here one draw shapes the texts and ends of 600 or 5000 lines, apart from the very last
    // end.
    const unsigned seed = in.next();
    for (unsigned i = 0; i < static_cast<unsigned>(count); ++i) {
        // Lengths go from 0 to 12: with seed 5 the first three lines have 5, 12 and 19 % 13 = 6
        // characters.
        std::string text((seed + 7 * i) % 13, ' ');
        for (std::size_t k = 0; k < text.size(); ++k) text[k] = text_byte(seed + 31 * i + 7 * static_cast<unsigned>(k));
        lines.push_back({std::move(text), (seed + i) % 3 == 0 ? line_end::crlf : line_end::lf});
    }
    // The loop gave this line LF or CR LF like the others; drawing its end anew lets a large run
    // finish without one too.
    lines.back().end = pick_end(in, true);
    return lines;
}

// Links a run made of `lines` into the current buffer, or keeps it out.
void link_or_hold(state& s, byte_source& in, line_run run, std::vector<plain_line> lines, const std::string& what) {
    buffer_slot* slot = s.current_slot();
    // The draw stands before the slot test, so it is used up even when there is no current buffer.
    // Without a buffer the run can only be held. The run and the model's lines for it move on
    // together, which lets link_held put both in later.
    if (in.next() % 8 == 0 || !slot) {
        s.what = what + ", kept out of the buffers";
        hold(s, std::move(run), std::move(lines));
        return;
    }
    edit_buffer& b = *slot->b;
    // One past the last line is a valid place and means the end: a buffer of 3 lines takes 1 to 4.
    const std::int32_t before = pick_line(in, b.line_count() + 1);
    // The store and the model get the same place, and nothing may change the line count in
    // between. No result is read from the call, so the operation counts as done.
    change::link_lines(s.store, b, before, std::move(run));
    s.what = what + ", linked before line " + to_string(before);
    slot->model.link(before, std::move(lines));
    count_change(*slot);
    s.count_result(true);
}

}  // namespace

namespace store_ops {

void replace_text(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count());
    const int size = b.length(no);
    const int at = pick_upto(in, size);
    // What is left after `at` bounds the removal, so the range stays inside the line: with 10
    // characters and at 7, 0 to 3 can go.
    const int remove = pick_upto(in, size - at);
    const std::string text = pick_text(in);
    const int inserted = static_cast<int>(text.size());
    // The store goes first and its answer decides whether the model follows. After a refusal both
    // must still hold the old text.
    const change_result r = change::replace_chars(s.store, b, no, text_index(at), remove, text);
    s.what = "replace_chars line " + to_string(no) + " at " + to_string(at) + ": " + to_string(remove) + " by " +
             to_string(inserted) + ", " + result_name(r);
    if (r == change_result::too_long) s.fault = "a line far shorter than the longest was refused as too long";
    // A text no longer than what it replaces leaves the line as long or shorter, so even a lack of
    // memory is no excuse for a refusal here.
    if (inserted <= remove && r != change_result::done) s.fault = "a change that needs no more room was refused";
    if (r == change_result::done) slot->model.replace_chars(no, at, remove, text);
    // Replacing nothing by nothing is carried out but alters no text, so it does not count as a
    // change of the buffer.
    if (r == change_result::done && (remove > 0 || inserted > 0)) count_change(*slot);
    s.count_result(r == change_result::done);
}

void split(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count());
    // Both ends are allowed: 0 leaves the first line empty, the full length the second.
    const int at = pick_upto(in, b.length(no));
    const bool end_given = in.next() % 4 == 0;
    // The end is drawn even when it goes unused, so the bytes that follow mean the same either
    // way. It cannot be none, because another line follows the first one.
    const line_end first_end = pick_end(in, false);
    const change_result r = end_given ? change::split_line(s.store, b, no, text_index(at), first_end)
                                      : change::split_line(s.store, b, no, text_index(at));
    s.what = "split_line line " + to_string(no) + " at " + to_string(at) + (end_given ? ", its end given" : "") +
             ", " + result_name(r);
    if (r == change_result::too_long) s.fault = "a split was refused as too long";
    if (r == change_result::done) {
        // Where no end is given, the model has to pick one by itself, as the store does, through
        // its own call without an end.
        if (end_given)
            slot->model.split(no, at, first_end);
        else
            slot->model.split(no, at);
        count_change(*slot);
    }
    s.count_result(r == change_result::done);
}

void join(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    constexpr int room_fors[] = {0, 0, 0, 0, 1, 7, 8, 9, 100, 5000};
    const std::int32_t no = pick_line(in, b.line_count());
    // Only the store and the description get this number. It asks for room and does not alter the
    // text, so the model is not told of it.
    const int room_for = room_fors[in.next() % std::size(room_fors)];
    // Asked before the join, which lowers the line count. On the last line there is nothing to
    // join: the call may still answer done, but no change is counted.
    const bool has_next = no < b.line_count();
    const change_result r = change::join_next(s.store, b, no, room_for);
    s.what = "join_next line " + to_string(no) + " room for " + to_string(room_for) + ", " + result_name(r);
    if (r == change_result::too_long) s.fault = "a join far shorter than the longest line was refused as too long";
    if (r == change_result::done) slot->model.join(no);
    if (r == change_result::done && has_next) count_change(*slot);
    s.count_result(r == change_result::done);
}

void set_end(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t no = pick_line(in, b.line_count());
    // The last line of the buffer may lose its end; for any other line none is ruled out.
    const line_end end = pick_end(in, no == b.line_count());
    // Compared before the call, since afterwards the two would be equal. Setting the end a line
    // already has is not a change.
    const bool changes = b.end_of(no) != end;
    change::set_end(s.store, b, no, end);
    s.what = "set_end line " + to_string(no) + " to " + to_string(static_cast<int>(end));
    slot->model.set_end(no, end);
    if (changes) count_change(*slot);
    s.count_result(true);
}

// The end lines get where the text gives them none.
void new_end(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    const line_end end = pick_end(in, false);
    // The store and the model are set alike, or later splits without a given end could differ. No
    // line changes, so no change is counted.
    set_new_end(*slot->b, end);
    slot->model.new_end = end;
    s.what = std::string("new end ") + (end == line_end::lf ? "LF" : "CR LF");
}

void link_new(state& s, byte_source& in) {
    std::vector<plain_line> lines = pick_lines(in);
    // The lines gather outside the buffer. If one of them finds no memory, the run goes away with
    // what it has so far, and the buffer and the model stay as they were.
    line_run run(s.store);
    for (const plain_line& line : lines)
        if (!run.append(line.text, line.end)) {
            s.what = "line_run: no memory for " + to_string(lines.size()) + " new lines";
            s.count_result(false);
            return;
        }
    link_or_hold(s, in, std::move(run), std::move(lines), to_string(lines.size()) + " new lines");
}

void link_built(state& s, byte_source& in) {
    std::vector<plain_line> lines = pick_lines(in);
    // The same kind of lines as in link_new, taken through the builder instead. finish comes only
    // after every line was added; a failed add ends the operation before anything is linked.
    run_builder built(s.store);
    for (const plain_line& line : lines)
        if (!built.add(line.text, line.end)) {
            s.what = "run_builder: no memory for " + to_string(lines.size()) + " lines";
            s.count_result(false);
            return;
        }
    link_or_hold(s, in, built.finish(), std::move(lines), to_string(lines.size()) + " lines built in a block");
}

std::shared_ptr<text_block> block_holding(std::string_view bytes) {
    // At least one byte is asked for, so an empty text gets a block too; its size is then set to
    // 0. The caller gets null when no block could be made.
    std::shared_ptr<text_block> block = text_block::make(std::max<std::size_t>(bytes.size(), 1));
    if (!block) return nullptr;
    std::copy(bytes.begin(), bytes.end(), block->data());
    block->set_size(bytes.size());
    return block;
}

// The bytes scanned as a file's are read: in one go, as they come in two
// parts into one block, or into two blocks, the second taking on what the
// first did not end.
bool scan_as_read(byte_source& in, const std::string& bytes, scanned_lines& scanned) {
    const unsigned how = in.next() % 3;
    // The cut can fall anywhere, both ends included, and is drawn even when the bytes are scanned
    // in one go.
    const std::size_t cut = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(bytes.size()) + 1));
    // The string made here lives until the call returns, which is enough because block_holding
    // copies the bytes into the block.
    std::shared_ptr<text_block> block = block_holding(how == 2 ? bytes.substr(0, cut) : bytes);
    if (!block) return false;
    std::size_t resume = 0;
    // This scan is told that more is to come and gives back where it stopped. In "ab\ncd\n" cut at
    // 4 it takes "ab" and resumes at 3, the start of the line it could not end.
    if (how != 0) resume = scan_lines(block, 0, cut, false, scanned, INT32_MAX, UINT64_MAX);
    if (how == 2) {
        // The second block starts at resume and not at the cut, so the beginning of the unfinished
        // line is in it again. Offsets count from the new block, hence the 0 below.
        block = block_holding(std::string_view(bytes).substr(resume));
        if (!block) return false;
        resume = 0;
    }
    scan_lines(block, resume, block->size(), true, scanned, INT32_MAX, UINT64_MAX);
    return true;
}

// The lines' bytes as a file holds them, cut into lines as a load cuts them.
void link_read(state& s, byte_source& in) {
    std::vector<plain_line> lines = pick_lines(in);
    std::string bytes;
    for (const plain_line& line : lines) bytes += line.text + std::string(end_bytes(line.end));
    // A line whose bytes end in a CR before its LF reads as one ending in CR LF.
    for (plain_line& line : lines)
        if (line.end == line_end::lf && !line.text.empty() && line.text.back() == '\r') {
            // Text "a\r" with LF gives the bytes "a\r\n", which read as "a" with CR LF. Only one
            // CR moves to the end: of "a\r\r" the text "a\r" remains.
            line.text.pop_back();
            line.end = line_end::crlf;
        }
    scanned_lines scanned;
    if (!scan_as_read(in, bytes, scanned)) return;
    const bool whole = charge_scanned(s.budget, scanned);
    // The scan or the budget may leave fewer lines than were drawn; the model's list is cut to
    // match, so that both link the same number.
    lines.resize(static_cast<std::size_t>(scanned.count));
    if (scanned.count == 0) {
        s.what = "lines read: no memory";
        s.count_result(false);
        return;
    }
    link_or_hold(s, in, adopt_scanned(s.store, std::move(scanned)), std::move(lines),
                 to_string(lines.size()) + " lines read" + (whole ? "" : ", cut short by the budget"));
}

// Copies of lines of the current buffer (a register's), or of a run kept
// out of the buffers: loaded lines share their block with what they copy.
void copy(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    // With no current buffer a held run is the only source; otherwise it is used one time in four.
    // No draw is made while nothing is held.
    const bool of_held = !s.held.empty() && (in.next() % 4 == 0 || !slot);
    if (of_held) {
        const held_run& from = s.held[static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())))];
        line_run run = copy_run(s.store, from.run);
        // A copy may stop early for memory, so the model's lines are taken only up to what was
        // copied. They are copied before hold runs, because `from` refers into the list that hold
        // changes.
        std::vector<plain_line> lines(from.lines.begin(), from.lines.begin() + run.count());
        s.what = "copy_run of " + to_string(from.lines.size()) + " lines: " + to_string(run.count()) + " copied";
        s.count_result(run.count() == static_cast<std::int32_t>(from.lines.size()));
        if (!run.empty()) hold(s, std::move(run), std::move(lines));
        return;
    }
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const std::int32_t first = pick_line(in, b.line_count());
    const std::int32_t n = 1 + in.below(b.line_count() - first + 1);
    line_run run = copy_lines(s.store, b, first, n);
    std::vector<plain_line> lines;
    for (std::int32_t no = first; no < first + run.count(); ++no)
        lines.push_back({slot->model.line(no), slot->model.end(no)});
    s.what = "copy_lines " + to_string(n) + " from line " + to_string(first) + ": " + to_string(run.count()) +
             " copied";
    s.count_result(run.count() == n);
    if (!run.empty()) hold(s, std::move(run), std::move(lines));
}

void link_held(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || s.held.empty()) return;
    edit_buffer& b = *slot->b;
    const auto i = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())));
    // Moved out before the entry is erased, and the count is read before the run moves on into the
    // buffer.
    held_run held = std::move(s.held[i]);
    s.held.erase(s.held.begin() + static_cast<std::ptrdiff_t>(i));
    const std::int32_t before = pick_line(in, b.line_count() + 1);
    const std::int32_t count = held.run.count();
    change::link_lines(s.store, b, before, std::move(held.run));
    s.what = "link_lines " + to_string(count) + " detached lines before line " + to_string(before);
    slot->model.link(before, std::move(held.lines));
    count_change(*slot);
    s.count_result(true);
}

void unlink(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || slot->b->line_count() == 1) return;
    edit_buffer& b = *slot->b;
    const std::int32_t first = pick_line(in, b.line_count());
    const std::int32_t most = std::min(b.line_count() - first + 1, b.line_count() - 1);
    const std::int32_t n = 1 + in.below(most);
    std::vector<plain_line> lines;
    // Copied from the model while it still has these lines; they are needed if the run is held.
    for (std::int32_t no = first; no < first + n; ++no) lines.push_back({slot->model.line(no), slot->model.end(no)});
    line_run run = change::unlink_lines(s.store, b, first, n);
    const bool keep = in.next() % 4 != 0;
    s.what = "unlink_lines " + to_string(n) + " from line " + to_string(first) + (keep ? ", kept" : ", freed");
    slot->model.unlink(first, n);
    count_change(*slot);
    if (keep) hold(s, std::move(run), std::move(lines));
    s.count_result(true);
}

// Everything goes but one line, which gives way to an empty one.
void clear(state& s, byte_source&) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    s.what = "unlink_lines all but line 1, replace_only_line";
    if (b.line_count() > 1) {
        const std::int32_t rest = b.line_count() - 1;
        // The returned run is not kept, so its lines are freed at once.
        change::unlink_lines(s.store, b, 2, rest);
        slot->model.unlink(2, rest);
        count_change(*slot);
    }
    // Read before the line is replaced, because the empty line takes over this end in the model.
    const line_end end = b.end_of(1);
    const bool done = change::replace_only_line(s.store, b);
    if (done) {
        slot->model.link(2, {{"", end}});
        slot->model.unlink(1, 1);
        count_change(*slot);
    }
    s.what += done ? ", done" : ", no memory";
    s.count_result(done);
}

}  // namespace store_ops
}  // namespace mivo::testing
