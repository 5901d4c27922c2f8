// Reading a large file on several threads. The file is cut into parts that
// each begin right after a line feed, so that every part gives the lines a
// reading of the whole file gives there; each thread reads its part into a
// block of its own and cuts it into lines (file/text_reader.h), and the
// parts are taken in file order afterwards:
//
//   file     |line..\n|line..\n ... \n|line ... \n|line ...        |
//   parts    |<- part 0 ->|<- part 1 ->|<- part 2 ->|<- last part: to the end ->|
//   threads   caller       thread 1     thread 2     the first one free
//
// There are several parts a thread, each taken by the next thread free, so a
// thread held up by the system delays the load by one part at most.
// A Ctrl-Z in a part (code page 437 text) ends the data there: the parts
// after it are dropped. The budget is charged once for every line kept,
// exactly what reading on one thread charges. Where that reading would stop
// part-way (the budget runs out, a read fails, the file changes size under
// us), nothing is kept and the file is read on one thread instead, which
// stops at exactly the line where it must.
#pragma once

#include <cstdint>

#include "file/text_reader.h"

namespace mivo {

struct file_context;
class load_watch;

// How a reading on several threads went: not at all (the file is to be read
// on one thread instead: lines is then still empty and the budget as it
// was), to the end of the data, or stopped by a key short of it (the lines
// are the file's from its start on).
enum class split_end { not_split, whole, stopped };

// Reads the open file fd into `lines` (empty on entry) on several threads,
// when the file is as large as the file state's file_split asks; `notes`
// set unless not_split.
split_end read_split(const file_context& files, int fd, std::int32_t room_for, std::uint64_t cost_cap,
                     scanned_lines& lines, reading_notes& notes, load_watch& watch);

}  // namespace mivo
