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

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/buffer.h"

namespace mivo {

// The absolute name the buffer's work stands for (an unnamed buffer's stands
// in the start-up directory).
std::string recovery_subject(const edit_buffer& buffer, const std::string& start_dir);
// The directory of the user's own that takes recovery files, made when
// missing; empty when none can be had.
std::string recovery_directory();
// The directories recovery_directory() tries, in order, whether they exist
// or not.
std::vector<std::string> recovery_directories();
// The first name of the series `base`, `base.1` ... that no file has; empty
// when all are taken.
std::string free_recovery_name(const std::string& base);
// Every recovery file of `subject` that exists, beside it and in the user's
// directory.
std::vector<std::string> existing_recovery_files(const std::string& subject);
// The base names: beside the file, and in `directory`.
std::string recovery_base_beside(const std::string& subject);
std::string recovery_base_in(const std::string& directory, const std::string& subject);
// The hash before the end of a path too long for one name (no allocation:
// the crash rescue names its files with it too).
std::uint64_t flat_name_hash(std::string_view subject);

// A save in place keeps the file's old text until the new text is whole and
// on the disk, in the user's recovery directory: %home%me%notes.txt.before-save
// (.before-save.1 ...). The base name there:
std::string kept_copy_base(const std::string& directory, const std::string& subject);
// A copy being made has this after its name until it is whole.
inline constexpr const char* partial_copy_suffix = ".partial";
// Such a copy of `subject` left behind by a save that did not end (killed,
// or the old text could not be put back): its name, or empty.
std::string kept_copy_of(const std::string& subject);
// The temporary files a save by rename (file/save.cpp) left beside
// `subject` when it was killed before the rename: .NAME.mivo-XXXXXX.
std::vector<std::string> unfinished_saves_of(const std::string& subject);
// The permission bits of a recovery file of `subject`: 0600 at most, and
// none that the file itself does not have (0600 when it does not exist).
mode_t recovery_file_mode(const std::string& subject);
// A recovery file of `subject` is younger than the file itself (or the file
// is gone): the user's lost work is there.
bool newer_recovery_exists(const std::string& subject);

}  // namespace mivo
