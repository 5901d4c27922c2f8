// Reading a large file on several threads. The file is cut into parts that
// each begin right after a line feed, so that every part gives the pieces a
// reading of the whole file gives there; each thread turns its part into a
// chain of lines in a line pool of its own, and the chains and pools are
// joined in file order afterwards:
//
//   file     |line..\n|line..\n ... \n|line ... \n|line ...        |
//   parts    |<- part 0 ->|<- part 1 ->|<- part 2 ->|<- last part: to the end ->|
//   threads   caller       thread 1     thread 2     the first one free
//
// There are several parts a thread, each taken by the next thread free, so a
// thread held up by the system delays the load by one part at most.
// A Ctrl-Z in a part ends the data there: the parts after it are dropped.
// The budget is charged once for every line kept, exactly what reading line
// by line charges. Where that reading would stop part-way (the budget or the
// heap runs out, a read fails, the file changes size under us), nothing is
// kept and the file is read line by line instead, which stops at exactly the
// line where it must.
#pragma once

#include <cstdint>

#include "file/piece_reader.h"

namespace mivo {

struct file_context;
struct line_chain;
class load_watch;

// Reads the open file fd into c (empty on entry) on several threads, when
// the file is as large as the file state's file_split asks, checking its
// UTF-8 when the console's text is UTF-8. True when it did, with `notes` set;
// false when the file is read line by line instead (c is then still empty and
// the budget as it was).
bool read_split(const file_context& files, int fd, std::int32_t room_for, line_chain& c,
                reading_notes& notes, load_watch& watch);

}  // namespace mivo
