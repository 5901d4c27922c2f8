// Printing: lines sent to the printer command as a save would write them.
#pragma once

#include "file/output.h"

namespace mivo {

struct file_context;
struct edit_buffer;

// The same text to the printer: the standard input of `/bin/sh -c
// "$MIVO_PRINTER"` (lpr when unset). 18 when it cannot be started, 19 when
// writing fails or the command reports failure.
int print_lines(const file_context& files, const edit_buffer& b, std::int32_t first, std::int32_t last);

}  // namespace mivo
