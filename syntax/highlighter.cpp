/*
 * Loads a language definition into compiled patterns and runs them over single lines, turning the
 * library's matches into style spans and an end state. A syntax_language owns the patterns and can
 * be shared; each syntax_highlighter holds its own match object and the highest state it has seen.
 * Lines are meant to be run in order, the state returned for one being passed in as `start` for
 * the next. highlight and end_state both go through run, and both check the text first, because
 * the library is told not to check UTF-8 itself.
 */
#include "syntax/highlighter.h"

#include <t3highlight/highlight.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "syntax/pattern.h"
#include "text/utf8_validity.h"

namespace mivo {

namespace {

// The number returned here for a style name comes back from the library as a match attribute,
// which add_span casts to syntax_style again.
int map_style(void*, const char* name) { return static_cast<int>(style_named(name)); }

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first character boundary at or after `at`.
std::size_t boundary_after(std::string_view text, std::size_t at) {
    while (at < text.size() && continuation(text[at])) ++at;
    return at;
}

// The length of the text counts as a boundary and is returned unchanged; the test against size()
// also keeps text[at] inside the view.
std::size_t boundary_before(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && continuation(text[at])) --at;
    return at;
}

bool valid_utf8(std::string_view text) {
    utf8_validity check;
    check.feed(text.data(), text.size());
    return check.valid();
}

// "FILE:LINE: what (more)" from the pieces a library error has, each freed.
std::string describe(const char* what, char* file_name, int line, char* extra) {
    // `file_name` and `extra` must come from malloc or be null, as both are freed below; `what` is
    // left alone. A line number of 0 or less is left out of the message.
    std::string text;
    if (file_name) text += std::string(file_name) + ":" + (line > 0 ? std::to_string(line) + ":" : "") + " ";
    text += what;
    if (extra) text += std::string(" (") + extra + ")";
    std::free(file_name);
    std::free(extra);
    return text;
}

// Appends [begin, end) in `style`, growing the last span where it is the
// same style and touches; boundaries inside a UTF-8 character move to its
// end, so each character is in the style of its first byte.
void add_span(std::vector<style_span>& spans, std::string_view text, bool utf8, std::size_t offset,
              std::size_t begin, std::size_t end, int attribute) {
    const auto style = static_cast<syntax_style>(attribute);
    // Normal text gets no span, and an attribute that is no style number is dropped rather than
    // stored.
    if (style == syntax_style::normal || attribute < 0 || attribute >= syntax_style_count) return;
    if (utf8) {
        // Both ends move by the same rule, so two pieces that share an end inside a character
        // still meet at one place, with no gap or overlap.
        begin = boundary_after(text, begin);
        end = boundary_after(text, end);
    }
    if (begin >= end) return;
    // `begin` and `end` count from the start of `text`, which may be a part cut out of a long
    // line; `offset` makes them positions in the whole line.
    const auto b = static_cast<std::uint32_t>(offset + begin), e = static_cast<std::uint32_t>(offset + end);
    if (!spans.empty() && spans.back().style == style && spans.back().end == b) {
        spans.back().end = e;
        return;
    }
    spans.push_back({b, e, style});
}

// Every pattern of a definition without PCRE2's look-ahead (syntax/pattern.h)
// but the end patterns of a highlight that extracts a delimiter: the library
// puts the delimiter's definition before those.
void patterns_without_look_ahead(t3_config_t* section, bool ends_are_dynamic) {
    // Once a section has "extract", its "end" is left as written, and so are the ends in its
    // on-entry list.
    ends_are_dynamic = ends_are_dynamic || t3_config_get(section, "extract");
    for (t3_config_t* item = t3_config_get(section, nullptr); item; item = t3_config_get_next(item)) {
        const char* name = t3_config_get_name(item);
        const std::string_view key = name ? name : "";
        if (t3_config_get_type(item) == T3_CONFIG_STRING) {
            if (key == "regex" || key == "start" || (key == "end" && !ends_are_dynamic))
                t3_config_add_string(section, name, without_look_ahead(t3_config_get_string(item)).c_str());
        } else if (t3_config_is_list(item)) {
            // The highlights of an on-entry list end as dynamically as their
            // owner; sub-highlights have ends of their own.
            for (t3_config_t* entry = t3_config_get(item, nullptr); entry; entry = t3_config_get_next(entry))
                if (t3_config_get_type(entry) == T3_CONFIG_SECTION)
                    patterns_without_look_ahead(entry, key == "on-entry" && ends_are_dynamic);
        } else if (t3_config_get_type(item) == T3_CONFIG_SECTION) {
            // A nested section starts afresh: whether its end is dynamic depends on its own
            // "extract", not on its owner's.
            patterns_without_look_ahead(item, false);
        }
    }
}

}  // namespace

std::shared_ptr<const syntax_language> syntax_language::load(const std::string& path,
                                                             const std::vector<std::string>& include_dirs,
                                                             bool utf8, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::vector<const char*> dirs;
    for (const std::string& dir : include_dirs) dirs.push_back(dir.c_str());
    // The library reads the search path as an array ended by a null pointer. The pointers borrow
    // from `include_dirs`, which outlives the read.
    dirs.push_back(nullptr);
    t3_config_opts_t opts{};
    opts.flags = T3_CONFIG_INCLUDE_DFLT | T3_CONFIG_VERBOSE_ERROR | T3_CONFIG_ERROR_FILE_NAME;
    opts.include_callback.dflt.path = dirs.data();
    opts.include_callback.dflt.flags = 0;
    t3_config_error_t read_error{};
    t3_config_t* config = t3_config_read_file(file, &read_error, &opts);
    std::fclose(file);
    if (!config) {
        // describe frees the file name it is given, so the fallback has to be a malloc'd copy of
        // `path`, not path.c_str() itself.
        error = describe(t3_config_strerror(read_error.error),
                         read_error.file_name ? read_error.file_name : strdup(path.c_str()),
                         read_error.line_number, read_error.extra);
        return nullptr;
    }
    // This has to come before t3_highlight_new, which builds its patterns from the strings in
    // `config`.
    patterns_without_look_ahead(config, false);
    // The library checks each line itself unless told not to; lines reach it
    // checked already (highlightable), and with one byte a character there
    // is nothing to check.
    const int flags = T3_HIGHLIGHT_VERBOSE_ERROR | (utf8 ? T3_HIGHLIGHT_UTF8 | T3_HIGHLIGHT_UTF8_NOCHECK : 0);
    t3_highlight_error_t new_error{};
    t3_highlight_t* patterns = t3_highlight_new(config, map_style, nullptr, flags, &new_error);
    t3_config_delete(config);
    if (!patterns) {
        error = describe(t3_highlight_strerror(new_error.error),
                         new_error.file_name ? new_error.file_name : strdup(path.c_str()),
                         new_error.line_number, new_error.extra);
        return nullptr;
    }
    // The constructor is private, so make_shared could not call it. From here the object owns
    // `patterns` and frees them in its destructor.
    return std::shared_ptr<const syntax_language>(new syntax_language(patterns, utf8));
}

syntax_language::~syntax_language() { t3_highlight_free(patterns_); }

// `language` must not be null. language_ is declared before match_ and so is set by the time the
// match object is made from its patterns.
syntax_highlighter::syntax_highlighter(std::shared_ptr<const syntax_language> language)
    : language_(std::move(language)), match_(t3_highlight_new_match(language_->patterns())) {}

// The match object goes first; language_ is released after this body, so the patterns are still
// there while it is freed.
syntax_highlighter::~syntax_highlighter() { t3_highlight_free_match(match_); }

// Must hold before run is called: it covers a match object that could not be made as well as bytes
// that are not UTF-8.
bool syntax_highlighter::highlightable(std::string_view text) const {
    return match_ && (!language_->utf8() || valid_utf8(text));
}

syntax_state syntax_highlighter::run(std::string_view text, std::size_t offset, syntax_state start,
                                     std::vector<style_span>* spans) {
    // A state this highlighter has not reached yet falls back to the first line's. With highest_
    // at 0, a `start` of 1 is run as 0; once some line has ended in state 1, it is accepted.
    t3_highlight_reset(match_, start > highest_ || start < 0 ? first_line_state : start);
    const bool utf8 = language_->utf8();
    bool more;
    do {
        more = t3_highlight_match(match_, text.data(), text.size());
        // Without spans the matches are still stepped through to the end of the line, since that
        // is what brings the library to its end state; `continue` goes on to the loop's condition.
        if (!spans) continue;
        const std::size_t begin = t3_highlight_get_start(match_), match_start = t3_highlight_get_match_start(match_),
                          end = t3_highlight_get_end(match_);
        if (begin > text.size() || end > text.size() || match_start > end) break;  // the library's "no match"
        // Each match covers two pieces: [begin, match_start) is the text passed over before the
        // match, [match_start, end) the match itself, and each has its own attribute.
        add_span(*spans, text, utf8, offset, begin, match_start, t3_highlight_get_begin_attr(match_));
        add_span(*spans, text, utf8, offset, match_start, end, t3_highlight_get_match_attr(match_));
    } while (more);
    const syntax_state end_state = t3_highlight_get_state(match_);
    highest_ = std::max(highest_, end_state);
    return end_state;
}

syntax_state syntax_highlighter::highlight(std::string_view line, syntax_state start,
                                           std::vector<style_span>& spans, byte_range shown) {
    spans.clear();
    if (line.size() <= long_line_bytes) {
        if (!highlightable(line)) return start;
        return run(line, 0, start, &spans);
    }
    // `begin` is held to the line first, so that clamp gets ordered bounds; a range that lies past
    // the end or runs backwards comes out empty.
    std::size_t begin = std::min(shown.begin, line.size()), end = std::clamp(shown.end, begin, line.size());
    if (language_->utf8()) {
        // Widening to whole characters matters for more than looks: a part cut inside a character
        // would fail the UTF-8 check and get no spans at all.
        begin = boundary_before(line, begin);
        end = boundary_after(line, end);
    }
    const std::string_view part = line.substr(begin, end - begin);
    // The end state of a part says nothing about the line after it, so it is dropped and `start`
    // is passed on.
    if (!part.empty() && highlightable(part)) run(part, begin, start, &spans);
    return start;
}

// The tests must agree with those in highlight, or the same line would hand on different states
// depending on which of the two was called.
syntax_state syntax_highlighter::end_state(std::string_view line, syntax_state start) {
    if (line.size() > long_line_bytes || !highlightable(line)) return start;
    return run(line, 0, start, nullptr);
}

}  // namespace mivo
