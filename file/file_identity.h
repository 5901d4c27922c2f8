// A file is one file however its path is spelled: `notes.txt`, `./notes.txt`,
// `sub/../notes.txt` and a symbolic link to it all name the file at its real
// path, and a hard link, which has a real path of its own, is the same file
// by its device and inode (which a journal's origin records).
//
//   /home/me/sub/../link.txt ──(.., links resolved)──► /home/me/notes.txt
//   /home/me/other-name.txt  ──(a hard link)─────────► the same device and inode
#pragma once

#include <string>

#include "file/file_stamp.h"

namespace mivo {

// The file's absolute path with every symbolic link and `.` or `..`
// resolved; for a name that does not exist (yet), its directory's real path
// and the last part; where not even the directory is there, the absolute
// path with `.` and `..` taken out by the letter.
std::string real_path(const std::string& path);

// Both stamps are of a file that was there, with the same device and inode.
bool same_inode(const file_stamp& a, const file_stamp& b);

}  // namespace mivo
