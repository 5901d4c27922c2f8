// The places that compilers, grep -n, make, interpreters and test tools
// print, read out of a line of their output:
//
//   bad.c:3:11: error: 'y' undeclared            gcc, clang, go; grep -n (no column)
//    --> src/main.rs:2:13                         rustc
//   make: *** [Makefile:2: all] Error 1           make
//   a.cpp(12,5): error C2065                      MSVC, tsc, C# (also a.cpp(12))
//     File "x.py", line 3, in <module>            Python
//   ... at s.pl line 2.                           Perl
//       at Object.<anonymous> (/tmp/a.js:2:3)     node, Java, valgrind (inside brackets)
//
// A place is a file name with a line (and a column where one is given), or
// a bare file name. How a line is read:
//
//   "x.c:10: see util.h for y.c:20"
//    └──────┘     └────┘     └────┘
//    named place  bare name  named place
//
//   - a named place is NAME:LINE[:COL], NAME(LINE[,COL]), File "NAME", line
//     LINE, or NAME line LINE after " at "; NAME is a run of characters that
//     file names are made of (no blank, colon, bracket or quote), not just
//     digits and dots, and not right after a colon (node:internal/x:5 and
//     http://host:80 name nothing); LINE and COL are numbers from 1 that no
//     letter, digit or slash follows;
//   - a bare name is such a run with a dot or a slash in it (a trailing dot
//     or comma is the sentence's, not the name's): whether a file of that
//     name exists is for the caller to find out.
//
// Names are resolved by resolve_place_name, a separate step: where they are
// relative to depends on the buffer, not on the line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/regex_matcher.h"

namespace mivo {

struct file_place {
    std::string name;
    std::int32_t line = 0;    // from 1; 0 for a bare name
    std::int32_t column = 0;  // from 1; 0 when none is given
    text_span span;           // the bytes of the line that name it

    bool names_line() const { return line > 0; }
    // The same file, line and column (where a line names it does not matter).
    bool same_place(const file_place& other) const {
        return name == other.name && line == other.line && column == other.column;
    }
};

// The place at or around byte `at` of `line`: the named place whose bytes
// hold `at` (or end right there), else the bare name there, else the line's
// first named place; nullopt when the line names nothing.
std::optional<file_place> file_place_at(std::string_view line, text_index at);

// The first named place of a line (bare names do not count): what going to
// the next place in a buffer looks for. gcc's notes repeat their error's
// place on the lines after it, so the next place to go to is the next line
// whose place is not the same_place as the one just gone to.
std::optional<file_place> named_place(std::string_view line);
bool holds_named_place(std::string_view line);

// What make says when it changes directory ("make[1]: Entering directory
// '/src/lib'" and "Leaving directory"): the directory entered above line
// `line_no` and not left since, or empty. `line_at` gives a line's content
// by number, from 1.
std::string make_directory_above(const std::function<std::string_view(std::int32_t)>& line_at,
                                 std::int32_t line_no);

struct place_directories {
    std::string buffer_file;      // the buffer's file, absolute; empty when it has none (standard input)
    std::string start_directory;  // where the editor started, absolute
    std::string make_directory;   // make_directory_above, or empty
};

// The file a place's name means: an absolute name as it is; a relative one
// in the directory make entered (itself taken as the name of a place when
// relative), else beside the buffer's file, else in the directory the editor
// started in. "./" at the start of a name is dropped.
std::string resolve_place_name(std::string_view name, const place_directories& directories);

}  // namespace mivo
