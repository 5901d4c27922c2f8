// What else, besides the undo history, follows every change of a buffer's
// text as it is made (a journal of the work not yet saved). The primitives
// (text/change.h) tell a buffer's listener each change they carry out, in
// the order carried out, as the operation that makes it again:
//
//   chars   line no: `count` characters at index `at` gave way to the payload
//   split   line no became two at index `at`
//   join    line no took the next line in place of its newline
//   link    the payload's lines went in before line no (payload as in
//           text/change_log.h: each line's text after its length in two bytes)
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

protected:
    ~change_listener() = default;
};

}  // namespace mivo
