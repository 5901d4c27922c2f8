// Getting back the work an earlier session lost (file/journal_recovery.h),
// as each buffer is opened with its first text (the opened event of
// file/buffer_events.h: start-up, standard input, F3, Alt-F3):
//
//   each journal of an ended session that holds work the file lacks, the
//   most recent first, until one is taken:
//       message 89 (90 when its editor ran on another machine), one key:
//       Y  its changes are made again over the loaded text, as one undo
//          step, the cursor where the last of them was, the buffer modified;
//          the journal goes on as the buffer's own (message 92, or 103 with
//          the bytes a cut at its end cost), so that a kill during the
//          replay leaves it whole. Where a change does not fit the text, what
//          came before it stays made, the whole journal is copied into kept/
//          and the one that goes on is cut there (message 95 and where)
//       any other key: the journal is kept aside (message 93 and where)
//   once one is taken, the other ended ones: kept aside (message 105)
//   a journal made from what the file held before it changed: kept aside,
//       nothing asked (message 94 and where; 102 and where the old text is
//       after a save in place that was killed)
//   a journal renamed to this file from another: left alone, message 104
//       and the file it was read from, whose opening offers it
//   a journal whose editor still runs: message 91 (106 when a journal was
//       also kept aside; not for NEWFILE, which no other editor overwrites)
//
// Then the buffer's own journal begins (text read from standard input as
// its first change). With journals refused, message 96 (107 without any
// state directory) says that the work is not kept.
#pragma once

#include <memory>

#include "file/buffer_events.h"

namespace mivo {

struct editor;

// What offers each opened buffer the work of ended sessions, and then
// begins its journal: the only place a journal begins.
std::unique_ptr<buffer_listener> offer_ended_work(editor& ed);

}  // namespace mivo
