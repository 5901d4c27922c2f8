// One language's definitions, loaded once and shared by every buffer in that
// language, and a buffer's highlighter, which runs them over its lines:
//
//   "int x; /* c"  from state 0   ──►  keyword [0,3)  comment [7,11)   end state 1
//   "still */ x"   from state 1   ──►  comment [0,8)                   end state 0
//
// A state is the nesting of constructs left open where a line starts (none,
// inside a comment, inside a string inside an interpolation, ...). The
// library numbers nestings in the order one highlighter first meets them, so
// a state number means something only to the highlighter that gave it.
//
// The patterns come from libt3highlight (its format, its regular expressions
// through PCRE2); this file keeps its types out of every other header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/style.h"

struct t3_highlight_t;
struct t3_highlight_match_t;

namespace mivo {

using syntax_state = std::int32_t;
// Where a file's first line starts.
inline constexpr syntax_state first_line_state = 0;
// A longer line is highlighted only where it is shown, and leaves the state
// as it found it: the library's cost grows with the line, a screen's must not.
inline constexpr std::size_t long_line_bytes = 64 * 1024;

// A piece of a line in a style: bytes [begin, end) of the line's text.
struct style_span {
    std::uint32_t begin = 0, end = 0;
    syntax_style style = syntax_style::normal;
    friend bool operator==(const style_span&, const style_span&) = default;
};

// Bytes [begin, end) of a line (clamped to the line); all of it by default.
struct byte_range {
    std::size_t begin = 0, end = static_cast<std::size_t>(-1);
};

class syntax_language {
public:
    // Reads a definition file; its includes are looked up along
    // `include_dirs`, first found first. `utf8`: the text is UTF-8, else one
    // byte a character. On failure nullptr, and `error` says what and where.
    static std::shared_ptr<const syntax_language> load(const std::string& path,
                                                       const std::vector<std::string>& include_dirs,
                                                       bool utf8, std::string& error);
    ~syntax_language();
    syntax_language(const syntax_language&) = delete;
    syntax_language& operator=(const syntax_language&) = delete;

    bool utf8() const { return utf8_; }
    const t3_highlight_t* patterns() const { return patterns_; }

private:
    syntax_language(t3_highlight_t* patterns, bool utf8) : patterns_(patterns), utf8_(utf8) {}
    t3_highlight_t* patterns_;
    bool utf8_;
};

class syntax_highlighter {
public:
    explicit syntax_highlighter(std::shared_ptr<const syntax_language> language);
    ~syntax_highlighter();
    syntax_highlighter(const syntax_highlighter&) = delete;
    syntax_highlighter& operator=(const syntax_highlighter&) = delete;

    // The styled pieces of a line (its text without the line end: any byte,
    // any length) that starts in `start`, into `spans`: every style but
    // normal, in order, none empty or overlapping, no two alike side by
    // side; in UTF-8 text a span holds whole characters. Returns the state
    // the next line starts in. A line that is not valid UTF-8 in UTF-8 text
    // gets no spans and leaves the state as it was; so does a line over
    // long_line_bytes, but for the spans of `shown`, highlighted from
    // `start` as if it were the whole line.
    syntax_state highlight(std::string_view line, syntax_state start, std::vector<style_span>& spans,
                           byte_range shown = {});
    // The same state, without the spans.
    syntax_state end_state(std::string_view line, syntax_state start);

    const syntax_language& language() const { return *language_; }

private:
    // Highlights `text` (whole lines, or the shown part of a long one) from
    // `start`; `spans` may be null. Returns the end state.
    syntax_state run(std::string_view text, std::size_t offset, syntax_state start,
                     std::vector<style_span>* spans);
    bool highlightable(std::string_view text) const;

    std::shared_ptr<const syntax_language> language_;
    t3_highlight_match_t* match_;
    // The highest state this highlighter has given; a higher one passed in
    // is no state of its own (the library would read past its table).
    syntax_state highest_ = first_line_state;
};

}  // namespace mivo
