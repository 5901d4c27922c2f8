// What else, besides the undo history, follows every change of a buffer's
// text as it is made (a journal of the work not yet saved). The primitives
// (text/change.h) tell a buffer's listener each change they carry out, in
// the order carried out, as the operation that makes it again:
//
//   chars   line no: `count` bytes at index `at` gave way to the payload
//   split   line no became two at index `at`, the first ending as `count`
//           (a line_end) says
//   join    line no took the next line in place of its end
//   end     line no's end became the line_end `count`
//   link    the payload's lines went in before line no (payload as in
//           text/change_log.h: each line's length, end and bytes)
//   unlink  `count` lines from line no on left the buffer
//
// Carried out in order on the text as it was before the first, the
// operations give the text as it is now. The payload lives only for the call.
#pragma once

#include "text/change_log.h"

namespace mivo {

struct edit_buffer;

class change_listener {
public:
    virtual void changed(edit_buffer& b, const change_op& made) = 0;
    // The buffer is about to be destroyed: the listener is off it from now on.
    virtual void buffer_gone(edit_buffer&) {}

protected:
    ~change_listener() = default;
};

}  // namespace mivo
