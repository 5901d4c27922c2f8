#include "syntax/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace mivo {

void map_pattern::code_deleter::operator()(void* code) const { pcre2_code_free(static_cast<pcre2_code*>(code)); }

map_pattern::map_pattern(const std::string& expression, std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()), expression.size(), 0,
                                         &code, &offset, nullptr);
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
    return found >= 0;
}

}  // namespace mivo
