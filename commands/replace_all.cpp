#include "commands/replace_all.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "commands/line_edit.h"
#include "commands/positions.h"
#include "commands/replace.h"
#include "commands/search.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/video.h"
#include "editor/editor.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/search_scan.h"
#include "view/window.h"

namespace mivo {

namespace {

// As often as a search looks at the keyboard: a key stops the run at once,
// and looking costs nothing beside the scan.
constexpr std::int32_t lines_between_key_checks = 1024;

std::string_view answer_text(const std::string& answer) {
    return {answer.c_str(), std::strlen(answer.c_str())};
}

// What a run has done so far.
struct replace_tally {
    std::int64_t made = 0;
    bool stopped = false;        // by a key
    bool out_of_memory = false;
    std::int32_t last_no = 0;    // the line of the last replacement
    int last_index = 0;          // where its new text begins
};

class replace_run {
public:
    replace_run(editor& ed, std::string_view old_text, std::string_view new_text)
        : ed_(ed), b_(*ed.cur_buffer()), old_(old_text), new_(new_text),
          matcher_(old_text, ed.ignore_case) {}

    void run();
    const replace_tally& tally() const { return tally_; }

private:
    int next_match(std::int32_t no, int from) const;
    bool key_stops_run();
    bool replace_in_line(std::int32_t no, int index);
    bool replace_inner_matches(std::int32_t no, int& index);
    bool replace_newline_match(std::int32_t no, int& index);
    void made(std::int32_t no, int index, int count);

    editor& ed_;
    edit_buffer& b_;
    std::string_view old_, new_;
    line_matcher matcher_;
    replace_tally tally_;
};

int replace_run::next_match(std::int32_t no, int from) const {
    const std::string_view line = b_.line(no);
    const int index = matcher_.find(line, from);
    if (index < 0) return -1;
    return first_whole_match(ed_, matcher_, line, index, static_cast<int>(old_.size()));
}

// The key is used up, as a key that ends a search is.
bool replace_run::key_stops_run() {
    if (ed_.pc.key_waiting()) {
        get_key(ed_);
        tally_.stopped = true;
        return true;
    }
    const std::string progress = message_text(msg::replacing) + std::to_string(tally_.made);
    show_message_text(ed_, progress.c_str());
    return false;
}

void replace_run::made(std::int32_t no, int index, int count) {
    tally_.made += count;
    tally_.last_no = no;
    tally_.last_index = index;
}

void replace_run::run() {
    std::int32_t until_check = lines_between_key_checks;
    for (std::int32_t no = 1; no <= b_.line_count();) {
        const scan_stop stop = matcher_.find_in_lines(b_, no, 0, false, until_check);
        until_check -= stop.no - no + 1;
        const int first = stop.index < 0 ? -1
                        : first_whole_match(ed_, matcher_, b_.line(stop.no), stop.index, static_cast<int>(old_.size()));
        if (first >= 0 && !replace_in_line(stop.no, first)) return;
        if (until_check <= 0) {
            if (key_stops_run()) return;
            until_check = lines_between_key_checks;
        }
        no = stop.no + 1;
    }
}

// Every match of the line from index on (a whole match). A match that ends
// with the line's newline takes the next line in, and the scan goes on
// through what came in. False when memory ran out.
bool replace_run::replace_in_line(std::int32_t no, int index) {
    while (index >= 0) {
        if (!replace_inner_matches(no, index)) return false;
        if (index >= 0 && !replace_newline_match(no, index)) return false;
    }
    return true;
}

// The matches before any that takes the newline, in one change of the line.
// Leaves in index that match (in the changed line), or -1.
bool replace_run::replace_inner_matches(std::int32_t no, int& index) {
    const std::string_view line = b_.line(no);
    const int length = static_cast<int>(line.size());
    const int old_length = static_cast<int>(old_.size());
    const int from = index;
    int pos = from, count = 0, last_at = 0;
    std::string text;
    for (; index >= 0 && index + old_length <= length; index = next_match(no, pos), ++count) {
        text.append(line.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(index - pos)));
        last_at = from + static_cast<int>(text.size());
        text.append(new_);
        pos = index + old_length;
    }
    if (count == 0) return true;
    const int grown = static_cast<int>(text.size()) - (pos - from);
    if (change::replace_chars(ed_.store, b_, no, text_index(from), pos - from, text) != change_result::done) {
        tally_.out_of_memory = true;
        return false;
    }
    made(no, last_at, count);
    if (index >= 0) index += grown;
    return true;
}

// A match that ends with the line's newline: the next line is joined on, as
// F5 does, its room made large enough first so that the replacement cannot
// fail half made. On the last line the newline stays. Leaves in index the
// next match in the line, or -1.
bool replace_run::replace_newline_match(std::int32_t no, int& index) {
    const bool next = no < b_.line_count();
    const int plain = static_cast<int>(old_.size()) - 1;
    const int count = static_cast<int>(new_.size());
    const int inserted = count - plain;
    const int at_index = index;
    index = -1;
    if (!next && plain == 0 && count == 0) return true;  // the buffer's last line end stays
    if (next && change::join_next(ed_.store, b_, no, std::max(inserted, 0)) != change_result::done) {
        tally_.out_of_memory = true;
        return false;
    }
    if (change::replace_chars(ed_.store, b_, no, text_index(at_index), plain, new_) != change_result::done) {
        tally_.out_of_memory = true;
        return false;
    }
    made(no, at_index, 1);
    if (next) index = next_match(no, at_index + count);
    return true;
}

void append_figure(std::string& text, std::int64_t n, msg one, msg many) {
    text += ' ';
    text += std::to_string(n);
    text += message_text(n == 1 ? one : many);
}

void tell_outcome(editor& ed, const replace_tally& tally) {
    if (tally.out_of_memory) {
        show_message(ed, msg::no_memory);
        return;
    }
    if (tally.made == 0 && !tally.stopped) {
        ++ed.searches_missed;
        show_message(ed, msg::not_found);
        return;
    }
    std::string text;
    append_figure(text, tally.made, msg::replacement_made, msg::replacements_made);
    if (tally.stopped) text += message_text(msg::stopped_by_key);
    show_message_text(ed, text.c_str());
}

// The cursor on the first character of the last replacement, its line in
// the middle of the window as a search shows a match.
void show_last_replacement(editor& ed, const replace_tally& tally) {
    text_view& v = ed.view();
    v.cur_line_no = tally.last_no;
    v.cur_index = text_index(tally.last_index);
    place_at_index(ed);
    centre_cursor_line(ed);
}

}  // namespace

void replace_all_command(editor& ed) {
    if (!ask_search_text(ed) || !ask_replace_text(ed)) return;
    push_position(ed);
    hide_cursor(ed);
    show_message(ed, msg::replacing);
    replace_run run(ed, answer_text(ed.search_text), answer_text(ed.replace_text));
    run.run();
    const replace_tally& tally = run.tally();
    if (tally.made > 0) show_last_replacement(ed, tally);
    ed.redraw_all = true;
    tell_outcome(ed, tally);
}

}  // namespace mivo
