// Keyboard macros as a user drives them: the Alt-M menu's keys, and what a
// register holds.
#pragma once

#include <optional>
#include <string>

#include "core/keyboard.h"
#include "support/editor_harness.h"

namespace mivo::testing {

// The keys register n holds, or nothing when it is absent.
inline std::optional<std::string> macro_keys(const editor_harness& h, int n) {
    const std::uint8_t* keys = h.ed.macro_reg[n].get();
    if (!keys) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(keys));
}

// Alt-M, D and the register's digit: a definition starts.
inline void define_macro(editor_harness& h, int n) { h.keys({key::alt_m, 'D', '0' + n}); }

// The Alt-digit that plays register n.
using key::alt_digit;

// Alt-M L, the file's name typed over the offered directory, Enter.
inline void load_macro_file(editor_harness& h, const std::string& name) {
    h.keys({key::alt_m, 'L'});
    h.type(name);
    h.keys({key::enter});
}

// Alt-M S, the name typed over the offered one, Enter.
inline void save_macro_file(editor_harness& h, const std::string& name) {
    h.keys({key::alt_m, 'S'});
    h.type(name);
    h.keys({key::enter});
}

}  // namespace mivo::testing
