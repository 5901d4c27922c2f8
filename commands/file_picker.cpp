// F3 and Shift-F3: the file picker's prompt, its directory lists and the walk
// through them.
#include <optional>
#include <utility>

#include "editor/editor.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "platform/directory.h"
#include "screen/picker.h"
#include "core/video.h"
#include "commands/files.h"
#include "commands/file_picker.h"

namespace mivo {

namespace {

constexpr int file_prompt_col = 17;
constexpr const char* parent_entry = "/..";

bool is_root(const std::string& path) { return path == "/"; }

std::string with_slash(const std::string& dir) { return is_root(dir) ? dir : dir + "/"; }

std::string parent_of(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

// Where the process is now; the root when even that cannot be had (its
// directory was removed).
std::string here() {
    std::string dir = current_directory();
    return dir.empty() ? std::string("/") : dir;
}

// Reads `path` and makes it the current directory; nothing when either
// fails, the current directory then unchanged.
std::optional<pick_list> enter_directory(editor& ed, const std::string& path) {
    open_directory dir(path);
    pick_list list(ed.budget);
    if (!dir.is_open() || !read_directory(ed, dir, list) || !dir.enter()) return std::nullopt;
    return list;
}

}  // namespace

bool read_directory(editor& ed, open_directory& dir, pick_list& list) {
    hide_cursor(ed);
    bool out_of_memory = false;
    const bool read = dir.read_names([&](std::string_view name, bool is_directory) {
        if (name.front() == '.' && name != "..") return true;
        std::string text(is_directory ? "/" : "");
        text += name;
        if (list.add(text)) return true;
        out_of_memory = true;
        return false;
    });
    if (out_of_memory) show_message(ed, msg::no_memory);
    list.sort();
    return read;
}

std::optional<std::string> browse_directory(editor& ed, std::string& path, const std::string& fallback) {
    std::string wanted = path;
    bool first = true;
    msg notice = msg::loading_file_names;
    for (;;) {
        show_message(ed, notice);
        std::optional<pick_list> list = enter_directory(ed, wanted);
        if (!list) {
            const std::string& back = first ? fallback : path;
            if (wanted == back) return std::nullopt;
            wanted = back;
            notice = msg::no_such_directory;
            continue;
        }
        // A typed path may be relative or hold "..": the walk goes on from
        // the plain absolute one.
        path = first ? here() : wanted;
        first = false;
        notice = msg::loading_file_names;
        std::string chosen;
        const bool shown = !list->empty();
        const bool picked = pick_from_list(ed, ed.frames, std::move(*list), chosen).has_value();
        if (shown) ed.redraw_all = true;  // the frame covered the window
        if (!picked) return std::nullopt;
        if (chosen.front() != '/') return chosen;
        wanted = chosen == parent_entry ? parent_of(path) : with_slash(path) + chosen.substr(1);
    }
}

picked_file pick_file(editor& ed) {
    const std::string start = here();
    const std::optional<std::string> answer =
        prompt_name(ed, file_prompt_col, with_slash(start), msg::file_to_load);
    if (!answer) return {};
    const bool listing = answer->empty();
    if (!listing && answer->back() != '/') return {answer, std::nullopt};  // a file name as typed
    std::string dir = listing ? start : *answer;
    if (!listing && dir.size() > 1) dir.pop_back();
    const std::optional<std::string> chosen = browse_directory(ed, dir, start);
    if (!chosen) return {std::nullopt, ""};
    return {with_slash(dir) + *chosen, chosen};
}

void load_file_command(editor& ed) { load_chosen_file(ed, pick_file(ed).path); }

void insert_file_command(editor& ed) { insert_chosen_file(ed, pick_file(ed).path); }

}  // namespace mivo
