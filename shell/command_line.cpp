/*
 * Turns the program's arguments into one command_line value: what to do, the files with their
 * positions, and either a macro request or a complaint. A reader walks the arguments once, left to
 * right, and options that need a value take the next argument from the same walk. Mistakes are not
 * thrown but stored as action::error, which ends the walk, so the first complaint is the one
 * reported. Rules that depend on the whole line, such as --times needing --play, are checked after
 * the last argument.
 */
#include "shell/command_line.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "text/buffer.h"

#include "text/buffer.h"

namespace mivo {

namespace {

// A run of digits as a number, a figure too large for 32 bits as the largest
// (a line beyond the last is the last line); nothing for anything else.
std::optional<std::int32_t> figure(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Capping at every step keeps n * 10 within 64 bits however long the run is. The loop
        // still goes on to the end, so a huge figure with a letter after it is refused rather than
        // capped.
        n = std::min<std::int64_t>(n * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(n);
}

// The figure after the last colon of text, which is cut off it.
std::optional<std::int32_t> take_figure(std::string& text) {
    const auto colon = text.rfind(':');
    // A colon in first place would leave an empty name, so ":12" is not split.
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    const auto n = figure(std::string_view(text).substr(colon + 1));
    // The text is cut only when a figure was found; "a:b" comes back whole.
    if (n) text.resize(colon);
    return n;
}

// NAME, NAME:LINE or NAME:LINE:COL (each perhaps with a colon after it). The
// first reading whose name exists wins, the name as written first; when none
// exists (a new file), the reading with a position.
start_file file_argument(const std::string& arg, name_exists exists) {
    if (exists(arg)) return {arg};
    std::string name = arg;
    if (name.size() > 1 && name.back() == ':') name.pop_back();
    start_file one_figure{name};
    const auto last = take_figure(one_figure.name);
    // Returns arg rather than name, so a final colon dropped above is kept when no figure stands
    // before it.
    if (!last) return {arg};
    one_figure.line = *last;
    start_file two_figures = one_figure;
    if (const auto line = take_figure(two_figures.name)) {
        two_figures.line = *line;
        two_figures.column = *last;
        if (exists(two_figures.name) || !exists(one_figure.name)) return two_figures;
    }
    return one_figure;
}

// MACROFILE:N with N a register digit.
bool read_play_target(const std::string& arg, play_request& play) {
    const auto colon = arg.rfind(':');
    // Requires exactly one character after the colon: "m:3" passes, "m:" and "m:12" do not. It
    // also makes reading arg[colon + 1] valid.
    if (colon == std::string::npos || colon == 0 || colon + 2 != arg.size()) return false;
    const char digit = arg[colon + 1];
    if (digit < '0' || digit > '9') return false;
    play.macro_file = arg.substr(0, colon);
    play.macro = digit - '0';
    return true;
}

// Holds the arguments by reference, so they must outlive it. It is meant for a single read(), as
// result_ and the flags are not reset.
class reader {
public:
    reader(const std::vector<std::string>& args, name_exists exists) : args_(args), exists_(exists) {}

    // --help, --version and --recover act at once: what follows them is not read.
    command_line read() {
        using action = command_line::action;
        const auto reading = [this] {
            return result_.what != action::error && result_.what != action::help &&
                   result_.what != action::version && result_.what != action::recover;
        };
        // The loop has no step of its own: next_ moves here and in value_of, so an option's value
        // is not taken again as a file.
        for (next_ = 0; next_ < args_.size() && reading();) take(args_[next_++]);
        if (!reading()) return result_;
        // A line still pending here had no file after it, since add_file clears it. With no files
        // at all it is dropped.
        if (pending_line_ && !result_.files.empty()) result_.files.front().line = *pending_line_;
        check_play();
        return result_;
    }

private:
    void fail(std::string complaint) {
        result_.what = command_line::action::error;
        result_.complaint = std::move(complaint);
    }

    void add_file(start_file file) {
        if (pending_line_ && file.line == 0) file.line = *pending_line_;  // NAME:LINE comes first
        pending_line_.reset();
        result_.files.push_back(std::move(file));
    }

    // The argument after an option that needs one.
    const std::string* value_of(const std::string& option) {
        // Whatever comes next is the value, even if it looks like an option: "--play --help" is
        // refused as a bad target and shows no help.
        if (next_ < args_.size()) return &args_[next_++];
        fail("option '" + option + "' needs a value");
        return nullptr;
    }

    void take(const std::string& arg) {
        using action = command_line::action;
        // Tested first so that after -- even "-" or "+5" is a name, and "a:3" is not split.
        if (options_over_) {
            add_file({arg});
        } else if (arg == "--") {
            options_over_ = true;
        } else if (arg == "--help" || arg == "--version") {
            result_.what = arg == "--help" ? action::help : action::version;
        } else if (arg == "--recover") {
            result_.what = action::recover;
        } else if (arg == "--play") {
            if (const std::string* target = value_of(arg)) take_play(*target);
        } else if (arg == "--times") {
            if (const std::string* count = value_of(arg)) take_times(*count);
        } else if (arg == "-") {
            take_stdin();
        } else if (arg.size() > 1 && arg[0] == '+' && figure(std::string_view(arg).substr(1))) {
            pending_line_ = *figure(std::string_view(arg).substr(1));
        } else if (!arg.empty() && arg[0] == '-') {
            fail("unknown option '" + arg + "' (mivo --help lists the options)");
        } else {
            add_file(file_argument(arg, exists_));
        }
    }

    void take_play(const std::string& target) {
        if (!read_play_target(target, result_.play)) {
            fail("--play wants MACROFILE:N, N a register from 0 to 9");
            return;
        }
        if (result_.what == command_line::action::edit) result_.what = command_line::action::play;
    }

    void take_times(const std::string& count) {
        const auto n = figure(count);
        if (!n) {
            fail("--times wants a count (0: until nothing changes)");
            return;
        }
        // Only digits get this far, so the count is 0 or more; "-1" has already been refused.
        result_.play.times = *n;
        times_given_ = true;
    }

    void take_stdin() {
        if (stdin_taken_) {
            fail("standard input (-) can be read only once");
            return;
        }
        stdin_taken_ = true;
        start_file file{unnamed_buffer};
        file.text_fd = 0;
        add_file(file);
    }

    void check_play() {
        using action = command_line::action;
        // Waits for the end of the line because --times may stand before --play.
        if (result_.what != action::play) {
            if (times_given_ && result_.what == action::edit) fail("--times goes with --play");
            return;
        }
        if (result_.files.empty()) fail("--play wants the files to play the macro over");
        else if (stdin_taken_) fail("--play works on files, not on standard input (-)");
    }

    const std::vector<std::string>& args_;
    name_exists exists_;
    std::size_t next_ = 0;
    command_line result_;
    std::optional<std::int32_t> pending_line_;
    bool options_over_ = false;
    bool stdin_taken_ = false;
    bool times_given_ = false;
};

}  // namespace

bool name_in_use(const std::string& name) {
    struct stat info;
    // Any failure of lstat counts as no such name, including a directory that may not be searched.
    return lstat(name.c_str(), &info) == 0;
}

command_line read_command_line(const std::vector<std::string>& args, name_exists exists) {
    return reader(args, exists).read();
}

}  // namespace mivo
