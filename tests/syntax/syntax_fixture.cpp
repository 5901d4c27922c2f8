/*
 * Loads a language from the kept definitions and turns what a highlighter says about lines into
 * plain values that tests can compare. The spans of a line become one letter a byte, and a text
 * becomes a list of such strings or of start states. Both walks begin at first_line_state and hand
 * each line's end state to the next, so the lines have to be given in order from the first one on.
 */
#include "syntax/syntax_fixture.h"

#include <gtest/gtest.h>

#include "syntax/syntax_settings.h"

namespace mivo::testing {

std::vector<std::string> kept_syntax_dirs() { return {MIVO_SYNTAX_SOURCE_DIR, library_syntax_directory()}; }

std::shared_ptr<const syntax_language> language_for(const std::string& file_name, bool utf8) {
    language_catalog catalog(kept_syntax_dirs());
    const language_choice choice = catalog.choose(file_name, "", utf8);
    EXPECT_TRUE(choice.language) << file_name << ": " << (choice.name.empty() ? "no language" : choice.problem);
    return choice.language;
}

char style_letter(syntax_style style) {
    static constexpr char letters[] = " ksecKnmvE+-";
    // The style's value is the index, so the letters must stand in the order of the enumerators of
    // syntax_style.
    return letters[static_cast<int>(style)];
}

std::string style_letters(std::string_view line, const std::vector<style_span>& spans) {
    // Bytes that no span covers stay blank, and a span reaching past the line is cut at its end.
    std::string letters(line.size(), ' ');
    for (const style_span& span : spans)
        for (std::uint32_t i = span.begin; i < span.end && i < letters.size(); ++i) letters[i] = style_letter(span.style);
    return letters;
}

std::vector<std::string> styles_of_lines(syntax_highlighter& highlighter, const std::vector<std::string>& lines) {
    std::vector<std::string> letters;
    std::vector<style_span> spans;
    syntax_state state = first_line_state;
    for (const std::string& line : lines) {
        state = highlighter.highlight(line, state, spans);
        letters.push_back(style_letters(line, spans));
    }
    return letters;
}

std::vector<syntax_state> states_from_scratch(syntax_highlighter& highlighter, const line_list& lines) {
    std::vector<syntax_state> states;
    syntax_state state = first_line_state;
    for (const std::string& line : lines.lines) {
        // Pushed before the line is run, so entry i is the state that line i + 1 starts in, and
        // the last line's end state is dropped.
        states.push_back(state);
        state = highlighter.end_state(line, state);
    }
    return states;
}

}  // namespace mivo::testing
