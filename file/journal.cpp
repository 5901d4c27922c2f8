/*
 * Keeps at most one journal per buffer and steers it through the buffer's life. begin and adopt
 * add a journal under the real path of its subject, the buffer events find it again by the
 * buffer's address, and close detaches it from the buffer before drop destroys it. idle and
 * idle_timeout_ms work as a pair around the wait for a key: one does the work that is due, the
 * other says how long the next wait may last. While no state directory is open, begin and adopt
 * add nothing.
 */
#include "file/journal.h"

#include "file/file_record.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "file/buffer_journal.h"
#include "file/file_identity.h"
#include "file/journal_disk.h"
#include "file/recovery_files.h"
#include "text/buffer.h"

namespace mivo {

namespace {

constexpr std::size_t longest_shown_part = 40;

// The file's last part, with only the characters every file system and
// shell takes as they are.
std::string safe_last_part(const std::string& subject) {
    // Without a slash the whole subject is the part. "/home/me/my notes.txt" gives "my_notes.txt".
    const auto slash = subject.rfind('/');
    std::string part = subject.substr(slash == std::string::npos ? 0 : slash + 1);
    if (part.size() > longest_shown_part) part.resize(longest_shown_part);
    for (char& c : part) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        // This goes byte by byte, so a two-byte UTF-8 letter becomes two underscores. Subjects
        // that end up alike are told apart by the hash in journal_stem.
        if (!plain) c = '_';
    }
    // A leading dot would hide the file, so ".profile" becomes "_.profile"; a subject ending in a
    // slash has an empty part and becomes "_". The prefix comes after the cut, so the result can
    // be 41 characters long.
    if (part.empty() || part[0] == '.') part = "_" + part;
    return part;
}

// Compares addresses and never reads through b, so b may point at a buffer that has been freed.
bool listed(const edit_buffer* buffers, const edit_buffer* b) {
    for (; buffers; buffers = buffers->next())
        if (buffers == b) return true;
    return false;
}

}  // namespace

std::string journal_keeper::series_name(const std::string& subject, bool unnamed, int n) const {
    std::string name = journal_stem(subject);
    if (unnamed) {
        name += '.';
        name += safe_last_part(self_.host);
        name += '-';
        name += std::to_string(self_.pid);
        name += '-';
        name += std::to_string(self_.start);
    }
    // An n of 0 is the plain name; an n of 2 puts ".2" before the suffix.
    if (n > 0) {
        name += '.';
        name += std::to_string(n);
    }
    name += journal_disk::suffix;
    return name;
}

std::string journal_stem(const std::string& subject) {
    // Sixteen hex digits, padded with zeros to a fixed width, and the closing NUL.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(hash_bytes(subject, 0x6A6F75726E616C73ull)));
    return safe_last_part(subject) + "." + hash;
}

journal_keeper::journal_keeper(machine& pc, const std::string& start_dir)
    : pc_(pc), start_dir_(start_dir), self_(this_process()) {}

journal_keeper::~journal_keeper() {
    // The buffers are gone: what is pending goes out without a checksum of
    // their text.
    for (auto& journal : journals_) {
        if (journal->holds_work())
            journal->flush_and_sync(false);
        else
            journal->remove_file();
    }
    if (dir_fd_ >= 0) ::close(dir_fd_);
}

state_directory_status journal_keeper::use_directory(const std::string& path) {
    // The previous directory is given up before the new one is tried, even if the new one is then
    // refused.
    if (dir_fd_ >= 0) ::close(dir_fd_);
    state_directory_status status;
    dir_fd_ = open_state_directory(path, status);
    dir_path_ = dir_fd_ >= 0 ? path : std::string();
    refused_ = status != state_directory_status::ready;
    status_ = status;
    return status;
}

bool journal_keeper::owns(const std::string& journal_name) const {
    return std::any_of(journals_.begin(), journals_.end(),
                       [&](const auto& journal) { return journal->file_name() == journal_name; });
}

void journal_keeper::begin(edit_buffer& b, const std::string& subject,
                           std::optional<text_sum> base) {
    if (!keeping()) return;
    // Removes the buffer's earlier journal, if it has one: journal_of returns the first match, so
    // a second journal for the same buffer would go unseen.
    close(b);
    journals_.push_back(std::make_unique<buffer_journal>(*this, b, real_path(subject), base));
}

void journal_keeper::adopt(edit_buffer& b, const std::string& subject, adopted_journal adopted) {
    if (!keeping()) {
        // The descriptor came with the adopted journal, and no buffer_journal will be made to take
        // it over, so it would leak if it were not closed here.
        journal_disk::close(adopted.lock_fd);
        return;
    }
    close(b);
    journals_.push_back(
        std::make_unique<buffer_journal>(*this, b, real_path(subject), std::move(adopted)));
}

void journal_keeper::took_text(edit_buffer& b) {
    if (buffer_journal* journal = journal_of(b)) journal->took_text(b);
}

void journal_keeper::renamed(edit_buffer& b) {
    if (buffer_journal* journal = journal_of(b)) journal->renamed(file_of(b).name, real_path(subject_of(b)));
}

void journal_keeper::saving(edit_buffer& b) {
    if (buffer_journal* journal = journal_of(b)) journal->before_save();
}

void journal_keeper::saved(edit_buffer& b) {
    buffer_journal* journal = journal_of(b);
    if (!journal) return;
    // The checksum taken before the save is the new journal's text.
    const std::optional<text_sum> text = journal->known_sum();
    // This destroys the journal, which is why its checksum was copied out above; the pointer must
    // not be used from here on.
    close(b);
    begin(b, subject_of(b), text);
}

void journal_keeper::closed(edit_buffer& b) { close(b); }

void journal_keeper::abandoned(edit_buffer& b) { close(b); }

void journal_keeper::close(edit_buffer& b) {
    if (buffer_journal* journal = journal_of(b)) {
        // Detach first: drop destroys the journal, and the buffer would be left with a dangling
        // listener.
        remove_listener(b, journal);
        drop(journal, false);
    }
}

void journal_keeper::ending(editor_end, const edit_buffer*) {
    for (auto& journal : journals_) {
        remove_listener(*journal->buffer(), journal.get());
        if (journal->holds_work()) {
            // A journal the disk refused a change keeps what it has, which
            // is not the work.
            const bool whole = journal->flush_and_sync(true) && !journal->file_name().empty();
            // The subject is copied into the ending, since the journal itself is destroyed when
            // the list is cleared below.
            endings_.push_back({journal->buffer(), journal->subject(), whole});
        } else {
            journal->remove_file();
        }
    }
    journals_.clear();
}

std::vector<const edit_buffer*> whole_journals(const std::vector<journal_ending>& endings) {
    std::vector<const edit_buffer*> buffers;
    for (const journal_ending& ending : endings)
        if (ending.whole) buffers.push_back(ending.buffer);
    return buffers;
}

bool journal_keeper::idle(const edit_buffer* buffers) {
    const std::int64_t now = now_ms();
    for (std::size_t i = 0; i < journals_.size();) {
        // The list is searched before has_listener, which must not be given a freed buffer. A new
        // buffer at the same address passes the first test but fails the second, as this journal
        // does not listen to it.
        buffer_journal* journal = journals_[i].get();
        // A buffer freed without a word: its work, if any, is kept.
        if (!listed(buffers, journal->buffer()) || !has_listener(*journal->buffer(), journal)) {
            journal->flush_and_sync(false);
            // Erasing moves the next journal into slot i, so i is not advanced.
            drop(journal, journal->holds_work());
            continue;
        }
        journal->idle(now, true);
        ++i;
    }
    // Reading the flag clears it, so a failure is reported by one call and not repeated until
    // failed() is called again.
    return std::exchange(failure_, false);
}

int journal_keeper::idle_timeout_ms() const {
    const std::int64_t now = now_ms();
    int soonest = -1;
    for (const auto& journal : journals_) {
        const int due = journal->timeout_ms(now);
        // A negative due means nothing is waiting and must not win as the smallest: dues of -1,
        // 300 and 120 give 120.
        if (due >= 0 && (soonest < 0 || due < soonest)) soonest = due;
    }
    return soonest;
}

std::string journal_keeper::subject_of(const edit_buffer& b) const { return recovery_subject(b, start_dir_); }

buffer_journal* journal_keeper::journal_of(const edit_buffer& b) const {
    for (const auto& journal : journals_)
        if (journal->buffer() == &b) return journal.get();
    return nullptr;
}

void journal_keeper::drop(buffer_journal* journal, bool keep_file) {
    // The file goes while the journal is still alive, for the erase below destroys it.
    if (!keep_file) journal->remove_file();
    std::erase_if(journals_, [&](const auto& held) { return held.get() == journal; });
}

}  // namespace mivo
