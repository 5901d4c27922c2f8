/*
 * Finds the journals that belong to a file just loaded and decides what each is worth.
 * survey_journals opens the candidates, judge gives each a verdict, and those with nothing to
 * offer are removed or passed over. The others become found_journal objects, which own the
 * descriptor, any lock taken through it, and the bytes that the parsed records point into. The
 * caller then passes such an object to keep_aside, keep_copy or remove_journal, which work by its
 * name in the state directory.
 */
#include "file/journal_recovery.h"

#include "file/file_record.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "file/journal.h"
#include "file/file_identity.h"
#include "file/journal_disk.h"
#include "file/stamp.h"
#include "text/buffer.h"

namespace mivo {

namespace {

// A journal whose owner and origin never reached the disk is no live
// editor's once it is this old: a live editor writes them at once.
constexpr std::int64_t remains_age_s = 60;
const std::string kept_folder = "kept";
// Enough for a journal's owner and origin (two paths) and more.
constexpr std::size_t head_bytes = 64 * 1024;

// The checksum of the text that the journal's first change applies to,
// where the journal has one.
std::optional<text_sum> base_sum(const read_journal& journal) {
    for (const journal_record& record : journal.records) {
        // A sum after the first change describes a later text, so it can't serve as the base; the
        // caller then compares file stamps.
        if (record.type == journal_record_type::change) return std::nullopt;
        if (record.type == journal_record_type::sum || record.type == journal_record_type::saving)
            return record.text;
    }
    return std::nullopt;
}

// The journal's last word is that it was saving the text the file holds.
bool saved_as_loaded(const read_journal& journal, const text_sum& loaded) {
    // Going backwards, whichever of change and saving comes first decides. Change, saving, name
    // compares the saving's sum; saving, change means there is work after the save.
    for (auto record = journal.records.rbegin(); record != journal.records.rend(); ++record) {
        if (record->type == journal_record_type::change) return false;
        if (record->type == journal_record_type::saving) return record->text == loaded;
    }
    return false;
}

bool same_file(const file_stamp& was, const file_stamp& is) {
    return was.state == is.state && was.device == is.device && was.inode == is.inode &&
           was.size == is.size && was.mtime_ns == is.mtime_ns;
}

// The loaded text's checksum, taken once and only where a journal needs it
// (in the form the journal's sums take).
class loaded_text {
public:
    // Keeps a reference and remembers sums, so the buffer must outlive this and keep its text
    // meanwhile.
    explicit loaded_text(const edit_buffer& b) : b_(b) {}
    const text_sum& sum(bool first_form) {
        // The two forms sum the same text differently, so each has its own remembered value.
        std::optional<text_sum>& known = first_form ? first_form_sum_ : sum_;
        if (!known) known = sum_of_text(b_, first_form);
        return *known;
    }

private:
    const edit_buffer& b_;
    std::optional<text_sum> sum_, first_form_sum_;
};

// skip and remove stay inside the survey; the others are turned into a found_journal::kind.
enum class verdict { skip, remove, in_use, recoverable, from_elsewhere, out_of_date, renamed_here };

// The order of the tests matters: first whether the journal is this file's, then whether its
// editor runs, and only then what it holds. Past the owner test, fd may hold the journal's lock,
// which goes on to the found_journal.
verdict judge(journal_keeper& keeper, int fd, const read_journal& journal,
              const std::string& subject, const file_stamp& now, loaded_text& loaded) {
    // A young journal without an origin may be one that a live editor is just starting. At an age
    // of 60 seconds it is still skipped, at 61 removed.
    if (!journal.origin)
        return journal_disk::age_seconds(fd) > remains_age_s ? verdict::remove : verdict::skip;
    const bool from_here =
        journal.origin->subject == subject || same_inode(journal.origin->stamp, now);
    const bool renamed_here = !from_here && last_subject(journal) == subject;
    if (!from_here && !renamed_here) return verdict::skip;  // a name's hash shared by chance
    // Must come before the test for no changes, or the journal of a running editor that has not
    // changed anything yet would be removed.
    const process_state state = owner_state(fd, journal, keeper.self());
    if (state == process_state::running) return verdict::in_use;
    // With no changes the first half settles it and the text is not summed.
    if (journal.changes == 0 || saved_as_loaded(journal, loaded.sum(journal.first_form))) return verdict::remove;
    const std::optional<text_sum> base = base_sum(journal);
    const bool fits =
        base ? *base == loaded.sum(journal.first_form) : same_file(journal.origin->stamp, stamp_of(subject));
    // A buffer read from a.txt and renamed to b.txt gets renamed_here when b.txt is opened and its
    // text is not the one the changes began with.
    if (!fits) return renamed_here ? verdict::renamed_here : verdict::out_of_date;
    return state == process_state::unknown ? verdict::from_elsewhere : verdict::recoverable;
}

// A journal whose name is not of the file's series may still be the file's:
// its head tells.
bool begun_for(int fd, const file_stamp& now) {
    std::string head;
    // Without a present file there is no inode to compare, so only the journal's name can tie it
    // to the file.
    if (now.state != file_stamp::kind::present || !journal_disk::read_head(fd, head, head_bytes))
        return false;
    // The head may end in the middle of a record; reading stops there and keeps the origin if it
    // was whole. The origin has its own strings, but the records point into this local.
    const read_journal journal = read_journal_bytes(head);
    return journal.origin && same_inode(journal.origin->stamp, now);
}

// The default stands for recoverable; the survey deals with skip and remove before it calls this.
found_journal::kind kind_of(verdict v) {
    switch (v) {
    case verdict::in_use: return found_journal::kind::in_use;
    case verdict::from_elsewhere: return found_journal::kind::from_elsewhere;
    case verdict::out_of_date: return found_journal::kind::out_of_date;
    case verdict::renamed_here: return found_journal::kind::renamed_here;
    default: return found_journal::kind::recoverable;
    }
}

}  // namespace

// A lock held elsewhere means running, whatever the recorded process says. When the lock is free
// it stays taken on fd after the return. The journal must have an owner.
process_state owner_state(int fd, const read_journal& journal, const process_identity& self) {
    if (!journal_disk::try_lock(fd)) return process_state::running;
    const process_identity& owner = journal.owner->process;
    // This very editor left it (a buffer that went without a word).
    if (owner == self) return process_state::ended;
    return state_of(owner, self);
}

// The journal is parsed from *bytes before bytes_ takes the pointer over, since members are set in
// the order they are declared: journal, fd_, bytes_. The string lives on the heap, so moving the
// object moves only the pointer and the records' views stay good.
found_journal::found_journal(kind what_, std::string name_, int fd,
                             std::unique_ptr<std::string> bytes)
    : what(what_),
      name(std::move(name_)),
      journal(read_journal_bytes(*bytes)),
      fd_(fd),
      bytes_(std::move(bytes)) {}

found_journal::~found_journal() { journal_disk::close(fd_); }

// The other is left with -1, so that one object alone closes the descriptor.
found_journal::found_journal(found_journal&& other) noexcept
    : what(other.what),
      name(std::move(other.name)),
      journal(std::move(other.journal)),
      fd_(std::exchange(other.fd_, -1)),
      bytes_(std::move(other.bytes_)) {}

found_journal& found_journal::operator=(found_journal&& other) noexcept {
    // Without this test, assigning an object to itself would close the descriptor it goes on
    // holding.
    if (this != &other) {
        journal_disk::close(fd_);
        what = other.what;
        name = std::move(other.name);
        journal = std::move(other.journal);
        fd_ = std::exchange(other.fd_, -1);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

std::vector<found_journal> survey_journals(journal_keeper& keeper, const std::string& subject,
                                           const edit_buffer& b) {
    std::vector<found_journal> found;
    if (!keeper.keeping()) return found;
    const std::string stem = journal_stem(subject);
    // Prefers the stamp stored with the buffer to asking for a new one by name.
    const file_stamp now =
        file_of(b).disk.state == file_stamp::kind::present ? file_of(b).disk : stamp_of(subject);
    loaded_text loaded(b);
    for (const std::string& name : journal_disk::names(keeper.directory())) {
        if (keeper.owns(name)) continue;
        const int fd = journal_disk::open_existing(keeper.directory(), name);
        auto bytes = std::make_unique<std::string>();
        // The order saves reading: the head is read only for names outside the file's series, and
        // the whole journal only once it is a candidate.
        if (fd < 0 || (!name.starts_with(stem) && !begun_for(fd, now)) ||
            !journal_disk::read_all(fd, *bytes)) {
            journal_disk::close(fd);
            continue;
        }
        const verdict v = judge(keeper, fd, read_journal_bytes(*bytes), subject, now, loaded);
        // Removed while fd is still open, so a lock that judge took is still held at that moment.
        if (v == verdict::remove) journal_disk::remove(keeper.files(), keeper.directory(), name);
        if (v == verdict::remove || v == verdict::skip) {
            journal_disk::close(fd);
            continue;
        }
        // fd and the bytes now belong to the entry, so this path must not close fd.
        found.emplace_back(kind_of(v), name, fd, std::move(bytes));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const found_journal& x, const found_journal& y) {
                         // Every entry here had an origin, and so has an owner to read.
                         return x.journal.owner->since > y.journal.owner->since;
                     });
    return found;
}

// The last rename wins: origin a, renamed b, renamed c gives c. The view points into the journal's
// bytes or its origin, so it must not outlive them.
std::string_view last_subject(const read_journal& journal) {
    for (auto record = journal.records.rbegin(); record != journal.records.rend(); ++record)
        if (record->type == journal_record_type::renamed) return record->path;
    return journal.origin ? std::string_view(journal.origin->subject) : std::string_view();
}

// The caller now has to close the descriptor; a second call gives -1.
int found_journal::take_lock() { return std::exchange(fd_, -1); }

std::string keep_aside(journal_keeper& keeper, const found_journal& found) {
    state_directory_status status;
    const int kept = open_state_subdirectory(keeper.directory(), kept_folder, status);
    if (kept < 0) return {};
    // The path returned is built from the name that the move reports, not from found.name.
    const std::string name = journal_disk::move(keeper.files(), keeper.directory(), found.name, kept);
    journal_disk::close(kept);
    return name.empty() ? name : keeper.directory_path() + "/" + kept_folder + "/" + name;
}

std::string keep_copy(journal_keeper& keeper, const found_journal& found) {
    state_directory_status status;
    const int kept = open_state_subdirectory(keeper.directory(), kept_folder, status);
    if (kept < 0) return {};
    std::string name;
    // Tries the plain name, then .1 up to .99; only a name already taken leads to the next try.
    for (int n = 0; n < 100 && name.empty(); ++n) {
        const std::string candidate = n == 0 ? found.name : found.name + "." + std::to_string(n);
        const int fd = journal_disk::create(keeper.files(), kept, candidate);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        // The bytes are synced before the folder that names them, and the first failure stops the
        // rest. A copy that isn't whole is removed again, so a returned path stands for a finished
        // one.
        const bool whole = journal_disk::write_at(keeper.files(), fd, 0, found.bytes()) &&
                           journal_disk::sync(keeper.files(), fd) &&
                           journal_disk::sync(keeper.files(), kept);
        journal_disk::close(fd);
        if (whole)
            name = candidate;
        else
            journal_disk::remove(keeper.files(), kept, candidate);
        break;
    }
    journal_disk::close(kept);
    return name.empty() ? name : keeper.directory_path() + "/" + kept_folder + "/" + name;
}

// Only the name goes; found keeps its descriptor and bytes until it is destroyed.
void remove_journal(journal_keeper& keeper, const found_journal& found) {
    journal_disk::remove(keeper.files(), keeper.directory(), found.name);
}

}  // namespace mivo
