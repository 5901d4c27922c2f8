#include "commands/search.h"

#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "text/search_scan.h"
#include "core/video.h"
#include "text/buffer.h"
#include "commands/positions.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

namespace {

// The keyboard is looked at after the first line examined, after the last
// one, and every so many lines in between: often enough that a key ends a
// long search at once (a thousand lines take microseconds), seldom enough
// that looking costs nothing beside the scan. A key already waiting when the
// search starts thus ends it after the cursor's own line.
constexpr std::int32_t lines_between_key_checks = 1024;

// A key waiting at the keyboard ends the search; it is taken and dropped.
bool key_ends_search(editor& ed) {
    if (!ed.pc.key_waiting()) return false;
    get_key(ed);
    return true;
}

// The match becomes the cursor's place, its line in the middle of the window
// or, near the start of the buffer, as far down as there are lines above it.
void show_match(editor& ed, std::int32_t line_no, int index) {
    text_view& v = ed.view();
    v.cur_index = text_index(index);
    v.cur_line_no = line_no;
    place_at_index(ed);
    centre_cursor_line(ed);
}

}  // namespace

int first_whole_match(const editor& ed, const line_matcher& matcher, std::string_view line, int index,
                      int length) {
    if (!ed.utf8_text) return index;
    const auto between = [&](int at) {
        return at >= static_cast<int>(line.size()) || char_start(ed.utf8_text, line, text_index(at)) == text_index(at);
    };
    while (index >= 0 && !(between(index) && between(index + length)))
        index = matcher.find(line, index + 1);
    return index;
}

int find_text(editor& ed, std::int32_t no, const std::string& pattern, text_index from, bool up) {
    const edit_buffer& b = *ed.cur_buffer();
    // From past the line's end (the cursor on it, the search going on after
    // it) nothing more of the line matches, its end neither.
    int start = from.value();
    const int length = static_cast<int>(std::strlen(pattern.c_str()));
    const line_matcher matcher(std::string_view(pattern.c_str(), static_cast<std::size_t>(length)), ed.ignore_case);
    if (matcher.empty()) {
        key_ends_search(ed);
        ++ed.searches_missed;
        return 0;
    }
    for (std::int32_t batch = 1;; batch = lines_between_key_checks) {
        scan_stop stop = matcher.find_in_lines(b, no, start, up, batch);
        // A match that splits a character gives way to the next one on its line.
        if (stop.index >= 0) stop.index = first_whole_match(ed, matcher, b.line(stop.no), stop.index, length);
        const bool at_the_end = up ? stop.no <= 1 : stop.no >= b.line_count();
        if (key_ends_search(ed) || stop.index >= 0 || at_the_end) {
            if (stop.index < 0) {
                ++ed.searches_missed;
                return 0;
            }
            show_match(ed, stop.no, stop.index);
            return 1;
        }
        no = up ? stop.no - 1 : stop.no + 1;
        start = 0;
    }
}

bool search_text_set(const editor& ed) { return !ed.search_text.empty(); }

bool ask_search_text(editor& ed) {
    std::optional<std::string> answer =
        prompt_line(ed, 18, 61, false, ed.search_text, msg::text_to_search);
    ed.search_text = has_answer(answer) ? std::move(*answer) : std::string();
    if (search_text_set(ed)) return true;
    show_message(ed, msg::help_hint);
    return false;
}

void search_command(editor& ed) {
    if (ask_search_text(ed)) search_again_command(ed);
}

void search_again_command(editor& ed) {
    if (!search_text_set(ed)) return;
    text_view& v = ed.view();
    push_position(ed);
    hide_cursor(ed);
    show_message(ed, msg::searching);
    if (find_text(ed, v.cur_line_no, ed.search_text, v.cur_index + 1, ed.search_up)) {
        show_message(ed, msg::found);
        ed.redraw_all = true;
    } else {
        show_message(ed, msg::not_found);
    }
}

}  // namespace mivo
