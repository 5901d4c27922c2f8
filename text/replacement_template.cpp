/*
 * Parses the typed replacement once into text, group and line break pieces, then plays them back
 * for each match. Parsing also notes the highest group and whether a break occurs, so callers can
 * ask without walking the pieces.
 */
#include "text/replacement_template.h"

#include <algorithm>

namespace mivo {

replacement_template::replacement_template(std::string_view typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c != '\\' || i + 1 == typed.size()) {
            add_text(c);
            continue;
        }
        const char escaped = typed[++i];
        if (escaped >= '0' && escaped <= '9') {
            // One digit only: \12 is group 1 followed by the text "2".
            replacement_piece group{replacement_piece::kind::group, {}, escaped - '0'};
            highest_group_ = std::max(highest_group_, group.group);
            pieces_.push_back(std::move(group));
        } else if (escaped == 'n') {
            pieces_.push_back({replacement_piece::kind::line_break, {}, 0});
            breaks_lines_ = true;
        } else {
            add_text(escaped == 't' ? '\t' : escaped);
        }
    }
}

void replacement_template::add_text(char c) {
    // Neighbouring characters share one text piece, so ab\&c becomes the single piece "ab&c"; a
    // group or break in between starts another.
    if (pieces_.empty() || pieces_.back().what != replacement_piece::kind::text)
        pieces_.push_back({replacement_piece::kind::text, {}, 0});
    pieces_.back().literal += c;
}

void replacement_template::expand(std::string_view line, const match_groups& groups,
                                  std::vector<std::string>& lines) const {
    if (lines.empty()) lines.emplace_back();
    for (const replacement_piece& piece : pieces_) {
        switch (piece.what) {
            case replacement_piece::kind::text:
                lines.back() += piece.literal;
                break;
            case replacement_piece::kind::group:
                // The parser yields only 0 to 9, which fits the ten entries of `groups`. The spans
                // are offsets into `line`, so it must be the line that was matched.
                if (const auto& span = groups[static_cast<std::size_t>(piece.group)])
                    lines.back().append(line.substr(static_cast<std::size_t>(span->start.value()),
                                                    static_cast<std::size_t>(span->length())));
                break;
            case replacement_piece::kind::line_break:
                lines.emplace_back();
                break;
        }
    }
}

}  // namespace mivo
