// One buffer's journal (file/journal.h tells the whole story): the change
// listener of the buffer, the records not yet written, and the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "file/journal_format.h"
#include "text/change_listener.h"

namespace mivo {

class journal_keeper;

// A journal an ended editor left, which a recovery goes on writing: its
// file, its whole records, and the lock its reader took.
struct adopted_journal {
    std::string name;          // in the state directory
    journal_origin origin;     // as its first records say
    std::uint64_t whole = 0;   // bytes of whole records; what follows is cut off
    int lock_fd = -1;          // open and locked; the journal closes it
};

class buffer_journal final : public change_listener {
public:
    buffer_journal(journal_keeper& keeper, edit_buffer& b, const std::string& subject,
                   std::optional<text_sum> base);
    // Goes on with a journal whose changes the buffer has just been given
    // again: it already holds them, and takes only what follows (after an
    // owner record of this editor). `subject`: the file the buffer stands
    // for now.
    buffer_journal(journal_keeper& keeper, edit_buffer& b, const std::string& subject,
                   adopted_journal adopted);
    ~buffer_journal();
    buffer_journal(const buffer_journal&) = delete;
    buffer_journal& operator=(const buffer_journal&) = delete;

    void changed(edit_buffer& b, const change_op& made) override;
    // The buffer's whole text, as the change that would put it into a new
    // buffer: a link of its lines before the one empty line, which goes.
    void took_text(edit_buffer& b);
    // The buffer took the name `name`, which stands for the file `subject`:
    // the journal's file takes that file's name at once.
    void renamed(const std::string& name, const std::string& subject);
    // The text is about to be saved: its checksum goes to the disk first.
    void before_save();

    // A wait for a key: writes what is pending, and when `buffer_alive` and
    // nothing happened since the last wait, does the slow work that is due.
    void idle(std::int64_t now, bool buffer_alive);
    int timeout_ms(std::int64_t now) const;
    // Everything out and on the disk; false when the disk would not take it.
    bool flush_and_sync(bool buffer_alive);
    // Removes the file (the work was saved or abandoned).
    void remove_file();

    edit_buffer* buffer() const { return buffer_; }
    const std::string& subject() const { return subject_; }
    const std::string& file_name() const { return file_name_; }
    bool holds_work() const { return work_; }
    // The text's checksum, where it is known and nothing changed since.
    const std::optional<text_sum>& known_sum() const { return known_sum_; }

private:
    void start();
    // The text's checksum is known (taken now, a part at a time: false when
    // there is more to take at the next wait).
    bool sum_ready();
    void put_text_sum(journal_record_type type);
    bool write_pending(std::int64_t now);
    void write_apart(const change_op& made, std::int64_t now);
    void break_off(std::int64_t now);
    bool make_file();
    // The journal's file moves to the first free name of its subject's series.
    void move_file();
    void sync(std::int64_t now);
    // The disk refused: try again in a while, and tell the user once.
    void fail(std::int64_t now);
    std::int64_t sync_due() const;

    journal_keeper& keeper_;
    edit_buffer* buffer_;
    journal_origin origin_;
    std::string subject_;  // the file the buffer stands for now
    bool unnamed_;         // a NEWFILE: its series is this editor's own
    std::optional<text_sum> known_sum_;   // the text's checksum while nothing changed since
    std::optional<text_summer> summing_;  // the checksum being taken
    std::string pending_;                 // whole records not yet written
    std::string file_name_;               // in the state directory; empty until made
    int fd_ = -1;
    int lock_fd_ = -1;  // an adopted journal's reader, which holds the lock
    std::uint64_t written_ = 0;  // bytes in the file
    bool started_ = false;       // owner and origin are in pending_ or written
    bool summed_ = false;        // a checksum of the text follows them
    bool work_ = false;          // changes since the text was last its file's
    bool fresh_ = true;          // something happened since the last wait
    bool unsynced_ = false;
    bool entry_synced_ = false;  // the directory's entry of the file is on the disk
    bool failing_ = false;
    bool broken_ = false;  // the disk refused it for good: no more records
    std::int64_t first_unsynced_ = 0, last_write_ = 0, retry_at_ = 0;
};

}  // namespace mivo
