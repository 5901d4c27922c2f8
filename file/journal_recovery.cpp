#include "file/journal_recovery.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "file/journal.h"
#include "file/journal_disk.h"
#include "file/stamp.h"
#include "text/buffer.h"

namespace mivo {

namespace {

// A journal whose owner and origin never reached the disk is no live
// editor's once it is this old: a live editor writes them at once.
constexpr std::int64_t remains_age_s = 60;
const std::string kept_folder = "kept";

// The checksum of the text that the journal's first change applies to,
// where the journal has one.
std::optional<text_sum> base_sum(const read_journal& journal) {
    for (const journal_record& record : journal.records) {
        if (record.type == journal_record_type::change) return std::nullopt;
        if (record.type == journal_record_type::sum || record.type == journal_record_type::saving)
            return record.text;
    }
    return std::nullopt;
}

// The journal's last word is that it was saving the text the file holds.
bool saved_as_loaded(const read_journal& journal, const text_sum& loaded) {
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
    explicit loaded_text(const edit_buffer& b) : b_(b) {}
    const text_sum& sum(bool first_form) {
        std::optional<text_sum>& known = first_form ? first_form_sum_ : sum_;
        if (!known) known = sum_of_text(b_, first_form);
        return *known;
    }

private:
    const edit_buffer& b_;
    std::optional<text_sum> sum_, first_form_sum_;
};

enum class verdict { skip, remove, in_use, recoverable, from_elsewhere, out_of_date };

verdict judge(journal_keeper& keeper, int fd, const read_journal& journal,
              const std::string& subject, loaded_text& loaded) {
    if (!journal.origin)
        return journal_disk::age_seconds(fd) > remains_age_s ? verdict::remove : verdict::skip;
    if (journal.origin->subject != subject) return verdict::skip;  // a name's hash shared by chance
    const process_state state = owner_state(fd, journal, keeper.self());
    if (state == process_state::running) return verdict::in_use;
    if (journal.changes == 0 || saved_as_loaded(journal, loaded.sum(journal.first_form))) return verdict::remove;
    const std::optional<text_sum> base = base_sum(journal);
    const bool fits =
        base ? *base == loaded.sum(journal.first_form) : same_file(journal.origin->stamp, stamp_of(subject));
    if (!fits) return verdict::out_of_date;
    return state == process_state::unknown ? verdict::from_elsewhere : verdict::recoverable;
}

found_journal::kind kind_of(verdict v) {
    switch (v) {
    case verdict::in_use: return found_journal::kind::in_use;
    case verdict::from_elsewhere: return found_journal::kind::from_elsewhere;
    case verdict::out_of_date: return found_journal::kind::out_of_date;
    default: return found_journal::kind::recoverable;
    }
}

}  // namespace

process_state owner_state(int fd, const read_journal& journal, const process_identity& self) {
    if (!journal_disk::try_lock(fd)) return process_state::running;
    const process_identity& owner = journal.owner->process;
    // This very editor left it (a buffer that went without a word).
    if (owner == self) return process_state::ended;
    return state_of(owner, self);
}

found_journal::found_journal(kind what_, std::string name_, int fd,
                             std::unique_ptr<std::string> bytes)
    : what(what_),
      name(std::move(name_)),
      journal(read_journal_bytes(*bytes)),
      fd_(fd),
      bytes_(std::move(bytes)) {}

found_journal::~found_journal() { journal_disk::close(fd_); }

found_journal::found_journal(found_journal&& other) noexcept
    : what(other.what),
      name(std::move(other.name)),
      journal(std::move(other.journal)),
      fd_(std::exchange(other.fd_, -1)),
      bytes_(std::move(other.bytes_)) {}

found_journal& found_journal::operator=(found_journal&& other) noexcept {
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
    loaded_text loaded(b);
    for (const std::string& name : journal_disk::names(keeper.directory())) {
        if (!name.starts_with(stem) || keeper.owns(name)) continue;
        const int fd = journal_disk::open_existing(keeper.directory(), name);
        auto bytes = std::make_unique<std::string>();
        if (fd < 0 || !journal_disk::read_all(fd, *bytes)) {
            journal_disk::close(fd);
            continue;
        }
        const verdict v = judge(keeper, fd, read_journal_bytes(*bytes), subject, loaded);
        if (v == verdict::remove) journal_disk::remove(keeper.files(), keeper.directory(), name);
        if (v == verdict::remove || v == verdict::skip) {
            journal_disk::close(fd);
            continue;
        }
        found.emplace_back(kind_of(v), name, fd, std::move(bytes));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const found_journal& x, const found_journal& y) {
                         return x.journal.owner->since > y.journal.owner->since;
                     });
    return found;
}

std::string keep_aside(journal_keeper& keeper, const found_journal& found) {
    state_directory_status status;
    const int kept = open_state_subdirectory(keeper.directory(), kept_folder, status);
    if (kept < 0) return {};
    const std::string name = journal_disk::move(keeper.files(), keeper.directory(), found.name, kept);
    journal_disk::close(kept);
    return name.empty() ? name : keeper.directory_path() + "/" + kept_folder + "/" + name;
}

void remove_journal(journal_keeper& keeper, const found_journal& found) {
    journal_disk::remove(keeper.files(), keeper.directory(), found.name);
}

}  // namespace mivo
