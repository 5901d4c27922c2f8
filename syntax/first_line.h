// What a file's first line says of its language, when its name says
// nothing:
//
//   #!/usr/bin/env python3.11        interpreter "python3.11": names
//                                    "python3.11", "python3", "python"
//   #!/bin/sh -e                     "sh"
//   # -*- mode: ruby; coding: x -*-  Emacs: "ruby"      (also -*- ruby -*-)
//   // vim: set ft=cpp :             Vim: "cpp"         (ft, filetype, syntax)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// The names a "#!" line's interpreter goes by, most particular first
// (`env` and its options passed over); none for any other line.
std::vector<std::string> interpreter_names(std::string_view line);
// The language an Emacs or Vim mode line names; empty when it names none.
std::string mode_line_language(std::string_view line);

}  // namespace mivo
