// Random streams of editing keys and mouse clicks: whatever the order, every command must
// leave each buffer consistent (the harness checks after every run) and the
// sanitizer build must see no bad memory access.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

// A mouse click on (row, col) in the stream of key codes.
int click_code(int row, int col) { return -(row * 100 + col) - 1; }

void push(editor_harness& h, int code) {
    if (code >= 0) {
        h.pc.push_code(code);
        return;
    }
    const int cell = -code - 1;
    h.pc.push_click(cell / 100, cell % 100);
}

// Keys that leave the editor, close buffers or run programs are left out;
// every dialog key is followed by a plausible answer.
std::vector<int> random_keys(std::mt19937& rng, int count) {
    static const int plain[] = {
        'a', 'b', 'x', ' ', '(', '}', key::tab, key::enter, key::enter, key::backspace, key::del,
        key::up, key::down, key::left, key::right, key::home, key::end, key::pgup, key::pgdn,
        key::ctrl_home, key::ctrl_end, key::ctrl_pgup, key::ctrl_pgdn, key::ctrl_left,
        key::ctrl_right, key::alt_l, key::alt_w, key::alt_e, key::ctrl_e, key::alt_u, key::f7,
        key::esc, key::ins, key::alt_i, key::ctrl_g, key::alt_a, key::f6, key::alt_f6, key::ctrl_s,
        key::ctrl_d, key::ctrl_l, key::alt_b, ')', '{', '"', '\'', '*', '/'};
    std::vector<int> keys;
    std::uniform_int_distribution<int> pick(0, std::size(plain) + 8);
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
        case 2: keys.insert(keys.end(), {key::alt_f8, digit(rng)}); break;
        case 3: keys.insert(keys.end(), {key::ctrl_t, digit(rng)}); break;
        case 4: keys.insert(keys.end(), {key::alt_g, digit(rng), digit(rng), key::enter}); break;
        case 5: keys.insert(keys.end(), {key::alt_s, 'a', key::enter}); break;
        case 6: keys.insert(keys.end(), {key::f5, 'b', key::enter, 'x', 'y', key::enter}); break;
        case 7: keys.insert(keys.end(), {key::f7, "CMDx"[rng() % 4], digit(rng)}); break;
        case 8: keys.push_back(click_code(rng() % 25, rng() % 100)); break;
        }
    }
    return keys;
}

TEST(KeyStreams, KeepEveryBufferConsistent) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        editor_harness h(seed % 3 == 0 ? 24 : 25);
        h.start({"x"});
        fill_buffer(h.ed, {"int main() {", "\tif (a) { b(); }", "", "\treturn 0;", "}"});
        std::mt19937 rng(seed);
        const auto keys = random_keys(rng, 1500);
        for (std::size_t i = 0; i < keys.size(); i += 25) {
            for (std::size_t k = i; k < std::min(keys.size(), i + 25); ++k) push(h, keys[k]);
            h.run();
            ASSERT_FALSE(h.finished()) << "seed " << seed;
            if (::testing::Test::HasFailure()) FAIL() << "seed " << seed << " before key " << i + 25;
        }
    }
}

}  // namespace
}  // namespace mivo::testing
