// Where the running program's own file lies, so that the editor can find the
// files shipped beside it (the help file) whatever the current directory is.
#pragma once

#include <string>

namespace mivo {

// The directory holding the running executable, without a trailing slash;
// empty when the system does not say.
std::string executable_directory();

}  // namespace mivo
