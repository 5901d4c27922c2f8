// The languages Mivo knows, and the choice of one for a file. Each
// directory of the search path may hold a language map (lang.map, in the
// library's format) and definition files (NAME.lang, and the files they
// include); a name is looked up along the path, first found first:
//
//   ~/.local/share/mivo/syntax/         the user's own (syntax_directories)
//   ~/.local/share/libt3highlight/      the user's own for the library
//   <mivo's data>/syntax/               what Mivo adds (Go, Rust, YAML, ...)
//   /usr/share/libt3highlight2/         the library's own
//
// So a map's entries come before those of the maps after it, and a
// definition file of the same name as one further on takes its place.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/highlighter.h"
#include "syntax/pattern.h"

namespace mivo {

struct language_entry {
    std::string name;       // as shown: "C++", "Go"
    std::string lang_file;  // "cxx.lang", looked up along the path
    map_pattern name_pattern, file_pattern, first_line_pattern;
};

// The language chosen for a file; no language when nothing fits, or when
// its definition could not be loaded (then `problem` says why).
struct language_choice {
    std::shared_ptr<const syntax_language> language;
    std::string name;
    std::string problem;
};

class language_catalog {
public:
    // Reads the map of each directory that has one; one that cannot be read
    // is passed over, and problems() names it.
    explicit language_catalog(std::vector<std::string> dirs);

    // By the file's path ("src/main.go", "/etc/passwd", "CMakeLists.txt").
    const language_entry* by_file_name(std::string_view path) const;
    // By a mode line, a map's first-line-regex, or a #! line's interpreter.
    const language_entry* by_first_line(std::string_view line) const;
    // By a name as a mode line gives it ("c++", "python", "go").
    const language_entry* by_name(std::string_view name) const;

    // The language for a file: by its name, failing that by its first line.
    language_choice choose(std::string_view path, std::string_view first_line, bool utf8);
    // The entry's definitions, loaded once for each character set.
    std::shared_ptr<const syntax_language> load(const language_entry& entry, bool utf8, std::string& problem);

    const std::vector<std::string>& dirs() const { return dirs_; }
    const std::vector<language_entry>& entries() const { return entries_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // The first file of that name along the path; empty when there is none.
    std::string find_file(const std::string& name) const;

private:
    void read_map(const std::string& dir);

    struct loaded {
        std::shared_ptr<const syntax_language> language;
        std::string problem;
    };
    std::vector<std::string> dirs_;
    std::vector<language_entry> entries_;
    std::vector<std::string> problems_;
    std::map<std::pair<std::string, bool>, loaded> loaded_;
};

}  // namespace mivo
