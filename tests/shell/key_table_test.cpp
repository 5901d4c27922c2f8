// The key table (shell/bindings.h) against the two documents that list the
// keys by hand: the help screen (data/MIVO.HLP) and the README's Keys table.
// A key added to the table and not to them, or the other way round, fails
// here, as does a help line or a command's file that does not agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bindings.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string_view> split(std::string_view text, std::string_view by) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(by, at);
        parts.push_back(text.substr(at, next - at));
        if (next == std::string_view::npos) return parts;
        at = next + by.size();
    }
}

std::map<std::string, const key_binding*, std::less<>> rows_by_name() {
    std::map<std::string, const key_binding*, std::less<>> rows;
    for (const key_binding& b : key_bindings()) rows.emplace(std::string(b.name), &b);
    return rows;
}

// "Alt-0 .. Alt-9" as the names of its ten keys: a range over the last
// character of `first`.
std::vector<std::string> range_names(std::string_view first, char last) {
    std::vector<std::string> names;
    const std::string stem(first.substr(0, first.size() - 1));
    for (char c = first.back(); c <= last; ++c) names.push_back(stem + c);
    return names;
}

TEST(KeyTable, EveryRowHasANameOfItsOwnAndAHelpLine) {
    std::set<std::string_view> names;
    for (const key_binding& b : key_bindings()) {
        EXPECT_TRUE(names.insert(b.name).second) << "two rows named " << b.name;
        EXPECT_FALSE(b.help.empty()) << b.name;
        EXPECT_EQ(b.run == nullptr, b.command_name.empty()) << b.name;
        EXPECT_EQ(binding_of(b.code), &b) << b.name;
    }
}

// ---- the help screen ----

// One line of the help screen that names keys: its key word and its text.
struct help_line {
    int row;
    std::string keys;  // "F9/Alt-F9"
    std::string text;  // "Next/previous"
};

// The help file's key lines: the rows between its frame's top and bottom,
// each three columns wide between the frame's double bars (186) and the
// single bars (179) that part the columns; a column starting with a rule
// (196) is a heading.
std::vector<help_line> help_screen_lines() {
    const std::string file = read_file(MIVO_HELP_SOURCE);
    std::vector<std::string_view> rows = split(file, "\n");
    EXPECT_EQ(rows.size(), 26u) << "25 lines, each with its line end";
    std::vector<help_line> lines;
    for (int r = 1; r + 1 < static_cast<int>(rows.size()) && r < 24; ++r) {
        std::string_view row = rows[r];
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        EXPECT_EQ(row.size(), 80u) << "row " << r;
        EXPECT_TRUE(row.starts_with('\xBA') && row.ends_with('\xBA')) << "row " << r;
        if (row.size() < 2) continue;
        for (std::string_view column : split(row.substr(1, row.size() - 2), "\xB3")) {
            if (column.starts_with('\xC4')) continue;  // a heading
            const std::string_view entry = trimmed(column);
            if (entry.empty()) continue;
            const std::size_t space = entry.find(' ');
            EXPECT_NE(space, std::string_view::npos) << "row " << r << ": " << entry;
            if (space == std::string_view::npos) continue;
            lines.push_back(
                {r, std::string(entry.substr(0, space)), std::string(trimmed(entry.substr(space)))});
        }
    }
    return lines;
}

// The keys a help screen's key word stands for. Its parts are parted by '/':
// a key's name, the screen's short names "Arrows" and "Bksp", a range
// "Alt-0..9", or the end of a name that takes the place of the same number of
// characters at the end of the part before it ("Ctrl-Z/Y", "Ctrl-PgUp/Dn").
std::vector<std::string> keys_of_help_word(std::string_view word) {
    static const std::map<std::string_view, std::vector<std::string>> short_names = {
        {"Arrows", {"Up", "Down", "Left", "Right"}}, {"Bksp", {"Backspace"}}};
    const auto rows = rows_by_name();
    std::vector<std::string> names;
    std::string before;
    for (std::string_view part : split(word, "/")) {
        std::string name(part);
        const std::size_t dots = part.find("..");
        if (dots != std::string_view::npos && dots + 3 == part.size()) {
            for (std::string& each : range_names(part.substr(0, dots), part.back())) names.push_back(each);
            continue;
        }
        if (const auto found = short_names.find(part); found != short_names.end()) {
            names.insert(names.end(), found->second.begin(), found->second.end());
            continue;
        }
        if (!rows.contains(name) && before.size() > part.size())
            name = before.substr(0, before.size() - part.size()) + name;
        names.push_back(name);
        before = name;
    }
    return names;
}

TEST(KeyTable, TheHelpScreenShowsEveryKeyWithItsLine) {
    const auto rows = rows_by_name();
    std::set<std::pair<std::string_view, std::string_view>> shown;  // key, help line
    for (const help_line& line : help_screen_lines()) {
        for (const std::string& name : keys_of_help_word(line.keys)) {
            const auto row = rows.find(name);
            if (row == rows.end()) {
                ADD_FAILURE() << "the help screen's row " << line.row << " names " << name << " (" << line.keys
                              << "), which the key table does not have";
                continue;
            }
            std::vector<std::string_view> own = split(row->second->help, "\n");
            const auto mine = std::find(own.begin(), own.end(), line.text);
            if (mine == own.end()) {
                ADD_FAILURE() << "the help screen's row " << line.row << " says \"" << line.text << "\" for "
                              << name << ", whose help line in the key table is \"" << row->second->help << "\"";
                continue;
            }
            EXPECT_TRUE(shown.emplace(row->second->name, *mine).second)
                << name << "'s \"" << line.text << "\" is on the help screen twice";
        }
    }
    for (const key_binding& b : key_bindings())
        for (std::string_view text : split(b.help, "\n"))
            EXPECT_TRUE(shown.contains({b.name, text}))
                << "the help screen (data/MIVO.HLP) has no line \"" << text << "\" for " << b.name;
}

// ---- the README's Keys table ----

// One row of the README's Keys table: the keys it names and its file.
struct readme_row {
    int line;
    std::vector<std::string> keys;
    std::string file;  // the first path in inline code in the File column
};

// A key column lists names parted by ", " or " / "; a range reads
// "Alt-0 … Alt-9"; what starts with a small letter ("typed characters",
// "a left click") is no key of the table.
std::vector<std::string> keys_of_readme_cell(std::string_view cell) {
    std::string text(cell);
    for (std::size_t at; (at = text.find(" / ")) != std::string::npos;) text.replace(at, 3, ", ");
    std::vector<std::string> names;
    for (std::string_view part : split(text, ", ")) {
        part = trimmed(part);
        if (part.empty() || (part.front() >= 'a' && part.front() <= 'z')) continue;
        const std::vector<std::string_view> ends = split(part, " \u2026 ");
        if (ends.size() == 2 && !ends[1].empty()) {
            for (std::string& each : range_names(ends[0], ends[1].back())) names.push_back(each);
            continue;
        }
        names.emplace_back(part);
    }
    return names;
}

std::vector<readme_row> readme_keys_table() {
    const std::string readme = read_file(MIVO_SOURCE_DIR "/README.md");
    std::vector<readme_row> rows;
    bool in_section = false;
    int number = 0, table_line = 0;
    for (std::string_view line : split(readme, "\n")) {
        ++number;
        if (line.starts_with("## ")) in_section = line == "## Keys";
        if (!in_section || !line.starts_with("| ")) continue;
        if (++table_line <= 2) continue;  // the head and its rule
        std::vector<std::string_view> cells = split(line.substr(2), " | ");
        EXPECT_EQ(cells.size(), 3u) << "README.md:" << number;
        if (cells.size() != 3) continue;
        readme_row row{number, keys_of_readme_cell(cells[0]), {}};
        const std::vector<std::string_view> code = split(cells[2], "`");
        if (code.size() > 1) row.file = code[1];
        rows.push_back(row);
    }
    EXPECT_FALSE(rows.empty()) << "README.md has no Keys table";
    return rows;
}

// Whether the header beside `file` declares `command` (a template's
// arguments left out).
bool declares(const std::string& file, std::string_view command) {
    command = command.substr(0, command.find('<'));
    if (!file.ends_with(".cpp")) return false;
    const std::string header = read_file(MIVO_SOURCE_DIR "/" + file.substr(0, file.size() - 4) + ".h");
    return header.find(std::string(command) + "(") != std::string::npos;
}

TEST(KeyTable, TheReadmeNamesEveryKeyOnceWithItsCommandsFile) {
    const auto table = rows_by_name();
    std::map<std::string, int> named;  // a key, and the README line that names it
    for (const readme_row& row : readme_keys_table()) {
        for (const std::string& name : row.keys) {
            const auto key = table.find(name);
            if (key == table.end()) {
                ADD_FAILURE() << "README.md:" << row.line << " names " << name
                              << ", which the key table does not have";
                continue;
            }
            if (const auto [at, first] = named.emplace(name, row.line); !first)
                ADD_FAILURE() << name << " is in README.md's Keys table twice, lines " << at->second
                              << " and " << row.line;
            if (key->second->run) {
                EXPECT_TRUE(declares(row.file, key->second->command_name))
                    << "README.md:" << row.line << " gives " << name << " the file " << row.file
                    << ", whose header does not declare " << key->second->command_name;
            }
        }
    }
    for (const key_binding& b : key_bindings())
        EXPECT_TRUE(named.contains(std::string(b.name))) << "README.md's Keys table has no row for " << b.name;
}

}  // namespace
}  // namespace mivo::testing
