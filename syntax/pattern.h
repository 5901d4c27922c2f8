// A regular expression of a language map (lang.map's file-regex, name-regex
// and first-line-regex), compiled once through PCRE2, the engine the library
// runs the same expressions on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mivo {

class map_pattern {
public:
    // An expression that does not compile gives a pattern that matches
    // nothing, and `error` says why.
    map_pattern(const std::string& expression, std::string& error);
    map_pattern() = default;
    // Whether it matches anywhere in `subject`.
    bool found_in(std::string_view subject) const;
    bool usable() const { return code_ != nullptr; }

private:
    struct code_deleter {
        void operator()(void* code) const;
    };
    std::unique_ptr<void, code_deleter> code_;
};

}  // namespace mivo
