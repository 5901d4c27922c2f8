/*
 * Finds, checks and parses the user's settings file, and words what went wrong for the screen and
 * the help text. The path comes from the environment; the file is opened, its owner and
 * permissions and those of its folder are checked, and only then is the text read and split into
 * name and value pairs. A refused file yields no values at all, whereas a bad line costs only
 * itself. Both outcomes travel in the returned settings_file, so a caller needs no separate error
 * channel.
 */
#include "file/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mivo {

namespace {

// More is no settings file.
constexpr std::size_t largest_file = 64 * 1024;

// Strips blanks and tabs only; a carriage return has to be removed before the call.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Takes off one pair of matching quotes. The size test keeps a lone quote character from being
// taken as both ends of a pair.
std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Why a file (or directory) others may change cannot hold the user's
// settings; empty when it can. A group-writable one is taken where the
// group is the user's own (a private group, as many systems make for each
// user).
std::string unsafe(const struct stat& info, const char* what) {
    // Files of root are accepted beside the user's own, so a settings file set up by the
    // administrator works.
    if (info.st_uid != geteuid() && info.st_uid != 0) return std::string(what) + " belongs to another user";
    if (info.st_mode & S_IWOTH) return std::string(what) + " may be written by others";
    if ((info.st_mode & S_IWGRP) && info.st_gid != getegid())
        return std::string(what) + " may be written by its group";
    return {};
}

// For a bare name the folder is the current directory, and for /settings it is the root.
std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file's bytes, or why they are not to be had.
bool read_whole(int fd, std::string& text, std::string& refused) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        // A signal that arrives before any byte was read is no failure; the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            refused = std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // Tested after each chunk, so a file of exactly 65536 bytes passes and an endless one is
        // given up at most one buffer later.
        if (text.size() > largest_file) {
            refused = "larger than 64 KB";
            return false;
        }
    }
}

}  // namespace

// Searches from the end, so the last of several lines with the same name wins. The pointer refers
// to text inside this object and lasts only as long as that entry does.
const char* settings_file::find(std::string_view name) const {
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->first == name) return it->second.c_str();
    return nullptr;
}

// A refusal hides everything else, since no line was parsed then. Empty means there is nothing to
// report.
std::string settings_file::message() const {
    if (!refused.empty()) return " Settings File NOT Read: " + printable(refused);
    if (bad_lines.empty()) return {};
    if (bad_lines.size() == 1)
        return " Settings File Line " + std::to_string(bad_lines[0].line) + " Ignored: " + bad_lines[0].why;
    std::string lines;
    for (std::size_t i = 0; i < bad_lines.size(); ++i) {
        if (i > 0) lines += i + 1 == bad_lines.size() ? " and " : ", ";
        lines += std::to_string(bad_lines[i].line);
    }
    return " Settings File Lines " + lines + " Ignored (mivo --help Says Why)";
}

std::string settings_file::describe() const {
    if (path.empty()) return "Settings file: none (neither XDG_CONFIG_HOME nor HOME is set).\n";
    std::string text = "Settings file: " + printable(path);
    if (!refused.empty()) return text + ", NOT read: " + printable(refused) + ".\n";
    if (!found) return text + " (there is none).\n";
    // Counts the accepted lines, so a name set twice counts twice.
    text += " (" + std::to_string(values.size()) + (values.size() == 1 ? " setting" : " settings") + ")\n";
    for (const bad_line& bad : bad_lines)
        text += "  line " + std::to_string(bad.line) + " ignored: " + bad.why + "\n";
    return text;
}

// A name and value are stored only when check returns an empty string; otherwise its text becomes
// the reason shown for that line.
settings_file parse_settings(std::string_view text, setting_check check) {
    settings_file s;
    s.found = true;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline uses up the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines and comments are counted too, so the numbers agree with what an editor
        // shows.
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        // The first = divides the line, so a=b=c sets a to b=c.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            s.bad_lines.push_back({number, "no = in it"});
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        // Trimming comes before unquoting, so blanks inside the quotes are kept.
        const std::string_view value = unquoted(trimmed(line.substr(equals + 1)));
        if (std::string why = check(name, value); !why.empty()) {
            s.bad_lines.push_back({number, printable(why)});
            continue;
        }
        s.values.emplace_back(name, value);
    }
    return s;
}

// A relative or unset XDG_CONFIG_HOME falls through to HOME; with neither usable the path is
// empty, which read_settings_file takes as no file.
std::string settings_file_path(env_lookup environment) {
    const char* config = environment("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/mivo/settings";
    const char* home = environment("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/mivo/settings";
    return {};
}

settings_file read_settings_file(const std::string& path, setting_check check) {
    settings_file none;
    none.path = path;
    if (path.empty()) return none;
    // Not blocking: a FIFO put there must not hang the start.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // A missing file or folder is the ordinary case and not an error; other failures are
        // reported as a refusal.
        if (errno != ENOENT && errno != ENOTDIR) none.refused = std::strerror(errno);
        none.found = none.refused.empty() ? false : true;
        return none;
    }
    none.found = true;
    // The checks use the open descriptor, so they describe the very file that is read even if the
    // name is replaced meanwhile.
    struct stat info {}, folder {};
    std::string text;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        none.refused = "not a regular file";
    else if (std::string why = unsafe(info, "it"); !why.empty())
        none.refused = why;
    else if (stat(directory_of(path).c_str(), &folder) != 0 || !(why = unsafe(folder, "its folder")).empty())
        none.refused = why.empty() ? "its folder cannot be checked" : why;
    else
        read_whole(fd, text, none.refused);
    close(fd);
    // Also catches a failed or oversized read, whose partial text is dropped here rather than
    // parsed.
    if (!none.refused.empty()) return none;
    settings_file s = parse_settings(text, check);
    s.path = path;
    return s;
}

}  // namespace mivo
