/*
 * Compiles regular expressions with PCRE2, some to keep for matching and some just to measure.
 * without_look_ahead compiles an expression and then its rewritten form through facts_of, and
 * hands back the rewrite only when the figures agree. map_pattern owns its compiled code behind a
 * void pointer, so that the header needs no PCRE2, and found_in searches with it.
 */
#include "syntax/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>

namespace mivo {

void map_pattern::code_deleter::operator()(void* code) const { pcre2_code_free(static_cast<pcre2_code*>(code)); }

namespace {

struct facts {
    bool compiles = false;
    bool needs_a_character = false;
    std::uint32_t shortest = 0;
};

facts facts_of(const std::string& expression) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()), expression.size(), 0, &code, &offset, nullptr);
    if (!compiled) return {};
    facts f;
    f.compiles = true;
    std::uint32_t last_type = 0;
    // Nonzero when PCRE2 has recorded a last literal that a match must contain; that literal is
    // what its look-ahead searches for.
    pcre2_pattern_info(compiled, PCRE2_INFO_LASTCODETYPE, &last_type);
    pcre2_pattern_info(compiled, PCRE2_INFO_MINLENGTH, &f.shortest);
    f.needs_a_character = last_type != 0;
    pcre2_code_free(compiled);
    return f;
}

}  // namespace

std::string without_look_ahead(const std::string& expression) {
    const facts before = facts_of(expression);
    if (!before.compiles || !before.needs_a_character) return expression;
    // The group is non-capturing, so capture numbers and back references inside the expression
    // stay as they were, and its own alternatives stay together.
    std::string rewritten = "(?:" + expression + ")|(?!)[\\s\\S]{" + std::to_string(before.shortest) + "}";
    // An expression whose end swallows what follows ((?x) comments, \Q
    // without \E) shows itself here.
    const facts after = facts_of(rewritten);
    if (!after.compiles || after.needs_a_character || after.shortest != before.shortest) return expression;
    return rewritten;
}

map_pattern::map_pattern(const std::string& expression, std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()), expression.size(), 0,
                                         &code, &offset, nullptr);
    // On failure code_ stays null, so usable() is false and found_in finds nothing; `error` is
    // written on this path only.
    if (!compiled) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        error = "'" + expression + "' at " + std::to_string(offset) + ": " + reinterpret_cast<char*>(message);
        return;
    }
    code_.reset(compiled);
}

bool map_pattern::found_in(std::string_view subject) const {
    if (!code_) return false;
    auto* code = static_cast<pcre2_code*>(code_.get());
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!data) return false;
    const int found = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data,
                                  nullptr);
    pcre2_match_data_free(data);
    // PCRE2's negative results, no match and matching errors alike, count as not found.
    return found >= 0;
}

}  // namespace mivo
