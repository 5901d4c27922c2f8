/*
 * Reads the language maps of a list of directories into one ordered list of entries, then picks an
 * entry for a file and loads its definition when asked. The maps are read once, in the
 * constructor, and trouble found there is collected in problems_ instead of stopping the rest.
 * Each lookup walks entries_ from the front, so directory order and then map order decide between
 * entries that both match. choose tries the path, then the first line, and load keeps each outcome
 * in loaded_.
 */
#include "syntax/language_catalog.h"

#include <t3config/config.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "syntax/first_line.h"

namespace mivo {

namespace {

// A mode line or a #! line is short; a first line of megabytes is searched
// no further than this.
constexpr std::size_t first_line_bytes = 4096;

// stat follows symbolic links, so a link to a regular file counts, while a directory of that name
// does not.
bool is_regular_file(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing value becomes an empty string, as std::string cannot be built from a null pointer.
std::string config_string(const t3_config_t* entry, const char* key) {
    const char* value = t3_config_get_string(t3_config_get(entry, key));
    return value ? value : "";
}

}  // namespace

language_catalog::language_catalog(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {
    // Goes through the member, because the parameter `dirs` has been moved from.
    for (const std::string& dir : dirs_) read_map(dir);
}

void language_catalog::read_map(const std::string& dir) {
    const std::string path = dir + "/lang.map";
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) {
        // A directory without a map is normal and passes in silence; other failures to open one
        // are reported.
        if (errno != ENOENT) problems_.push_back(path + ": " + std::strerror(errno));
        return;
    }
    t3_config_opts_t opts{};
    opts.flags = T3_CONFIG_VERBOSE_ERROR;
    t3_config_error_t error{};
    t3_config_t* map = t3_config_read_file(file, &error, &opts);
    std::fclose(file);
    if (!map) {
        problems_.push_back(path + ":" + std::to_string(error.line_number) + ": " + t3_config_strerror(error.error) +
                            (error.extra ? std::string(" (") + error.extra + ")" : ""));
        std::free(error.extra);
        std::free(error.file_name);
        return;
    }
    for (const t3_config_t* item = t3_config_get(t3_config_get(map, "lang"), nullptr); item;
         item = t3_config_get_next(item)) {
        const std::string where = path + ":" + std::to_string(t3_config_get_line_number(item));
        language_entry entry{config_string(item, "name"), config_string(item, "lang-file"), {}, {}, {}};
        if (entry.name.empty() || entry.lang_file.empty()) {
            problems_.push_back(where + ": a language without a name or a lang-file");
            // Only this entry is passed over; the rest of the map is still read.
            continue;
        }
        // A key that is absent leaves its pattern as default-made. A problem with one expression
        // is noted, but the entry is still added with its other patterns.
        auto compile = [&](const char* key, map_pattern& into) {
            const std::string expression = config_string(item, key);
            if (expression.empty()) return;
            std::string problem;
            into = map_pattern(expression, problem);
            if (!problem.empty()) problems_.push_back(where + ": " + key + " " + problem);
        };
        compile("name-regex", entry.name_pattern);
        compile("file-regex", entry.file_pattern);
        compile("first-line-regex", entry.first_line_pattern);
        entries_.push_back(std::move(entry));
    }
    // The entries hold their own strings by now, so nothing in them points into the map.
    t3_config_delete(map);
}

std::string language_catalog::find_file(const std::string& name) const {
    // An absolute name is checked as it stands and is not looked up along the path.
    if (name.starts_with('/')) return is_regular_file(name) ? name : "";
    for (const std::string& dir : dirs_)
        if (std::string path = dir + "/" + name; is_regular_file(path)) return path;
    return {};
}

// The pointer returned here, as from the other lookups, points into entries_, which does not
// change after construction.
const language_entry* language_catalog::by_file_name(std::string_view path) const {
    for (const language_entry& entry : entries_)
        if (entry.file_pattern.found_in(path)) return &entry;
    return nullptr;
}

const language_entry* language_catalog::by_name(std::string_view name) const {
    // mode_line_language gives an empty name for a line without a mode; a pattern that can match
    // empty text would otherwise choose a language for it.
    if (name.empty()) return nullptr;
    for (const language_entry& entry : entries_)
        if (entry.name_pattern.found_in(name)) return &entry;
    return nullptr;
}

const language_entry* language_catalog::by_first_line(std::string_view line) const {
    line = line.substr(0, first_line_bytes);
    if (const language_entry* entry = by_name(mode_line_language(line))) return entry;
    for (const language_entry& entry : entries_)
        if (entry.first_line_pattern.found_in(line)) return &entry;
    // Each name is tried on all entries before the next, shorter one, so an entry matching
    // "python3" wins over one matching only "python", even if it stands later.
    for (const std::string& name : interpreter_names(line))
        if (const language_entry* entry = by_name(name)) return entry;
    return nullptr;
}

std::shared_ptr<const syntax_language> language_catalog::load(const language_entry& entry, bool utf8,
                                                              std::string& problem) {
    // The character set is part of the key because the patterns are built differently for UTF-8.
    // Entries with the same lang_file share one load.
    auto [place, made] = loaded_.try_emplace({entry.lang_file, utf8});
    loaded& known = place->second;
    // A failure is kept like a success: later calls give the same problem again without going back
    // to the disk.
    if (made) {
        if (const std::string path = find_file(entry.lang_file); path.empty())
            known.problem = entry.lang_file + ": no such definition file in the syntax directories";
        else
            known.language = syntax_language::load(path, dirs_, utf8, known.problem);
    }
    problem = known.problem;
    return known.language;
}

language_choice language_catalog::choose(std::string_view path, std::string_view first_line, bool utf8) {
    const language_entry* entry = by_file_name(path);
    if (!entry) entry = by_first_line(first_line);
    if (!entry) return {};
    language_choice choice;
    choice.name = entry->name;
    // A definition that fails to load does not send the search on to another entry; the choice
    // keeps the name, with a null language and the problem.
    choice.language = load(*entry, utf8, choice.problem);
    return choice;
}

}  // namespace mivo
