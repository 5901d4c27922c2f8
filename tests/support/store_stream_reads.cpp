// The operations of the store's stream driver that read the buffers
// (tests/support/store_stream_driver.h): a search through lines, checked
// against the model's lines searched one by one, and the bytes of lines as
// a save takes them, against the model's.
#include "support/store_stream_ops.h"
#include "text/search_scan.h"
#include "text/text_spans.h"

namespace mivo::testing {

using state = store_stream_driver::state;
using std::to_string;

namespace {

// What to look for: a few bytes, a piece of a line, or a line's last byte
// and what follows it in a file (its end, and the next line's first byte),
// which no search may find across the end.
std::string pick_pattern(byte_source& in, const buffer_model& model) {
    const unsigned how = in.next() % 4;
    const std::int32_t no = pick_line(in, model.count());
    const std::string& line = model.line(no);
    std::string pattern;
    if (how == 0 || line.empty()) {
        for (unsigned n = 1 + in.next() % 3; n > 0; --n) pattern += static_cast<char>("aA\r\0x "[in.next() % 6]);
    } else if (how == 1) {
        const int at = pick_upto(in, static_cast<int>(line.size()) - 1);
        pattern = line.substr(static_cast<std::size_t>(at), 1 + in.next() % 6);
    } else {
        pattern = line.substr(line.size() - 1) + std::string(end_bytes(model.end(no))).substr(0, 1);
        if (no < model.count() && !model.line(no + 1).empty() && in.next() % 2) pattern += model.line(no + 1)[0];
    }
    if (in.next() % 8 == 0) pattern += '\n';  // a match that ends a line
    return pattern;
}

}  // namespace

namespace store_ops {

void search(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    const buffer_model& model = slot->model;
    const std::string pattern = pick_pattern(in, model);
    const bool fold = in.next() % 4 == 0;
    const std::int32_t first = pick_line(in, model.count());
    const int start = pick_upto(in, static_cast<int>(model.line(first).size()));
    const bool up = in.next() % 2;
    const std::int32_t count = 1 + in.below(in.next() % 2 ? model.count() : 8);
    const mark_spot want = model_search([&](std::int32_t no) { return std::string_view(model.line(no)); },
                                        model.count(), pattern, fold, first, start, up, count);
    s.what = "search " + to_string(pattern.size()) + " bytes from line " + to_string(first) + " at " +
             to_string(start) + (up ? " up " : " down ") + to_string(count) + " lines";
    for (const bool wide : {false, true}) {
        const scan_stop stop = line_matcher(pattern, fold, wide).find_in_lines(*slot->b, first, start, up, count);
        if (stop.no != want.no || stop.index != want.index)
            s.fault = "the search stopped on line " + to_string(stop.no) + " index " + to_string(stop.index) +
                      ", the model's on line " + to_string(want.no) + " index " + to_string(want.index) +
                      (wide ? "" : " (sixteen-byte blocks)");
    }
}

void spans(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    const buffer_model& model = slot->model;
    const std::int32_t first = pick_line(in, model.count());
    const std::int32_t count = 1 + in.below(model.count() - first + 1);
    std::string want;
    for (std::int32_t no = first; no < first + count; ++no)
        want += model.line(no) + std::string(end_bytes(model.end(no)));
    std::string bytes;
    for_each_span(slot->b->lines(), first - 1, count, [&](std::string_view span) {
        bytes += span;
        return true;
    });
    s.what = "the spans of " + to_string(count) + " lines from line " + to_string(first);
    if (bytes != want) s.fault = "the spans do not hand on the lines' bytes and ends";
}

}  // namespace store_ops
}  // namespace mivo::testing
