// What the file layer keeps from one operation to the next, and what its
// operations are given to work with. A load, a save, a print, a macro file or
// a recovery file needs the console (its messages and its memory budget), the
// line store (the buffers and the pool their lines live in) and the
// file_state; never the editor. The editor derives from file_state, so its
// members keep their names (ed.io_msg, ed.start_dir, ...), and holds the
// file_context it hands to every file operation (ed.files).
#pragma once

#include <cstdint>
#include <string>

#include "core/budget_block.h"
#include "core/messages.h"
#include "file/editorconfig.h"

namespace mivo {

struct console;
struct text_store;

// When a file is read on several threads (file/parallel_load.h).
struct split_reading {
    std::uint64_t from_bytes = 8u << 20;  // files at least this large are split
    std::uint64_t part_bytes = 4u << 20;  // the least a part holds
    int threads = 0;                      // 0: one a processor, at most eight
};

struct file_state {
    msg io_msg = msg::help_hint;  // how the last load or macro file ended
    std::string io_detail;        // shown after io_msg: where a kept copy is
    std::string start_dir;        // where the editor started; NEWFILE stands there
    split_reading file_split;
    // Kept back so that a save or a print can always be started
    // (save_reserve_lent, file/output.h).
    budget_block save_reserve;
    // Buffers not loaded from a file end their lines with LF rather than the
    // PC's CR LF (MIVO_NEWLINE).
    bool new_lines_lf = true;
    // What is read at most of something that is not a regular file (a
    // device, a pipe), which may never end.
    std::uint64_t stream_limit = std::uint64_t{64} << 20;
    // A load that has run this long shows its progress and stops at a key.
    std::int64_t load_patience_ms = 500;
    // Each buffer's settings from its file's .editorconfig.
    editorconfig_table editorconfig;
};

// Built once by its owner and passed by reference: the references stay
// valid for as long as the owner lives, a crash's signal handler included.
struct file_context {
    console& con;
    text_store& store;
    file_state& state;
};

}  // namespace mivo
