// What the environment says of colouring, and where language definitions
// are looked for:
//
//   MIVO_SYNTAX=off            the plain screen (either case); anything else colours
//   XDG_DATA_HOME, HOME        the user's own definitions:
//                              $XDG_DATA_HOME/mivo/syntax, else ~/.local/share/mivo/syntax
//                              (and the library's own: .../libt3highlight)
#pragma once

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/program_location.h"

namespace mivo {

bool syntax_wanted(env_lookup lookup);

// The user's own directory of definitions; empty when neither variable is
// set (a relative XDG_DATA_HOME counts as unset, as the XDG rules say).
std::string user_syntax_directory(env_lookup lookup);

// The search path of language_catalog, the directories that exist only:
// the user's, the user's for the library, Mivo's own beside the program
// (`program_dir`: the build tree), in share/mivo beside its bin and where it
// is installed, then the library's.
std::vector<std::string> syntax_directories(env_lookup lookup,
                                            const std::string& program_dir = executable_directory());

// The library's own directory of definitions, as found when Mivo was built.
std::string library_syntax_directory();

}  // namespace mivo
