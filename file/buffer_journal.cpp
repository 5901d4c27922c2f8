#include "file/buffer_journal.h"

#include "file/file_record.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <new>

#include "file/journal.h"
#include "file/journal_disk.h"
#include "file/stamp.h"
#include "text/buffer.h"
#include "text/change.h"

namespace mivo {

namespace {

constexpr std::size_t write_at_once = 64 * 1024;  // pending bytes that are written at once
constexpr std::size_t written_apart = 16 * 1024;  // a payload this large goes out as it is
constexpr std::size_t most_pending = 4 << 20;     // what a failing disk may leave waiting
constexpr std::int64_t longest_wait_ms = 500;     // for records during a long command
constexpr std::int64_t sync_after_ms = 1000, quiet_sync_ms = 300, retry_ms = 1000;
constexpr int names_tried = 100;
// A few milliseconds of summing: a key waits no longer than that.
constexpr std::int32_t lines_summed_at_once = 1 << 16;

}  // namespace

buffer_journal::buffer_journal(journal_keeper& keeper, edit_buffer& b, const std::string& subject,
                               std::optional<text_sum> base)
    : keeper_(keeper), buffer_(&b), subject_(subject), unnamed_(is_unnamed(b)),
      known_sum_(base) {
    origin_.subject = subject;
    origin_.name = file_of(b).name;
    origin_.stamp = file_of(b).disk.state != file_stamp::kind::unknown ? file_of(b).disk : stamp_of(subject);
    origin_.stamp.name = subject;
    add_listener(b, this);
}

buffer_journal::buffer_journal(journal_keeper& keeper, edit_buffer& b, const std::string& subject,
                               adopted_journal adopted)
    : keeper_(keeper), buffer_(&b), origin_(std::move(adopted.origin)), subject_(subject),
      unnamed_(is_unnamed(b)), lock_fd_(adopted.lock_fd) {
    add_listener(b, this);
    started_ = summed_ = work_ = entry_synced_ = true;
    fd_ = journal_disk::open_to_write(keeper_.files(), keeper_.directory(), adopted.name);
    // A torn last record goes: what follows is appended after the whole ones.
    if (fd_ < 0 || !journal_disk::cut(keeper_.files(), fd_, adopted.whole)) {
        journal_disk::close(fd_);
        fd_ = -1;
        broken_ = true;
        fail(keeper_.now_ms());
        return;
    }
    file_name_ = adopted.name;
    written_ = adopted.whole;
    put_owner(pending_, {keeper_.self(), static_cast<std::int64_t>(std::time(nullptr))});
    if (subject_ != origin_.subject) move_file();
}

buffer_journal::~buffer_journal() {
    journal_disk::close(fd_);
    journal_disk::close(lock_fd_);
}

void buffer_journal::changed(edit_buffer&, const change_op& made) {
    const std::int64_t now = keeper_.now_ms();
    work_ = true;
    fresh_ = true;
    try {
        // The head takes the checksum of the text before this change, where it is known.
        if (!started_ && !broken_) start();
        known_sum_.reset();
        summing_.reset();
        if (broken_) return;
        if (made.payload.size() > longest_record_body - 64) {
            break_off(now);  // a record the reader would refuse
        } else if (made.payload.size() >= written_apart && write_pending(now)) {
            write_apart(made, now);
        } else {
            put_change(pending_, made);
            const bool due =
                pending_.size() >= write_at_once || now - last_write_ >= longest_wait_ms;
            if (due && now >= retry_at_) write_pending(now);
        }
    } catch (const std::bad_alloc&) {
        break_off(now);  // the heap is exhausted: the record cannot be kept
    }
}

void buffer_journal::took_text(edit_buffer& b) {
    // As a load puts a file in a new buffer: after its empty line, which then goes.
    const std::int32_t lines = b.line_count();
    const std::string texts = line_texts(b.lines(), 0, lines);
    changed(b, {op_kind::link, 2, 0, lines, texts});
    changed(b, {op_kind::unlink, 1, 0, 1, {}});
}

// A large payload goes out as it stands, after its head, with nothing pending
// before it.
void buffer_journal::write_apart(const change_op& made, std::int64_t now) {
    const std::string head = change_head(made);
    if (!journal_disk::write_at(keeper_.files(), fd_, written_, head) ||
        !journal_disk::write_at(keeper_.files(), fd_, written_ + head.size(), made.payload)) {
        journal_disk::cut(keeper_.files(), fd_, written_);  // nothing of it stays
        break_off(now);
        return;
    }
    written_ += head.size() + made.payload.size();
    if (!unsynced_) first_unsynced_ = now;
    unsynced_ = true;
    last_write_ = now;
}

// The change just made cannot be kept, and without it none after it would fit
// the text: no more records. A checksum of the text as it is now, where it
// can still be written, stops a replay here and says that the rest is missing.
void buffer_journal::break_off(std::int64_t now) {
    try {
        known_sum_.reset();
        put_text_sum(journal_record_type::sum);
        write_pending(now);
    } catch (const std::bad_alloc&) {
        // Not even that: a replay gives back the changes before it, as a
        // journal cut there would.
    }
    broken_ = true;
    fail(now);
}

void buffer_journal::renamed(const std::string& name, const std::string& subject) {
    fresh_ = true;
    subject_ = subject;
    unnamed_ = name == unnamed_buffer;
    if (broken_) return;
    if (!started_) start();
    put_renamed(pending_, name, subject);
    move_file();
}

void buffer_journal::move_file() {
    if (file_name_.empty()) return;  // made under the new name when due
    for (int n = 0; n < names_tried; ++n) {
        const std::string name = keeper_.series_name(subject_, unnamed_, n);
        if (name == file_name_) return;
        if (journal_disk::rename_within(keeper_.files(), keeper_.directory(), file_name_, name)) {
            file_name_ = name;
            entry_synced_ = false;  // the new entry goes to the disk with the next sync
            if (!unsynced_) first_unsynced_ = keeper_.now_ms();
            unsynced_ = true;
            return;
        }
        if (errno != EEXIST) return;  // it keeps its name, and is found by its records
    }
}

// Without work there is nothing a killed save could leave to ask about, and
// the checksum is not taken now (the next journal takes it a part at a time).
void buffer_journal::before_save() {
    if (!work_ || broken_) return;
    if (!known_sum_) known_sum_ = sum_of_text(*buffer_);
    if (!started_) start();
    put_sum(pending_, journal_record_type::saving, *known_sum_);
    const std::int64_t now = keeper_.now_ms();
    if (write_pending(now)) sync(now);
}

void buffer_journal::idle(std::int64_t now, bool buffer_alive) {
    const bool quiet = !fresh_ && buffer_alive;
    fresh_ = false;
    if (broken_) return;
    if (quiet && !summed_ && sum_ready()) {
        if (!started_)
            start();
        else
            put_text_sum(journal_record_type::sum);
    }
    if (!pending_.empty() && now >= retry_at_) write_pending(now);
    if (quiet && unsynced_ && now >= sync_due()) sync(now);
}

bool buffer_journal::sum_ready() {
    if (known_sum_) return true;
    if (!summing_) summing_.emplace(*buffer_);
    if (!summing_->add_lines(lines_summed_at_once)) return false;
    known_sum_ = summing_->result();
    summing_.reset();
    return true;
}

void buffer_journal::fail(std::int64_t now) {
    retry_at_ = now + retry_ms;
    if (!failing_) keeper_.failed();
    failing_ = true;
}

int buffer_journal::timeout_ms(std::int64_t now) const {
    if (broken_) return -1;
    if (!started_ || !summed_) return 0;
    std::int64_t due = -1;
    if (!pending_.empty())
        due = retry_at_;
    else if (unsynced_)
        due = sync_due();
    if (due < 0) return -1;
    return static_cast<int>(std::clamp<std::int64_t>(due - now, 0, sync_after_ms));
}

bool buffer_journal::flush_and_sync(bool buffer_alive) {
    if (broken_) return false;
    if (!started_ && !work_) return true;
    if (!started_) start();
    if (!summed_ && buffer_alive) put_text_sum(journal_record_type::sum);
    const std::int64_t now = keeper_.now_ms();
    if (!pending_.empty() && !write_pending(now)) return false;
    if (unsynced_) sync(now);
    return !unsynced_;
}

void buffer_journal::remove_file() {
    if (!file_name_.empty()) journal_disk::remove(keeper_.files(), keeper_.directory(), file_name_);
    journal_disk::close(fd_);
    journal_disk::close(lock_fd_);
    fd_ = lock_fd_ = -1;
    file_name_.clear();
}

// The owner and the origin head every journal; the checksum of the text
// follows at once where it is known.
void buffer_journal::start() {
    put_owner(pending_, {keeper_.self(), static_cast<std::int64_t>(std::time(nullptr))});
    put_origin(pending_, origin_);
    started_ = true;
    if (known_sum_) {
        put_sum(pending_, journal_record_type::sum, *known_sum_);
        summed_ = true;
    }
}

void buffer_journal::put_text_sum(journal_record_type type) {
    if (!known_sum_) known_sum_ = sum_of_text(*buffer_);
    put_sum(pending_, type, *known_sum_);
    summed_ = true;
}

bool buffer_journal::write_pending(std::int64_t now) {
    if ((fd_ < 0 && !make_file()) || !journal_disk::write_at(keeper_.files(), fd_, written_, pending_)) {
        fail(now);
        if (pending_.size() > most_pending) {
            broken_ = true;
            pending_.clear();
        }
        return false;
    }
    written_ += pending_.size();
    pending_.clear();
    failing_ = false;
    if (!unsynced_) first_unsynced_ = now;
    unsynced_ = true;
    last_write_ = now;
    return true;
}

// The first free name of the series; the journal's first bytes are its magic.
bool buffer_journal::make_file() {
    for (int n = 0; n < names_tried; ++n) {
        const std::string name = keeper_.series_name(subject_, unnamed_, n);
        const int fd = journal_disk::create(keeper_.files(), keeper_.directory(), name);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        journal_disk::try_lock(fd);
        fd_ = fd;
        file_name_ = name;
        written_ = 0;
        std::string start;
        put_magic(start);
        pending_ = start + pending_;
        return true;
    }
    return false;
}

void buffer_journal::sync(std::int64_t now) {
    const bool entry_new = !entry_synced_;
    if (!journal_disk::sync(keeper_.files(), fd_) || (entry_new && !journal_disk::sync(keeper_.files(), keeper_.directory()))) {
        fail(now);
        return;
    }
    entry_synced_ = true;
    unsynced_ = false;
}

std::int64_t buffer_journal::sync_due() const {
    return std::max(retry_at_,
                    std::min(first_unsynced_ + sync_after_ms, last_write_ + quiet_sync_ms));
}

}  // namespace mivo
