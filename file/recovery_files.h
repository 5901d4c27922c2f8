// Where the work of a modified buffer goes when the editor must end without
// asking (a hang-up, SIGTERM, a crash), and how a later load finds it again.
//
//   beside the file     NAME.save, NAME.save.1 ... NAME.save.99
//   when that directory cannot be written:
//                       $XDG_STATE_HOME/mivo, else ~/.local/state/mivo, else
//                       $TMPDIR (or /tmp): the whole path with each '/' as
//                       '%', then .save (.save.1 ...), as %home%me%notes.txt.save;
//                       a path too long for one name gives its last 183
//                       bytes after a hash of the whole path, so that two
//                       deep paths that end alike keep apart:
//                       0123456789abcdef-...%src%notes.txt.save
//
// An unnamed buffer (NEWFILE) stands in the start-up directory.
#pragma once

#include <string>
#include <vector>

#include "text/buffer.h"

namespace mivo {

// The absolute name the buffer's work stands for (an unnamed buffer's stands
// in the start-up directory).
std::string recovery_subject(const edit_buffer& buffer, const std::string& start_dir);
// The directory of the user's own that takes recovery files, made when
// missing; empty when none can be had.
std::string recovery_directory();
// The first name of the series `base`, `base.1` ... that no file has; empty
// when all are taken.
std::string free_recovery_name(const std::string& base);
// Every recovery file of `subject` that exists, beside it and in the user's
// directory.
std::vector<std::string> existing_recovery_files(const std::string& subject);
// The base names: beside the file, and in `directory`.
std::string recovery_base_beside(const std::string& subject);
std::string recovery_base_in(const std::string& directory, const std::string& subject);
// A recovery file of `subject` is younger than the file itself (or the file
// is gone): the user's lost work is there.
bool newer_recovery_exists(const std::string& subject);

}  // namespace mivo
