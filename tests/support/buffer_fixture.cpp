#include "support/buffer_fixture.h"

#include <stdexcept>

#include "text/history.h"

namespace mivo::testing {

void fill_buffer(editor& ed, const std::vector<std::string>& lines) {
    edit_buffer& b = *ed.cur_buffer;
    for (text_line* line = b.first_line; line;) {
        text_line* next = line->next_line;
        free_line(ed, line);
        line = next;
    }
    b.first_line = b.last_line = nullptr;
    for (const std::string& content : lines) {
        const std::string text = content + "\n";
        text_line* line = new_line(ed, text.c_str(), text.size(), capacity_for(text.size()));
        if (!line) throw std::runtime_error("fixture ran out of memory");
        line->prev_line = b.last_line;
        (b.last_line ? b.last_line->next_line : b.first_line) = line;
        b.last_line = line;
    }
    b.cur_line = b.top_line = b.first_line;
    b.line_count = static_cast<std::int32_t>(lines.size());
    b.cur_line_no = 1;
    b.cur_index = b.cursor_col = b.cursor_row = b.hscroll = 0;
    b.pristine = false;
    clear_history(ed, b);  // it told of lines that are gone
    ed.redraw_all = true;
}

namespace {

std::vector<std::string> chain_lines(const text_line* first) {
    std::vector<std::string> lines;
    for (const text_line* line = first; line; line = line->next_line) {
        std::string text = line->text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

std::vector<std::string> buffer_lines(const editor& ed) { return chain_lines(ed.cur_buffer->first_line); }

std::vector<std::string> register_lines(const editor& ed, int n) { return chain_lines(ed.text_reg[n]); }

}  // namespace mivo::testing
