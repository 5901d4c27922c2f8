// Taking a file's stamp and telling how the file changed since one was taken.
#pragma once

#include <string>

#include "file/file_stamp.h"

namespace mivo {

// The file as it is now under `name` (symbolic links followed).
file_stamp stamp_of(const std::string& name);

enum class disk_change { same, changed, removed, appeared };

// How the file under `name` differs from what `known` recorded for it.
disk_change compare_with_disk(const file_stamp& known, const std::string& name);

}  // namespace mivo
