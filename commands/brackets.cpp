#include "commands/brackets.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "commands/positions.h"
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
    text_line* line;
    std::int32_t line_no;
    text_line* top;
    int row;
};

class bracket_scan {
public:
    bracket_scan(editor& ed, const bracket_pair& pair) : ed_(ed), pair_(pair) {
        wanted_[4] = pair.bracket;
        wanted_[5] = pair.partner;
    }

    // Index of the partner on at.line (at moved along), or -1.
    int run(scan_position& at, int p) {
        return pair_.forward ? run_forward(at, p) : run_backward(at, p);
    }

    // A closing bracket at a line's start begins on the line above.
    bool step_up(scan_position& at) {
        if (!at.line->prev_line) return false;
        at.line = at.line->prev_line;
        --at.line_no;
        if (at.row > 0) --at.row;
        else if (at.top->prev_line) at.top = at.top->prev_line;
        return true;
    }

private:
    void step_down(scan_position& at) {
        at.line = at.line->next_line;
        ++at.line_no;
        if (at.row < window_last_row(ed_)) ++at.row;
        else if (at.top->next_line) at.top = at.top->next_line;
    }

    // The next character at or after p that the scan looks at, or the
    // line's newline (strcspn also stops at the NUL after it).
    int next_wanted(const char* text, int p) const {
        return p + static_cast<int>(std::strcspn(text + p, wanted_));
    }

    // One character that matters; true when it was the partner that closes
    // the level.
    bool examine(const char* text, int p, bool forward) {
        const char ch = text[p];
        if (ch == '"') {
            in_dquote_ = !in_dquote_;
        } else if (ch == '\'') {
            in_squote_ = !in_squote_;
        } else if (ch == '*' && !in_dquote_ && !in_squote_) {
            // text[p + 1] exists: the line's newline comes after any '*'.
            const bool slash_after = text[p + 1] == '/';
            const bool slash_before = p > 0 && text[p - 1] == '/';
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
            const char* text = at.line->text;
            for (p = next_wanted(text, p); text[p] != '\n' && text[p] != '\0';
                 p = next_wanted(text, p + 1))
                if (examine(text, p, true)) return p;
            if (!at.line->next_line) return -1;
            step_down(at);
            p = 0;
        }
    }

    // Backward, the characters of a line up to `last` are found going
    // forward and examined in reverse order.
    int run_backward(scan_position& at, int last) {
        for (;;) {
            const char* text = at.line->text;
            found_.clear();
            for (int p = next_wanted(text, 0); p <= last && text[p] != '\n' && text[p] != '\0';
                 p = next_wanted(text, p + 1))
                found_.push_back(p);
            for (auto p = found_.rbegin(); p != found_.rend(); ++p)
                if (examine(text, *p, false)) return *p;
            if (!step_up(at)) return -1;
            last = end_index(at.line);
        }
    }

    editor& ed_;
    const bracket_pair& pair_;
    char wanted_[8] = {'"', '\'', '*', '\n', 0, 0, 0, 0};  // and the two brackets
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
    scan_position at{v.cur_line, v.cur_line_no, v.top_line, v.cursor_row};
    int p = v.cur_index.value() + 1;
    if (!pair->forward) {
        p = v.cur_index.value() - 1;
        // At the start of the first line the bracket itself is examined: it
        // raises the count, and the scan ends without a match.
        if (p < 0) p = scan.step_up(at) ? end_index(at.line) : 0;
    }
    const int q = scan.run(at, p);
    if (q < 0) {
        show_message(ed, msg::brackets_not_balanced);
        return;
    }
    v.cur_line = at.line;
    v.cur_index = text_index(q);
    v.cur_line_no = at.line_no;
    place_column(ed, display_column(ed, at.line, v.cur_index));
    v.top_line = at.top;
    v.cursor_row = at.row;
}

void match_bracket_command(editor& ed) {
    push_position(ed);
    const text_view& v = ed.view();
    match_bracket(ed, static_cast<unsigned char>(v.cur_line->text[v.cur_index.value()]));
}

}  // namespace mivo
