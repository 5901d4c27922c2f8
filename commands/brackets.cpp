#include "commands/brackets.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "commands/positions.h"
#include "view/columns.h"
#include "view/window.h"

namespace mivo {

namespace {

struct bracket_pair {
    char bracket, partner;
    bool forward;
};

constexpr bracket_pair pairs[] = {
    {'(', ')', true},  {'[', ']', true},  {'{', '}', true},  {'<', '>', true},
    {')', '(', false}, {']', '[', false}, {'}', '{', false}, {'>', '<', false},
};

const bracket_pair* pair_of(int ch) {
    for (const bracket_pair& p : pairs)
        if (p.bracket == ch) return &p;
    return nullptr;
}

// The scan position with the view that goes with it: the line being examined,
// its number, and the first line and row the window would show with the
// cursor on it.
struct scan_position {
    std::int32_t line_no;
    std::int32_t top;
    int row;
};

class bracket_scan {
public:
    bracket_scan(editor& ed, const bracket_pair& pair) : ed_(ed), b_(*ed.cur_buffer()), pair_(pair) {
        wanted_[3] = pair.bracket;
        wanted_[4] = pair.partner;
    }

    // Index of the partner on at.line_no (at moved along), or -1.
    int run(scan_position& at, int p) {
        return pair_.forward ? run_forward(at, p) : run_backward(at, p);
    }

    // A closing bracket at a line's start begins on the line above.
    bool step_up(scan_position& at) {
        if (at.line_no <= 1) return false;
        --at.line_no;
        if (at.row > 0) --at.row;
        else if (at.top > 1) --at.top;
        return true;
    }

    std::string_view line(const scan_position& at) const { return b_.line(at.line_no); }

private:
    void step_down(scan_position& at) {
        ++at.line_no;
        if (at.row < window_last_row(ed_)) ++at.row;
        else if (at.top < b_.line_count()) ++at.top;
    }

    // The next character at or after p that the scan looks at, or the
    // line's end.
    int next_wanted(std::string_view text, int p) const {
        const std::size_t at = text.find_first_of(std::string_view(wanted_, 5), static_cast<std::size_t>(p));
        return at == text.npos ? static_cast<int>(text.size()) : static_cast<int>(at);
    }

    // One character that matters; true when it was the partner that closes
    // the level.
    bool examine(std::string_view text, int p, bool forward) {
        const char ch = text[static_cast<std::size_t>(p)];
        if (ch == '"') {
            in_dquote_ = !in_dquote_;
        } else if (ch == '\'') {
            in_squote_ = !in_squote_;
        } else if (ch == '*' && !in_dquote_ && !in_squote_) {
            const bool slash_after = static_cast<std::size_t>(p) + 1 < text.size() && text[static_cast<std::size_t>(p) + 1] == '/';
            const bool slash_before = p > 0 && text[static_cast<std::size_t>(p) - 1] == '/';
            if (slash_after) in_comment_ = !forward;
            else if (slash_before) in_comment_ = forward;
        }
        if (in_dquote_ || in_squote_ || in_comment_) return false;
        if (ch == pair_.partner) return --count_ == 0;
        if (ch == pair_.bracket) ++count_;
        return false;
    }

    int run_forward(scan_position& at, int p) {
        for (;;) {
            const std::string_view text = line(at);
            const int end = static_cast<int>(text.size());
            for (p = p < end ? next_wanted(text, p) : end; p < end; p = next_wanted(text, p + 1))
                if (examine(text, p, true)) return p;
            if (at.line_no >= b_.line_count()) return -1;
            step_down(at);
            p = 0;
        }
    }

    // Backward, the characters of a line up to `last` are found going
    // forward and examined in reverse order.
    int run_backward(scan_position& at, int last) {
        for (;;) {
            const std::string_view text = line(at);
            const int end = static_cast<int>(text.size());
            found_.clear();
            for (int p = next_wanted(text, 0); p <= last && p < end; p = next_wanted(text, p + 1))
                found_.push_back(p);
            for (auto p = found_.rbegin(); p != found_.rend(); ++p)
                if (examine(text, *p, false)) return *p;
            if (!step_up(at)) return -1;
            last = b_.length(at.line_no);
        }
    }

    editor& ed_;
    const edit_buffer& b_;
    const bracket_pair& pair_;
    char wanted_[5] = {'"', '\'', '*', 0, 0};  // and the two brackets
    std::vector<int> found_;
    int count_ = 1;
    bool in_dquote_ = false, in_squote_ = false, in_comment_ = false;
};

}  // namespace

void match_bracket(editor& ed, int bracket) {
    const bracket_pair* pair = pair_of(bracket);
    if (!pair) return;
    text_view& v = ed.view();
    bracket_scan scan(ed, *pair);
    scan_position at{v.cur_line_no, v.top_no, v.cursor_row};
    int p = v.cur_index.value() + 1;
    if (!pair->forward) {
        p = v.cur_index.value() - 1;
        // At the start of the first line the bracket itself is examined: it
        // raises the count, and the scan ends without a match.
        if (p < 0) p = scan.step_up(at) ? ed.cur_buffer()->length(at.line_no) : 0;
    }
    const int q = scan.run(at, p);
    if (q < 0) {
        show_message(ed, msg::brackets_not_balanced);
        return;
    }
    v.cur_index = text_index(q);
    v.cur_line_no = at.line_no;
    place_column(ed, display_column(ed, *ed.cur_buffer(), at.line_no, v.cur_index));
    v.top_no = at.top;
    v.cursor_row = at.row;
}

void match_bracket_command(editor& ed) {
    push_position(ed);
    const text_view& v = ed.view();
    const std::string_view line = ed.cur_buffer()->line(v.cur_line_no);
    const auto at = static_cast<std::size_t>(v.cur_index.value());
    if (at < line.size()) match_bracket(ed, static_cast<unsigned char>(line[at]));
}

}  // namespace mivo
