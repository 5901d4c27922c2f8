/*
 * Reads the environment for whether to colour and where definitions may lie. syntax_directories
 * gathers candidate paths in order of precedence, then passes each through resolved_directory,
 * which drops what isn't an existing directory and gives the others one canonical form for
 * comparing.
 */
#include "syntax/syntax_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>


namespace mivo {

namespace {

// The directory's path with links and dot-dots resolved; empty when it is
// no directory.
std::string resolved_directory(const std::string& path) {
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Given a null buffer, realpath allocates the result itself, hence the free below.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// $XDG_DATA_HOME/<name>, else ~/.local/share/<name>; empty when neither is set.
std::string user_data_directory(env_lookup lookup, const std::string& name) {
    // Only an absolute path counts here; otherwise HOME decides, if it isn't empty.
    if (const char* xdg = lookup("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/" + name;
    if (const char* home = lookup("HOME"); home && home[0]) return std::string(home) + "/.local/share/" + name;
    return {};
}

}  // namespace

bool syntax_wanted(env_lookup lookup) {
    const char* value = lookup("MIVO_SYNTAX");
    if (!value) return true;
    const std::string_view text(value);
    // Only the variable's side is lowered, so "OFF" and "Off" turn colours off, while an empty
    // value leaves them on. The cast matters because tolower is undefined for negative chars.
    return !std::ranges::equal(text, std::string_view("off"), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string user_syntax_directory(env_lookup lookup) { return user_data_directory(lookup, "mivo/syntax"); }

std::string library_syntax_directory() { return MIVO_T3HIGHLIGHT_DATA_DIR; }

std::vector<std::string> syntax_directories(env_lookup lookup, const std::string& program_dir) {
    std::vector<std::string> candidates{user_syntax_directory(lookup), user_data_directory(lookup, "libt3highlight")};
    if (!program_dir.empty()) {
        candidates.push_back(program_dir + "/syntax");
        candidates.push_back(program_dir + "/../share/mivo/syntax");
    }
    candidates.push_back(std::string(MIVO_DATA_DIR) + "/syntax");
    candidates.push_back(library_syntax_directory());
    std::vector<std::string> dirs;
    // Comparing resolved paths lists a directory reached by two routes once, at its earlier place.
    for (const std::string& candidate : candidates)
        if (std::string dir = resolved_directory(candidate); !dir.empty() && std::ranges::find(dirs, dir) == dirs.end())
            dirs.push_back(std::move(dir));
    return dirs;
}

}  // namespace mivo
