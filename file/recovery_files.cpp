/*
 * Works out the names under which unsaved or endangered text of a file is kept, and finds such
 * files again. A subject, the path the text stands for, becomes a base name beside the file or,
 * flattened, in a recovery directory; a number after the base makes a series. Writers ask for a
 * directory and then the first free name, while loaders walk the same directories and series, so
 * both must build names through the same functions. Nothing is cached: each call looks at the
 * environment and the disk afresh.
 */
#include "file/recovery_files.h"

#include "file/file_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "file/checksum.h"
#include "file/state_directory.h"

namespace mivo {

namespace {

// Numbers run from 0 to 99, and number 0 is the bare base name.
constexpr int series_length = 100;
// The longest addition built on a kept copy is .before-save.99.partial, 23 bytes, so a name ends
// at 223 bytes at most.
constexpr std::size_t longest_flat_name = 200;  // within NAME_MAX with the suffixes

// lstat does not follow links, so a dangling symbolic link counts as a name already taken.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string series_name(const std::string& base, int n) {
    return n == 0 ? base : base + "." + std::to_string(n);
}

// A relative value is treated like an unset one, since it would depend on the current directory.
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Creates the directory as a side effect. Making an entry needs both write and search permission,
// hence the two access bits.
bool usable_directory(const std::string& dir) {
    return !dir.empty() && make_private_directories(dir) && access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::uint64_t flat_name_hash(std::string_view subject) {
    // What matters is only that different paths differ.
    return hash_bytes(subject, 0x7265636F76657279ull);
}

namespace {

// The whole path with each '/' as '%'; a path too long for one name gives
// its end after a hash of the whole (file/crash_rescue.cpp makes the same).
std::string flat_name(const std::string& subject) {
    std::string flat = subject;
    for (char& c : flat)
        if (c == '/') c = '%';
    // A flat name of 250 bytes becomes 16 hex digits, a dash and its last 183 bytes, 200 in all.
    // The hash is taken of the path before its slashes were replaced.
    if (flat.size() > longest_flat_name) {
        // Sixteen digits, the dash and the closing null.
        char mark[18];
        std::snprintf(mark, sizeof mark, "%016llx-",
                      static_cast<unsigned long long>(flat_name_hash(subject)));
        flat = mark + flat.substr(flat.size() - (longest_flat_name - 17));
    }
    return flat;
}

// Whole nanoseconds, so that two writes within the same second can still be told apart.
std::int64_t mtime_ns(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace

std::string recovery_subject(const edit_buffer& buffer, const std::string& start_dir) {
    if (is_unnamed(buffer)) return start_dir + "/NEWFILE";
    return file_of(buffer).path;
}

std::vector<std::string> recovery_directories() {
    std::vector<std::string> dirs;
    if (const std::string state = absolute_env("XDG_STATE_HOME"); !state.empty())
        dirs.push_back(state + "/mivo");
    if (const std::string home = absolute_env("HOME"); !home.empty())
        dirs.push_back(home + "/.local/state/mivo");
    const std::string tmp = absolute_env("TMPDIR");
    dirs.push_back(tmp.empty() ? "/tmp" : tmp);
    return dirs;
}

std::string recovery_directory() {
    for (const std::string& dir : recovery_directories())
        if (usable_directory(dir)) return dir;
    return {};
}

// Only looks and does not reserve: the name can be taken before the caller creates it, so the
// caller's open has to cope with that.
std::string free_recovery_name(const std::string& base) {
    for (int n = 0; n < series_length; ++n)
        if (!exists(series_name(base, n))) return series_name(base, n);
    return {};
}

std::string recovery_base_beside(const std::string& subject) { return subject + ".save"; }

std::string recovery_base_in(const std::string& directory, const std::string& subject) {
    return directory + "/" + flat_name(subject) + ".save";
}

std::string kept_copy_base(const std::string& directory, const std::string& subject) {
    return directory + "/" + flat_name(subject) + ".before-save";
}

std::string kept_copy_of(const std::string& subject) {
    for (const std::string& dir : recovery_directories()) {
        // Looking for a copy must not create directories, so this tests the directory itself
        // rather than calling usable_directory.
        if (!exists(dir)) continue;
        // A save in place takes the first free name of the series, and its
        // copy goes when it ends: a copy left behind is the first name.
        const std::string base = kept_copy_base(dir, subject);
        if (exists(base)) return base;
    }
    return {};
}

std::vector<std::string> existing_recovery_files(const std::string& subject) {
    std::vector<std::string> bases{recovery_base_beside(subject)};
    for (const std::string& dir : recovery_directories())
        bases.push_back(recovery_base_in(dir, subject));
    std::vector<std::string> found;
    // Each series is followed up to its first free number, the same one free_recovery_name would
    // hand out.
    for (const std::string& base : bases)
        for (int n = 0; n < series_length && exists(series_name(base, n)); ++n)
            found.push_back(series_name(base, n));
    return found;
}

std::vector<std::string> unfinished_saves_of(const std::string& subject) {
    std::vector<std::string> found;
    const auto slash = subject.rfind('/');
    if (slash == std::string::npos) return found;
    // For /home/me/notes.txt this gives /home/me and the prefix .notes.txt.mivo-, 16 bytes long,
    // so only names of 22 bytes can match below.
    const std::string dir = slash == 0 ? "/" : subject.substr(0, slash);
    // As file/save.cpp names them: the name cut to 200 bytes, six random characters.
    std::string prefix(1, '.');
    prefix += subject.substr(slash + 1, 200);
    prefix += ".mivo-";
    std::error_code failed;
    for (std::filesystem::directory_iterator entry(dir, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            entry->is_regular_file(failed))
            found.push_back(entry->path().string());
    }
    return found;
}

mode_t recovery_file_mode(const std::string& subject) {
    constexpr mode_t owner_only = 0600;
    struct stat file;
    // A file with mode 0644 gives 0600, and one with 0444 gives 0400.
    return stat(subject.c_str(), &file) == 0 ? owner_only & file.st_mode : owner_only;
}

bool newer_recovery_exists(const std::string& subject) {
    struct stat file;
    const bool file_there = stat(subject.c_str(), &file) == 0;
    for (const std::string& name : existing_recovery_files(subject)) {
        struct stat saved;
        if (stat(name.c_str(), &saved) != 0 || !S_ISREG(saved.st_mode)) continue;
        // Equal times do not count as newer. With the file gone, one regular recovery file is
        // enough, whatever its age.
        if (!file_there || mtime_ns(saved) > mtime_ns(file)) return true;
    }
    return false;
}

}  // namespace mivo
