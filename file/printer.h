// Printing: lines sent to the printer command as a save would write them.
#pragma once

#include "file/output.h"

namespace mivo {

struct file_context;
struct text_line;

// The same text to the printer: the standard input of `/bin/sh -c
// "$MIVO_PRINTER"` (lpr when unset). 18 when it cannot be started, 19 when
// writing fails or the command reports failure.
int print_lines(const file_context& files, text_line* first, text_line* last, line_ends ends);

}  // namespace mivo
