#include "screen/help.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/budget_block.h"
#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "platform/program_location.h"
#include "screen/frames.h"
#include "core/video.h"

namespace mivo {

namespace {

bool is_regular_file(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string in_dir(const std::string& dir, const char* name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

// Reads the help text as a text-mode file: carriage returns are dropped and a
// Ctrl-Z ends the data. Rows past the end of a short file stay blank.
bool read_help_text(const std::string& name, std::vector<std::uint8_t>& text) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    std::size_t n = 0;
    for (int c; n < text.size() && (c = std::fgetc(file)) != EOF;) {
        if (c == 0x1A) break;
        if (c != '\r') text[n++] = static_cast<std::uint8_t>(c);
    }
    std::fclose(file);
    return true;
}

// The help rows from `top` on, as many as the screen has.
void show_help_text(console& con, const std::vector<std::uint8_t>& text, int top) {
    const int rows = std::min(help_rows - top, con.geometry.rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < help_cols; ++c)
            put_char(con, r, c, text[(top + r) * (help_cols + 1) + c], con.attr_status);
}

// Where a key moves the view of a help text taller than the screen; -1 for a
// key that ends the help.
int scrolled_top(int key_code, int top, int rows) {
    const int last_top = help_rows - rows;
    int next = top;
    switch (key_code) {
    case key::up: next = top - 1; break;
    case key::down: next = top + 1; break;
    case key::pgup: next = top - rows; break;
    case key::pgdn: next = top + rows; break;
    default: return -1;
    }
    return std::clamp(next, 0, last_top);
}

// Shows the text until a key ends it; on a screen lower than the help text
// the cursor keys scroll it first.
void view_help_text(console& con, const std::vector<std::uint8_t>& text) {
    const int rows = con.geometry.rows;
    for (int top = 0; top >= 0;) {
        show_help_text(con, text, top);
        const int code = get_key(con);
        top = rows < help_rows ? scrolled_top(code, top, rows) : -1;
    }
}

void help_not_available(console& con, const frame_set& frames) {
    restore_screen(con, frames, frame_full);
    show_message(con, msg::help_not_available);
}

}  // namespace

help_state::help_state() : help_dirs(installed_help_dirs()) {}

std::vector<std::string> installed_help_dirs() {
    std::vector<std::string> dirs;
    if (std::string own = executable_directory(); !own.empty()) {
        dirs.push_back(own);
        // An installed tree that was moved after the build: bin/../share/mivo.
        dirs.push_back(own + "/../share/mivo");
    }
    dirs.push_back(MIVO_DATA_DIR);
    return dirs;
}

std::string find_help_file(const char* path, const std::vector<std::string>& later_dirs) {
    if (is_regular_file(help_file_name)) return help_file_name;
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;  // the current directory, already looked at
        if (std::string name = in_dir(dir, help_file_name); is_regular_file(name)) return name;
    }
    for (const std::string& dir : later_dirs)
        if (std::string name = in_dir(dir, help_file_name); is_regular_file(name)) return name;
    return {};
}

bool show_help(console& con, frame_set& frames, const help_state& help) {
    hide_cursor(con);
    save_screen(con, frames, frame_full);
    budget_block held(con.budget, help_bytes);
    if (!held.held()) {
        help_not_available(con, frames);
        return false;
    }
    std::vector<std::uint8_t> text(help_bytes, ' ');
    const std::string name = find_help_file(std::getenv("PATH"), help.help_dirs);
    if (name.empty() || !read_help_text(name, text)) {
        help_not_available(con, frames);
        return false;
    }
    view_help_text(con, text);
    restore_screen(con, frames, frame_full);
    return true;
}

}  // namespace mivo
