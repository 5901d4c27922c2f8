/*
 * Makes the report on journals that hold changes. list_journals opens the state directory and its
 * kept/ folder and runs list_folder on each; both add finished entries to one vector, which is
 * then sorted by time and joined. Each journal is opened, parsed and judged through its own
 * descriptor, which is closed before the next one.
 */
#include "file/journal_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "file/journal_disk.h"
#include "file/journal_recovery.h"
#include "platform/environment.h"

namespace mivo {

namespace {

struct listed_journal {
    std::int64_t written = 0;  // seconds since 1970
    std::string line;
};

std::string local_time_text(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Stays empty, and is returned so, when the time can't be converted.
    char text[32] = "";
    if (localtime_r(&t, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

// Being kept aside outranks the owner's state, so that is tested first.
std::string what_to_do(process_state state, bool kept, const journal_owner& owner) {
    if (kept) return "kept aside: move it out of kept/ to be asked again";
    switch (state) {
    case process_state::running:
        return "in use by the Mivo of process " + std::to_string(owner.process.pid);
    case process_state::unknown:
        return "from a Mivo on " + printable(owner.process.host) + ": open the file to recover it";
    case process_state::ended: break;
    }
    return "ended: open the file to recover it";
}

// A journal that can't be opened or read is left out without a message, and so is one without an
// origin or changes.
void list_folder(int dir_fd, const std::string& folder, bool kept, const process_identity& self,
                 std::vector<listed_journal>& into) {
    for (const std::string& name : journal_disk::names(dir_fd)) {
        const int fd = journal_disk::open_existing(dir_fd, name);
        std::string bytes;
        if (fd < 0 || !journal_disk::read_all(fd, bytes)) {
            journal_disk::close(fd);
            continue;
        }
        const read_journal journal = read_journal_bytes(bytes);
        struct stat info;
        if (journal.origin && journal.changes > 0 && fstat(fd, &info) == 0) {
            std::size_t text = 0;
            // Adds up payloads only: two changes of 200 and 110 bytes show as 310 bytes of text,
            // whether they put text in or took it out.
            for (const journal_record& record : journal.records)
                if (record.type == journal_record_type::change) text += record.op.payload.size();
            // This may take the journal's lock through fd, so fd must not stay open longer than
            // the entry needs. The owner is there because read_body accepts an origin only after
            // one.
            const process_state state = owner_state(fd, journal, self);
            const std::string changes = journal.changes == 1 ? "1 change, "
                                        : std::to_string(journal.changes) + " changes, ";
            into.push_back(
                {info.st_mtim.tv_sec, "  " + local_time_text(info.st_mtim.tv_sec) + "  " +
                                          printable(std::string(last_subject(journal))) + "  " +
                                          changes + std::to_string(text) + " bytes of text  (" +
                                          what_to_do(state, kept, *journal.owner) + ")\n" +
                                          "      journal: " + printable(folder + "/" + name) + "\n"});
        }
        journal_disk::close(fd);
    }
}

}  // namespace

std::string list_journals(const std::string& state_directory) {
    const int dir_fd = open(state_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<listed_journal> found;
    // A directory that can't be opened gives the same answer as one without work.
    if (dir_fd >= 0) {
        const process_identity self = this_process();
        list_folder(dir_fd, state_directory, false, self, found);
        // Opened relative to dir_fd, so it is the folder inside the directory just listed;
        // O_NOFOLLOW refuses a symbolic link in its place.
        const int kept_fd = openat(dir_fd, "kept", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (kept_fd >= 0) {
            list_folder(kept_fd, state_directory + "/kept", true, self, found);
            close(kept_fd);
        }
        close(dir_fd);
    }
    // Newest first. Entries written in the same second keep their order, those of the state
    // directory before those in kept/.
    std::stable_sort(
        found.begin(), found.end(),
        [](const listed_journal& x, const listed_journal& y) { return x.written > y.written; });
    if (found.empty()) return "No unsaved work is kept in " + state_directory + ".\n";
    std::string text = "Unsaved work kept in " + state_directory + ":\n";
    for (const listed_journal& journal : found) text += journal.line;
    return text;
}

}  // namespace mivo
