// Getting back the work an earlier session lost (file/journal_recovery.h),
// when a buffer has just got its text from its file (start-up, F3, Alt-F3):
//
//   a journal of an ended session that holds work the file lacks
//       message 77 (78 when its editor ran on another machine), one key:
//       Y  its changes are made again over the loaded text, as one undo
//          step, the cursor where the last of them was, the buffer modified;
//          the journal goes on as the buffer's own (message 80). Where a
//          change does not fit the text, what came before it stays made and
//          the journal is kept aside (message 83 and where)
//       any other key: the journal is kept aside (message 81 and where)
//   a journal made from what the file held before it changed: kept aside,
//       nothing asked (message 82 and where)
//   a journal whose editor still runs: message 79 (not for NEWFILE, which
//       is no file another editor could overwrite)
//
// Then the buffer's own journal begins. With journals refused (the state
// directory is not the user's own), message 84 says that the work is not
// kept.
#pragma once

namespace mivo {

struct editor;

// For the current buffer, which has just got its text. True when an ended
// session's work was taken into it.
bool start_journal(editor& ed);

}  // namespace mivo
