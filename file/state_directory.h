// The user's state directory, where journals of unsaved work live:
// $XDG_STATE_HOME/mivo, else ~/.local/state/mivo (each variable taken only
// when it is an absolute path).
//
// What is kept there is the user's text, so the directory must be the
// user's own: made 0700 where it is missing (its missing parents too), and
// refused when another user owns it or others may write in it. It is used
// through the descriptor that was checked, never again by its path, so
// that nobody can swap it afterwards.
#pragma once

#include <string>

#include "platform/environment.h"

namespace mivo {

// Where the state directory is; empty when neither variable gives a place.
std::string state_directory_path(env_lookup lookup);

// mkdir -p, 0700 for every directory it makes; true when `path` is a
// directory now.
bool make_private_directories(const std::string& path);

enum class state_directory_status {
    ready,
    no_place,        // neither variable is set to an absolute path
    not_made,        // it is missing and could not be made, or is not a directory
    not_owned,       // another user owns it
    open_to_others,  // its group or others may write in it
};

// Opens `path` as a state directory (made first when missing). The
// descriptor, or -1 with the reason in `status`.
int open_state_directory(const std::string& path, state_directory_status& status);
// The same for a directory inside an open state directory.
int open_state_subdirectory(int parent_fd, const std::string& name, state_directory_status& status);

}  // namespace mivo
