// What opening a file finds of the journals earlier sessions left for it
// (file/journal.h), and how their work is made again over the loaded text.
//
// A journal of the file is
//   in use          its editor still runs: it holds the journal's lock, or
//                   its process on this machine is alive
//   recoverable     its editor ended, it holds changes, and the file is still
//                   the text its changes apply to (the checksum of the text it
//                   began with, or where it has none, the file's size, time
//                   and inode)
//   from elsewhere  the same, but its editor ran on another machine, which
//                   nothing here can ask whether it still runs
//   out of date     the file changed since: its changes would patch another text
//   renamed here    its buffer was renamed to this file, but its changes
//                   apply to the text of the file it was read from
//   nothing new     its editor ended without a change, or right after saving
//                   just what the file holds: removed without a word, as are
//                   the remains of a journal whose first records never
//                   reached the disk
//
// A journal is the file's when it was begun for it (by its real path, or by
// its device and inode: a hard link, or a journal of an earlier editor that
// named the file otherwise), or when its buffer was last renamed to it.
//
// Nothing else is ever removed: a journal that is not recovered is moved into
// the state directory's kept/ folder, where it asks nothing more.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file/journal_format.h"

namespace mivo {

struct edit_buffer;
struct text_store;
class journal_keeper;

class found_journal {
public:
    enum class kind { in_use, recoverable, from_elsewhere, out_of_date, renamed_here };

    found_journal(kind what, std::string name, int fd, std::unique_ptr<std::string> bytes);
    ~found_journal();
    found_journal(found_journal&& other) noexcept;
    found_journal& operator=(found_journal&& other) noexcept;
    found_journal(const found_journal&) = delete;

    // Its descriptor, with the lock, for the editor that goes on writing it.
    int take_lock();
    const std::string& bytes() const { return *bytes_; }

    kind what;
    std::string name;      // in the state directory
    read_journal journal;  // its records point into the bytes held here

private:
    int fd_;  // open (and locked, where it was free) while this lives
    std::unique_ptr<std::string> bytes_;
};

// Whether the editor that writes the journal open at `fd` still runs, as
// `self` can tell. Takes the journal's lock where it is free.
process_state owner_state(int fd, const read_journal& journal, const process_identity& self);

// The journals of `subject` (a real path) other than this editor's own, the
// most recent first. `b` is the buffer that has just loaded the file.
std::vector<found_journal> survey_journals(journal_keeper& keeper, const std::string& subject,
                                           const edit_buffer& b);

// Moves the journal into kept/; the path it is found at now, or empty when
// it could not be moved (it then stays where it was).
std::string keep_aside(journal_keeper& keeper, const found_journal& found);
// A copy of the journal's bytes into kept/: its path there, or empty.
std::string keep_copy(journal_keeper& keeper, const found_journal& found);
// The file the journal's buffer stood for last: its last rename's, else its origin's.
std::string_view last_subject(const read_journal& journal);
void remove_journal(journal_keeper& keeper, const found_journal& found);

struct replay_outcome {
    std::size_t applied = 0;  // changes made
    bool whole = true;        // every record fitted the text
    std::size_t stopped_at = 0;  // the record that did not fit, when not whole
    bool no_memory = false;   // it stopped for want of memory
    // Where the last change made left off: its line and index.
    std::int32_t end_no = 1;
    int end_index = 0;
};

// Makes the journal's changes again, through the text primitives, over the
// buffer's text, checking each before it is made: a change that does not fit
// the text (or a checksum that differs from it) stops the replay there.
replay_outcome replay_journal(text_store& store, edit_buffer& b, const read_journal& journal);

}  // namespace mivo
