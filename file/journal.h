// The journal of a buffer's unsaved work: while its text differs from what
// its file holds, every change the text primitives make is appended to a
// file in the user's state directory (file/state_directory.h), so that an
// editor killed at any moment (kill -9, the out-of-memory killer, a power
// cut) loses at most the last second of typing. The format is in
// file/journal_format.h; what a later session does with a journal, in
// file/journal_recovery.h.
//
// When bytes go where:
//
//   a change ──► pending records (memory) ──write──► the OS ──sync──► the disk
//                     at the next wait for a key        at most a second later,
//                     (within half a second during      or once no key came for
//                     a long command)                   300 ms
//
// A run of typed-ahead keys costs no system call per key: nothing is written
// until the editor waits. The slow work (a new journal's checksum of the
// text, a sync) waits until the screen has been drawn: it is done at the
// second wait in a row in which nothing happened, and the checksum of a
// large text a few milliseconds at a time, so that a key never waits long.
//
// A journal begins when its buffer is opened with its first text (loaded,
// read from standard input, or empty under a name: commands/recovery.h
// begins it once ended sessions' work has been offered); the file is made
// at the first quiet wait, with a checksum of the text, and tells other
// editors that this file is being edited. The keeper follows the buffers'
// lives (file/buffer_events.h): a journal is removed when its buffer is
// saved (a new one begins at once), closed, or its edits abandoned; when
// the editor ends otherwise, a journal that holds work is kept and the
// others are removed.
//
// Names: the file's last part (made safe), then a hash of its real path
// (file/file_identity.h), then .mj (.1.mj, .2.mj ... for other editors of
// the same file): notes.txt.3f9a0c1d2e4b5a69.mj, whatever the length of the
// path. A NEWFILE's journal is its editor's own, named for it (host,
// process, start) after the stem:
// NEWFILE.5a0c1d2e4b3f9a69.myhost-4711-98765.mj. A renamed buffer's journal
// takes its new file's name at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/buffer_events.h"
#include "file/checksum.h"
#include "file/state_directory.h"
#include "platform/machine.h"
#include "platform/process_identity.h"
#include "file/file_stamp.h"

namespace mivo {

struct edit_buffer;
class buffer_journal;
struct adopted_journal;

// The part of a journal's name that every journal of `subject` (a real
// path) shares.
std::string journal_stem(const std::string& subject);

// What a journal that held work became when its editor ended.
struct journal_ending {
    const edit_buffer* buffer = nullptr;
    std::string subject;  // the file it stands for
    // The journal on the disk holds all of the work; otherwise a change
    // could not be written (the disk was full, a file-size limit).
    bool whole = false;
};

// The buffers whose journals hold all of their work.
std::vector<const edit_buffer*> whole_journals(const std::vector<journal_ending>& endings);

class journal_keeper final : public buffer_listener {
public:
    // `start_dir`: where NEWFILE stands (file/recovery_files.h), outliving the keeper.
    journal_keeper(machine& pc, const std::string& start_dir);
    ~journal_keeper();
    journal_keeper(const journal_keeper&) = delete;
    journal_keeper& operator=(const journal_keeper&) = delete;

    // Journals go into the state directory at `path` from now on. Until then,
    // or when it is refused, no buffer has a journal.
    state_directory_status use_directory(const std::string& path);
    bool keeping() const { return dir_fd_ >= 0; }
    // A directory was asked for and refused: the user should hear of it.
    bool refused() const { return refused_; }
    state_directory_status status() const { return status_; }
    int directory() const { return dir_fd_; }
    const std::string& directory_path() const { return dir_path_; }
    const process_identity& self() const { return self_; }
    // The n-th name of the series of journals of `subject` (a real path);
    // `unnamed`: a NEWFILE's, whose series is this editor's own.
    std::string series_name(const std::string& subject, bool unnamed, int n) const;
    // The name is one of this editor's own journals.
    bool owns(const std::string& journal_name) const;

    // The buffer has just got its text from `subject` (its file's absolute
    // name, any spelling; b.disk is the file as read); its journal begins.
    // `base` is the text's checksum when the caller has it.
    void begin(edit_buffer& b, const std::string& subject, std::optional<text_sum> base = {});
    // The buffer has just been given again the changes of an ended editor's
    // journal, which goes on as its own (file/buffer_journal.h).
    void adopt(edit_buffer& b, const std::string& subject, adopted_journal adopted);
    // The buffer's text came from elsewhere (standard input) and is nowhere
    // else: its journal, begun from a new buffer's text, takes that text as
    // its first change.
    void took_text(edit_buffer& b);
    // The buffer's life (file/buffer_events.h): a rename moves its journal
    // to the new file's name at once; a save is first said in the journal,
    // on the disk, so that a session killed right after it leaves nothing to
    // ask about, and then begins a new journal of the text saved; closing
    // or abandoning removes it; the editor's end keeps every journal that
    // holds work, written out and synced, and removes the rest.
    void renamed(edit_buffer& b) override;
    void saving(edit_buffer& b) override;
    void saved(edit_buffer& b) override;
    void closed(edit_buffer& b) override;
    void abandoned(edit_buffer& b) override;
    void ending(editor_end how, const edit_buffer* buffers) override;
    // What became of each buffer's work when the editor ended.
    const std::vector<journal_ending>& endings() const { return endings_; }

    // Called each time the editor waits for a key and none is waiting
    // (`buffers`: the editor's buffer list). True when a journal could not be
    // written: the work is not kept, and the user should be told.
    bool idle(const edit_buffer* buffers);
    // How long that wait may sleep before idle() has work again (negative:
    // nothing is due).
    int idle_timeout_ms() const;

    // ---- for buffer_journal ----
    std::int64_t now_ms() const { return pc_.monotonic_ms(); }
    file_io& files() const { return pc_.files(); }
    void failed() { failure_ = true; }

private:
    buffer_journal* journal_of(const edit_buffer& b) const;
    std::string subject_of(const edit_buffer& b) const;
    void close(edit_buffer& b);
    void drop(buffer_journal* journal, bool keep_file);

    machine& pc_;
    const std::string& start_dir_;
    process_identity self_;
    int dir_fd_ = -1;
    std::string dir_path_;
    bool refused_ = false;
    state_directory_status status_ = state_directory_status::no_place;
    bool failure_ = false;
    std::vector<std::unique_ptr<buffer_journal>> journals_;
    std::vector<journal_ending> endings_;
};

}  // namespace mivo
