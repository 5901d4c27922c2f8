#include "support/key_stream_driver.h"

#include "file/file_record.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <random>

#include "core/keyboard.h"
#include "core/messages.h"
#include "support/editor_harness.h"
#include "support/rule_check.h"
#include "support/scratch_files.h"
#include "file/save.h"
#include "file/stamp.h"
#include "file/journal_format.h"
#include "shell/bindings.h"
#include "view/window.h"

namespace mivo::testing {

namespace {

// The codes of the key table's keys whose flags hold `with` and none of
// `without`, in the order of the codes.
std::vector<int> table_keys(unsigned with, unsigned without) {
    std::vector<int> codes;
    for (const key_binding& b : key_bindings())
        if ((b.flags & with) == with && !(b.flags & without)) codes.push_back(b.code);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Every key but those that end the editor; those that close the buffer, and
// with the last one end the editor, come apart.
const std::vector<int>& command_keys() {
    static const std::vector<int> codes =
        table_keys(0, key_flag::leaves_editor | key_flag::closes_buffer);
    return codes;
}

const std::vector<int>& closing_keys() {
    static const std::vector<int> codes = table_keys(key_flag::closes_buffer, key_flag::leaves_editor);
    return codes;
}

// What a dialog waits for: answers, menu letters, register numbers, editing.
constexpr int answer_keys[] = {
    'y', 'n', 'Y', 'N', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', key::enter,
    key::enter, key::esc, 'c', 'm', 's', 'd', 'l', 'w', 'e', 'b', 'p', 'a', 'x', key::backspace,
    key::left, key::right, key::home, key::end, key::up, key::down, key::pgup, key::pgdn};

constexpr const char* start_files[] = {"one.c", "two.txt"};

bool is_recovery_question(const std::string& row) {
    return row.starts_with(message_text(msg::journal_recover)) ||
           row.starts_with(message_text(msg::journal_recover_elsewhere));
}

std::string encode(const edit_buffer& b) {
    std::string out;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) {
        out += b.line(no);
        out += end_bytes(b.end_of(no));
    }
    return out;
}

// The lines the reading rules make of a file's bytes: one for each LF (a CR
// before it is the line's end), the bytes after the last LF a last line;
// in code page 437 a Ctrl-Z ends the data.
std::vector<std::string> read_by_the_rules(std::string bytes, bool cp437) {
    if (cp437) bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t lf; (lf = bytes.find('\n', from)) != std::string::npos; from = lf + 1) {
        std::string line = bytes.substr(from, lf - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    if (from < bytes.size()) out.push_back(bytes.substr(from));
    if (out.empty()) out.push_back("");
    return out;
}

std::vector<std::string> lines_of(const edit_buffer& b) {
    std::vector<std::string> out;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) out.emplace_back(b.line(no));
    return out;
}

int buffer_count(const editor& ed) {
    int n = 0;
    for (const edit_buffer* b = ed.store.buffer_list; b; b = b->next()) ++n;
    return n;
}

}  // namespace

key_stream_driver::key_stream_driver(key_stream_options options) : options_(std::move(options)) {
    setenv("MIVO_PRINTER", "cat >/dev/null", 1);
}

key_stream_driver::~key_stream_driver() = default;

void key_stream_driver::restart() {
    h_.reset();
    if (chdir(options_.directory.c_str()) != 0) return;
    {
        std::ofstream(start_files[0]) << "int main() {\n\tif (a) { b(\"}\"); }\n\treturn 0;\n}\n";
        std::ofstream(start_files[1]) << "alpha beta\r\ngamma\r\n\r\ndelta\r\n";
    }
    // A new session: the journals of the last one would be offered again.
    std::filesystem::remove_all(state_directory());
    start_editor({start_files[0], start_files[1]});
    ++restarts_;
}

void key_stream_driver::start_editor(const std::vector<std::string>& files) {
    h_ = std::make_unique<editor_harness>(options_.rows, 3, options_.memory);
    h_->check_invariants = false;  // checked here, with the stream's position
    h_->ed.utf8_text = options_.utf8_text;
    h_->ed.pc_screen = !options_.todays_screen;
    if (options_.kill_every > 0) {
        std::filesystem::create_directories(state_directory());
        std::filesystem::permissions(state_directory(), std::filesystem::perms::owner_all);
        h_->ed.journals.use_directory(state_directory());
    }
    h_->start(files);
}

// The journals in the kept folder, each with the file it was begun for.
std::map<std::string, std::string> key_stream_driver::journals_kept_aside() const {
    std::map<std::string, std::string> subjects;
    const std::string kept = state_directory() + "/kept";
    if (!std::filesystem::is_directory(kept)) return subjects;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        const std::string bytes = read_file(entry.path());
        const read_journal journal = read_journal_bytes(bytes);
        if (journal.origin) subjects[entry.path().filename()] = journal.origin->subject;
    }
    return subjects;
}

// A file whose bytes a load gives back as they are: no NUL, no Ctrl-Z, no CR
// but in a CR LF, no line of 511 characters or more. A buffer saved with text
// that does not load back so (a carriage return typed into a line) starts its
// journal from a text its file no longer gives, and the next session keeps
// that journal aside as one of a changed file.
// Every byte comes back as it was written, but for the Ctrl-Z that ends
// code page 437 data.
bool loads_as_written(const std::string& bytes, bool cp437) { return !cp437 || bytes.find('\x1a') == std::string::npos; }

// The editor ends between two keys as a kill ends it (its journals are on the
// disk as of the last wait for a key); a new one opens the files the killed
// one had open, answers Y to every journal it finds, and must hold the very
// text the killed one held wherever that was unsaved work on a file read from
// the disk, open in one buffer only, under its own name and unchanged on the
// disk since (a journal of another name comes back under that name, and one
// of a file changed since is kept aside, not applied).
std::string key_stream_driver::kill_and_recover() {
    constexpr std::size_t most_files = 10;
    std::map<std::string, std::vector<std::string>> work;
    std::map<std::string, int> buffers_of;
    std::vector<std::string> files;
    for (const edit_buffer* b = h_->ed.store.buffer_list; b; b = b->next()) {
        if (is_unnamed(*b)) continue;
        const file_record& file = file_of(*b);
        if (buffers_of[file.path]++ == 0 && files.size() < most_files) files.push_back(file.path);
        struct stat info;
        const bool comparable = file.disk.state == file_stamp::kind::present &&
                                stat(file.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                                file.disk.name == file.path &&
                                compare_with_disk(file.disk, file.path) == disk_change::same &&
                                loads_as_written(read_file(file.path), !h_->ed.utf8_text);
        if (b->unsaved() && comparable) work[file.path] = lines_of(*b);
    }
    if (files.empty()) files = {start_files[0], start_files[1]};
    h_.reset();
    ++kills_;
    const std::map<std::string, std::string> kept_before = journals_kept_aside();
    if (chdir(options_.directory.c_str()) != 0) return "no scratch directory";
    start_editor(files);
    for (std::size_t asked = 0; asked < 2 * most_files && is_recovery_question(h_->message()); ++asked) {
        h_->pc.push_code('y');
        h_->run();
    }
    // A journal the new editor kept aside (saying so on the message row) is
    // counted, not compared: the work is in the kept folder, not lost. Those
    // kept aside by an earlier recovery do not count.
    std::set<std::string> aside;
    for (const auto& [name, subject] : journals_kept_aside())
        if (!kept_before.count(name)) aside.insert(subject);
    for (const std::string& path : files) {
        const auto held = work.find(path);
        if (held == work.end() || buffers_of[path] != 1) continue;
        if (aside.count(path)) {
            ++kept_aside_;
            continue;
        }
        for (const edit_buffer* b = h_->ed.store.buffer_list; b; b = b->next()) {
            if (file_of(*b).path != path) continue;
            if (lines_of(*b) != held->second)
                return "the journal of " + path + " gave back other text than the killed editor held";
            ++recovered_;
        }
    }
    return {};
}

void key_stream_driver::send(const std::vector<int>& codes, bool typed) {
    for (int code : codes) {
        recent_.push_back((typed ? "typed " : "key ") + std::to_string(code));
        if (recent_.size() > 16) recent_.erase(recent_.begin());
        if (typed)
            h_->pc.push_typed(static_cast<std::uint8_t>(code));
        else
            h_->pc.push_code(code);
    }
    h_->run();
    keys_sent_ += codes.size();
}

std::string key_stream_driver::check_rules() {
    return editor_fault(h_->ed);
}

// Saves each buffer, reads the file back with a second editor and compares.
std::string key_stream_driver::round_trip() {
    int n = 0;
    for (const edit_buffer* b = h_->ed.store.buffer_list; b && n < 4; b = b->next(), ++n) {
        const std::string name = options_.directory + "/round-trip-" + std::to_string(n);
        if (!save_file(h_->ed.files, name, *b, 1, b->line_count()))
            continue;  // a full disk or no memory: nothing to compare
        const std::string bytes = read_file(name);
        if (bytes != encode(*b)) return "saved bytes differ from the buffer " + file_of(*b).name;
        editor_harness reader(pc_rows, 3, 1ull << 30);
        reader.check_invariants = false;
        reader.start({name});
        const std::vector<std::string> want = read_by_the_rules(bytes, !reader.ed.utf8_text);
        if (lines_of(*reader.ed.cur_buffer()) != want)
            return "reloaded lines differ from the saved bytes of " + file_of(*b).name;
        unlink(name.c_str());
    }
    ++round_trips_;
    return {};
}

std::string key_stream_driver::run(std::span<const std::uint8_t> bytes) {
    if (!h_) restart();
    if (!h_) return "no scratch directory";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int b = bytes[i];
        const int next = i + 1 < bytes.size() ? bytes[i + 1] : 'a';
        if (b < 96) {
            send({command_keys()[b % command_keys().size()]}, false);
        } else if (b < 176) {
            send({answer_keys[b % std::size(answer_keys)]}, false);
        } else if (b < 236) {
            // Text: the next byte, any value but NUL and '/'.
            int ch = next == 0 ? 'a' : next == '/' ? '_' : next;
            send({ch}, true);
            ++i;
        } else if (b < 240) {
            // A click anywhere, the rows below the screen and columns past its right edge too.
            const int col = i + 2 < bytes.size() ? bytes[i + 2] % (options_.todays_screen ? 220 : 100) : 0;
            h_->pc.push_click(next % 30, col);
            recent_.push_back("click " + std::to_string(next % 30) + "," + std::to_string(col));
            send({1}, false);
            i += 2;
        } else if (b < 244) {
            // Closing keys only where another buffer is left to go on with.
            const std::vector<int>& closing = closing_keys();
            if (buffer_count(h_->ed) > 1) send({closing[(b - 240) * closing.size() / 4]}, false);
        } else if (b < 248) {
            h_->pc.push_resize(16 + next % 40, options_.todays_screen ? 80 + next * 7 % 120 : 0);
            send({1}, false);
            ++i;
        } else {
            h_->pc.push_tick(10 * next + 1);
            send({1}, false);
            ++i;
        }
        if (h_->finished()) {
            restart();  // a macro played F2 or F4 on the last buffer
            continue;
        }
        if (options_.kill_every > 0 && --until_kill_ <= 0) {
            // The next kill comes after between a half and one and a half of kill_every keys.
            until_kill_ = options_.kill_every / 2 + options_.kill_every * next / 256;
            if (std::string fault = kill_and_recover(); !fault.empty())
                return fault + " (after byte " + std::to_string(i) + "; last: " + recent() + ")";
        }
        if (std::string fault = check_rules(); !fault.empty())
            return fault + " (after byte " + std::to_string(i) + "; last: " + recent() + ")";
        if (++since_round_trip_ >= options_.round_trip_every) {
            since_round_trip_ = 0;
            if (std::string fault = round_trip(); !fault.empty())
                return fault + " (after byte " + std::to_string(i) + ")";
        }
    }
    return {};
}

std::string key_stream_driver::recent() const {
    std::string out;
    for (const std::string& step : recent_) out += (out.empty() ? "" : ", ") + step;
    return out;
}

std::uint64_t start_up_memory() {
    editor_harness probe;
    probe.start({start_files[0], start_files[1]});
    return probe.ed.budget.used();
}

std::vector<std::uint8_t> random_bytes(unsigned seed, std::size_t count) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

int run_unprivileged(const std::string& directory, const std::function<int()>& body) {
    if (geteuid() != 0) return body();
    constexpr uid_t nobody = 65534;
    const pid_t child = fork();
    if (child == 0) {
        if (chown(directory.c_str(), nobody, nobody) != 0) _exit(101);
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(102);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 103;
    if (WIFSIGNALED(status)) return 110 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 104;
}

}  // namespace mivo::testing
