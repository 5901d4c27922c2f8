// Long random streams of editing keys, then Ctrl-Z until nothing is left:
// the text is byte for byte what it was at the start; Ctrl-Y until nothing
// is left: byte for byte what it was at the end. Undo and redo mixed into
// the stream keep every buffer consistent after every key (the harness
// checks after each run).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

// Every command that changes text, each dialog answered.
std::vector<int> editing_keys(std::mt19937& rng, int count, bool with_undo) {
    static const int plain[] = {
        'a', 'b', 'x', ' ', '(', key::tab, key::enter, key::enter, key::backspace, key::del,
        key::up, key::down, key::left, key::right, key::home, key::end, key::pgup, key::pgdn,
        key::ctrl_home, key::ctrl_end, key::ctrl_left, key::ctrl_right, key::alt_l, key::alt_w,
        key::alt_e, key::ctrl_e, key::alt_u, key::f7, key::esc, key::ins, key::alt_i, key::ctrl_g,
        key::f6, key::alt_f6, key::ctrl_l};
    std::vector<int> keys;
    std::uniform_int_distribution<int> pick(0, std::size(plain) + 10);
    std::uniform_int_distribution<int> digit('0', '9');
    while (static_cast<int>(keys.size()) < count) {
        const int n = pick(rng);
        if (n < static_cast<int>(std::size(plain))) {
            keys.push_back(plain[n]);
            continue;
        }
        switch (n - static_cast<int>(std::size(plain))) {
        case 0: keys.insert(keys.end(), {key::alt_d, "LWEBx"[rng() % 5]}); break;
        case 1: keys.insert(keys.end(), {key::f8, digit(rng)}); break;
        case 2: keys.insert(keys.end(), {key::alt_v, "\x1a\x19q"[rng() % 3]}); break;
        case 3: keys.insert(keys.end(), {key::alt_g, digit(rng), key::enter}); break;
        case 4: keys.insert(keys.end(), {key::f5, 'b', key::enter, 'x', 'y', key::enter}); break;
        case 5: keys.insert(keys.end(), {key::f5, ' ', key::enter, key::enter}); break;
        case 6: keys.insert(keys.end(), {key::f7, "CMDx"[rng() % 4], digit(rng)}); break;
        case 7:
        case 8:
            for (int k = rng() % 7; k >= 0; --k) keys.push_back("abc def"[rng() % 7]);
            break;
        case 9:
        case 10:
            if (with_undo) keys.push_back(rng() % 3 ? key::ctrl_z : key::ctrl_y);
            break;
        }
    }
    return keys;
}

std::string buffer_bytes(const edit_buffer& b) {
    std::string bytes;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) {
        bytes += b.line(no);
        bytes += end_bytes(b.end_of(no));
    }
    return bytes;
}

std::string buffer_bytes(const editor& ed) { return buffer_bytes(*ed.cur_buffer()); }

// Presses the key until the message says it has nothing left; how often it
// took.
int press_until(editor_harness& h, int code, const char* nothing_left) {
    for (int n = 0; n < 100000; ++n) {
        h.pc.push_code(code);
        h.run();
        // The current window's message row: in a split screen the upper one's
        // may be current.
        if (h.trimmed(h.ed.message_row()) == nothing_left) return n;
    }
    ADD_FAILURE() << "never " << nothing_left;
    return -1;
}

void feed(editor_harness& h, const std::vector<int>& keys, unsigned seed) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        h.pc.push_code(keys[i]);
        h.run();
        ASSERT_FALSE(h.finished()) << "seed " << seed;
        if (::testing::Test::HasFailure()) FAIL() << "seed " << seed << " at key " << i;
    }
    // A menu left open by the stream would take the keys that follow.
    h.pc.push_code(key::esc);
    h.run();
}

std::vector<std::string> start_text() {
    std::vector<std::string> text;
    for (int i = 0; i < 8; ++i)
        text.insert(text.end(), {"int main() {", "\tif (a) { b(); }", "", "\treturn 0;", "}"});
    return text;
}

TEST(UndoStreams, UndoingEverythingGivesBackTheStartAndRedoingTheEnd) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        editor_harness h(seed % 2 ? 25 : 24);
        h.start({"x"});
        fill_buffer(h.ed, start_text());
        const std::string start = buffer_bytes(h.ed);
        std::mt19937 rng(seed);
        feed(h, editing_keys(rng, 1200, false), seed);
        const std::string end = buffer_bytes(h.ed);
        ASSERT_NE(end, start) << "seed " << seed;
        const int undone = press_until(h, key::ctrl_z, " Nothing to Undo");
        EXPECT_EQ(buffer_bytes(h.ed), start) << "seed " << seed;
        EXPECT_EQ(press_until(h, key::ctrl_y, " Nothing to Redo"), undone) << "seed " << seed;
        EXPECT_EQ(buffer_bytes(h.ed), end) << "seed " << seed;
    }
}

// Whatever was undone and redone on the way, undoing all that is left still
// leads back to the start.
TEST(UndoStreams, MixedUndoAndRedoKeepTheBuffersSound) {
    for (unsigned seed = 11; seed <= 16; ++seed) {
        editor_harness h(seed % 2 ? 25 : 24);
        h.start({"x"});
        fill_buffer(h.ed, start_text());
        const std::string start = buffer_bytes(h.ed);
        std::mt19937 rng(seed);
        feed(h, editing_keys(rng, 1500, true), seed);
        press_until(h, key::ctrl_z, " Nothing to Undo");
        EXPECT_EQ(buffer_bytes(h.ed), start) << "seed " << seed;
    }
}

// Both windows and several buffers: Alt-O, Alt-J, F9, Alt-F9, new buffers
// and renames, a file inserted with Shift-F3, a macro recorded and played,
// between the editing keys.
std::vector<int> window_and_buffer_keys(std::mt19937& rng, int count, const std::string& insert_path) {
    std::vector<int> keys;
    int opened = 0;
    while (static_cast<int>(keys.size()) < count) {
        const std::vector<int> edits = editing_keys(rng, 20, false);
        keys.insert(keys.end(), edits.begin(), edits.end());
        switch (rng() % 10) {
        case 0: keys.push_back(key::alt_o); break;
        case 1: keys.push_back(key::alt_j); break;
        case 2: keys.push_back(key::f9); break;
        case 3: keys.push_back(key::alt_f9); break;
        case 4:
            if (opened++ < 3) keys.insert(keys.end(), {key::alt_f3, 'n', '0' + opened, key::enter});
            break;
        case 5: keys.insert(keys.end(), {key::alt_r, 'r', key::enter}); break;
        case 6:
            keys.push_back(key::shift_f3);
            keys.insert(keys.end(), insert_path.begin(), insert_path.end());
            keys.push_back(key::enter);
            break;
        case 7: {
            const std::vector<int> recorded = editing_keys(rng, 8, false);
            keys.insert(keys.end(), {key::alt_m, 'D', '2'});
            keys.insert(keys.end(), recorded.begin(), recorded.end());
            keys.push_back(key::alt_m);
            break;
        }
        case 8: keys.push_back(key::alt_1 + 1); break;  // Alt-2 plays what was recorded
        default: break;
        }
    }
    return keys;
}

std::vector<edit_buffer*> buffers_of(const editor& ed) {
    std::vector<edit_buffer*> list;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next()) list.push_back(b);
    return list;
}

// Presses `code` in every buffer (F9 walks the list) until it has nothing
// left to do there.
void in_every_buffer(editor_harness& h, int code, const char* nothing_left) {
    for (std::size_t i = 0; i < buffers_of(h.ed).size(); ++i) {
        press_until(h, code, nothing_left);
        h.pc.push_code(key::f9);
        h.run();
    }
}

TEST(UndoStreams, EveryBufferGoesBackToItsOwnStartAndForwardToItsEnd) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mivo-undo-streams-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string insert_path = (dir / "insert.txt").string();
    std::ofstream(insert_path, std::ios::binary) << "inserted one\r\n\tinserted two\r\n";
    for (unsigned seed = 21; seed <= 24; ++seed) {
        editor_harness h;
        h.start({(dir / "x").string()});
        fill_buffer(h.ed, start_text());
        const edit_buffer* first = h.ed.cur_buffer();
        std::string first_start;
        for (const std::string& line : start_text()) first_start += line + "\n";
        std::mt19937 rng(seed);
        feed(h, window_and_buffer_keys(rng, 1500, insert_path), seed);
        ASSERT_GT(buffers_of(h.ed).size(), 1u) << "seed " << seed;
        std::map<const edit_buffer*, std::string> end;
        for (const edit_buffer* b : buffers_of(h.ed)) end[b] = buffer_bytes(*b);
        in_every_buffer(h, key::ctrl_z, " Nothing to Undo");
        // The buffers opened on the way started as one empty line.
        for (const edit_buffer* b : buffers_of(h.ed))
            EXPECT_EQ(buffer_bytes(*b), b == first ? first_start : "\n") << "seed " << seed;
        in_every_buffer(h, key::ctrl_y, " Nothing to Redo");
        for (const edit_buffer* b : buffers_of(h.ed)) EXPECT_EQ(buffer_bytes(*b), end[b]) << "seed " << seed;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mivo::testing
