// Runs the key-driven scenarios of tests/scenarios: each starts the editor
// with NAME.in, types NAME.keys, saves with Alt-F2 and compares the file with
// NAME.out byte for byte. The format is described in tests/scenarios/README.md.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/keyboard.h"
#include "support/editor_harness.h"
#include "support/scratch_files.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path scenario_dir = fs::path(__FILE__).parent_path().parent_path() / "scenarios";


int key_named(const std::string& name) {
    static const std::map<std::string, int> keys = {
        {"Enter", key::enter}, {"Tab", key::tab}, {"Esc", key::esc}, {"BS", key::backspace},
        {"Del", key::del}, {"Ins", key::ins}, {"Up", key::up}, {"Down", key::down},
        {"Left", key::left}, {"Right", key::right}, {"Home", key::home}, {"End", key::end},
        {"PgUp", key::pgup}, {"PgDn", key::pgdn}, {"C-Home", key::ctrl_home},
        {"C-End", key::ctrl_end}, {"C-Left", key::ctrl_left}, {"C-Right", key::ctrl_right},
        {"C-e", key::ctrl_e}, {"C-g", key::ctrl_g}, {"C-s", key::ctrl_s}, {"C-d", key::ctrl_d},
        {"A-l", key::alt_l}, {"A-w", key::alt_w}, {"A-e", key::alt_e}, {"A-u", key::alt_u},
        {"A-d", key::alt_d}, {"A-s", key::alt_s}, {"A-a", key::alt_a}, {"A-g", key::alt_g},
        {"A-i", key::alt_i}, {"F5", key::f5}, {"F6", key::f6}, {"A-F6", key::alt_f6},
        {"F7", key::f7}, {"F8", key::f8}, {"A-F8", key::alt_f8}, {"C-z", key::ctrl_z},
        {"C-y", key::ctrl_y}, {"lt", '<'},
    };
    const auto found = keys.find(name);
    if (found == keys.end()) throw std::invalid_argument("unknown key <" + name + ">");
    return found->second;
}

// Text as a terminal sends it (control bytes such as a tab are keys, the rest
// typed characters), <Name> as keys.
std::vector<key_event> parse_keys(const std::string& script) {
    std::vector<key_event> input;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\n' || c == '\r') continue;
        if (c != '<') {
            const int code = static_cast<unsigned char>(c);
            input.push_back({code, code >= 0x20});
            continue;
        }
        const std::size_t close = script.find('>', i);
        if (close == std::string::npos) throw std::invalid_argument("unclosed <");
        input.push_back({key_named(script.substr(i + 1, close - i - 1)), false});
        i = close;
    }
    return input;
}

std::vector<std::string> scenario_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scenario_dir))
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, SavedFileIsAsExpected) {
    const std::string name = GetParam();
    const fs::path work = fs::temp_directory_path() /
                          ("mivo-scenario-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path file = work / "file.txt";
    fs::copy_file(scenario_dir / (name + ".in"), file);
    editor_harness h;
    h.start({file.string()});
    // Each key arrives once the editor waits, as a user types: a key already
    // waiting would end a search.
    for (const key_event& in : parse_keys(read_file(scenario_dir / (name + ".keys")))) {
        h.pc.push_pause();
        if (in.typed)
            h.pc.push_typed(static_cast<std::uint8_t>(in.code));
        else
            h.pc.push_code(in.code);
    }
    h.pc.push_pause();
    h.pc.push_code(key::alt_f2);
    h.run();
    EXPECT_EQ(h.trimmed(h.ed.geometry.rows - 2), " File Saved - OK");
    EXPECT_EQ(read_file(file), read_file(scenario_dir / (name + ".out")));
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(scenario_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace mivo::testing
