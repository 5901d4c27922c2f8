// What a buffer knows of its file on disk (file/stamp.h takes and compares
// stamps), so that a save can tell whether
// another program changed or removed it since the editor last read or wrote
// it. Taken by a load that found the file (or found it missing) and by every
// save; a buffer that never looked at the disk (opened empty under a name)
// knows nothing and asks nothing.
#pragma once

#include <cstdint>
#include <string>

namespace mivo {

struct file_stamp {
    enum class kind : std::uint8_t { unknown, absent, present };
    kind state = kind::unknown;
    std::string name;  // the name the stamp was taken under
    std::uint64_t device = 0, inode = 0, size = 0;
    // A change of permissions or links (the inode's ctime) is no change of the
    // text and asks nothing.
    std::int64_t mtime_ns = 0;
};

}  // namespace mivo
