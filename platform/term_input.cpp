// The key decoder's state machine:
//
//   ground --ESC--> esc --[--> csi --[--> csi_bracket   (linux console F1-F5)
//     |              |          ^ params 0x20-0x3F, final 0x40-0x7E
//     |              +--O--> ss3  (params, final)
//     +--0xC2-0xF4--> utf8 (continuation bytes)
//
// An ESC in any state starts a new sequence; a byte that cannot continue a
// sequence ends it unseen, so no fragment of a sequence becomes typed text.
// Every key becomes the word INT 16h function 00h returns for it on a PC with
// a US keyboard (extended keys have character 0). What the terminal sends as
// text (printable ASCII, UTF-8) comes out as typed characters, so that the
// editor can tell a typed character from an extended key with the same code;
// control bytes, escape sequences and Alt keys are keys.
//
// Between the paste markers ESC [ 200 ~ and ESC [ 201 ~ everything is text:
// characters come out as pasted (CR, LF and CR LF as one line end), control
// bytes other than tab and form feed are dropped, and an escape sequence is
// swallowed whole, so that nothing pasted can act as a key.

#include "platform/term_input.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/term_output.h"

namespace mivo {

namespace {

constexpr std::uint8_t esc_byte = 0x1B;

constexpr std::uint16_t key_word(int scan, int ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

// ---- typed characters -------------------------------------------------------

struct key_cap {
    std::uint8_t scan;
    char plain, shifted;
};

// The US keyboard: which key gives which character.
constexpr key_cap us_keyboard[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'}, {0x14, 't', 'T'},
    {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'},
    {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},
    {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'},
    {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2B, '\\', '|'},
    {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},
    {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},
    {0x39, ' ', ' '},
};

constexpr std::array<std::uint8_t, 128> make_scan_codes() {
    std::array<std::uint8_t, 128> scan{};
    for (const key_cap& k : us_keyboard) {
        scan[static_cast<unsigned char>(k.plain)] = k.scan;
        scan[static_cast<unsigned char>(k.shifted)] = k.scan;
    }
    return scan;
}
constexpr std::array<std::uint8_t, 128> scan_of_char = make_scan_codes();

// The word for each ASCII byte typed without Alt.
constexpr std::array<std::uint16_t, 128> make_ascii_keys() {
    std::array<std::uint16_t, 128> keys{};
    for (int c = 0x20; c < 0x7F; ++c) keys[c] = key_word(scan_of_char[c], c);
    for (int c = 0x01; c <= 0x1A; ++c) keys[c] = key_word(scan_of_char['a' + c - 1], c);
    keys[0x00] = key_word(0x03, 0x00);  // Ctrl-@
    keys[0x08] = bios::backspace;       // terminals send 0x08 or 0x7F for Backspace
    keys[0x09] = bios::tab;
    keys[0x0D] = bios::enter;
    keys[0x1B] = bios::esc;
    keys[0x1C] = key_word(0x2B, 0x1C);  // Ctrl-backslash
    keys[0x1D] = key_word(0x1B, 0x1D);  // Ctrl-]
    keys[0x1E] = key_word(0x07, 0x1E);  // Ctrl-^
    keys[0x1F] = key_word(0x0C, 0x1F);  // Ctrl-_
    keys[0x7F] = bios::backspace;
    return keys;
}
constexpr std::array<std::uint16_t, 128> ascii_keys = make_ascii_keys();

constexpr std::uint16_t alt_left_bracket = 0x1A00;

// Alt with the key that types c; 0 where a terminal's ESC prefix has no
// PC Alt code we give (punctuation other than - and =).
std::uint16_t alt_key(int c) {
    switch (c) {
    case 0x08: case 0x7F: return key_word(0x0E, 0);  // Alt-Backspace
    case 0x0D: return key_word(0x1C, 0);              // Alt-Enter
    case 0x09: return key_word(0xA5, 0);              // Alt-Tab
    }
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c >= 'a' && c <= 'z') return key_word(scan_of_char[c], 0);
    // The number row: Alt-1 is 0x78 ... Alt-= 0x83.
    if ((c >= '0' && c <= '9') || c == '-' || c == '=') return key_word(scan_of_char[c] + 0x76, 0);
    return 0;
}

// ---- named keys and modifiers -----------------------------------------------

enum class pc_key {
    up, down, right, left, home, end, pgup, pgdn, ins, del, center,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, shift_tab,
};

struct key_variants {
    std::uint16_t plain, shift, ctrl, alt;
};

// Indexed by pc_key. Shift with a grey key gives the plain key, as on the PC.
constexpr key_variants pc_keys[] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // up
    {0x5000, 0x5000, 0x9100, 0xA000},  // down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // left
    {0x4700, 0x4700, 0x7700, 0x9700},  // home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // end
    {0x4900, 0x4900, 0x8400, 0x9900},  // pgup
    {0x5100, 0x5100, 0x7600, 0xA100},  // pgdn
    {0x5200, 0x5200, 0x9200, 0xA200},  // ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // del
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},  // keypad 5
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // f1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // f10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // f11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // f12
    {0x0F00, 0x0F00, 0x0F00, 0x0F00},  // shift_tab
};
static_assert(std::size(pc_keys) == static_cast<std::size_t>(pc_key::shift_tab) + 1);

struct modifiers {
    bool shift = false, alt = false, ctrl = false;
    friend modifiers operator|(modifiers a, modifiers b) {
        return {a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl};
    }
};
constexpr modifiers none{}, shift{true, false, false}, ctrl{false, false, true};

// xterm's modifier parameter is 1 + Shift(1) + Alt(2) + Ctrl(4); Meta(8) has
// no PC key and is ignored. An absent parameter (0) means none.
modifiers decode_modifier(int m) {
    const int bits = m > 1 ? m - 1 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// Alt wins over Ctrl, Ctrl over Shift: the PC has one code per key and shift state.
std::uint16_t key_with(pc_key key, modifiers m) {
    const key_variants& v = pc_keys[static_cast<int>(key)];
    if (m.alt) return v.alt;
    if (m.ctrl) return v.ctrl;
    if (m.shift) return v.shift;
    return v.plain;
}

// A character with modifiers, as xterm's modifyOtherKeys and CSI u report it.
std::uint16_t char_key(int c, modifiers m) {
    if (c <= 0 || c > 0x7F) return 0;
    if (m.alt) {
        if (std::uint16_t w = alt_key(c)) return w;
    }
    if (m.ctrl && c >= 0x40 && c <= 0x7E) return ascii_keys[c & 0x1F];
    if (m.shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return ascii_keys[c];
}

// ---- sequence tables --------------------------------------------------------

struct tilde_key {
    int code;
    pc_key key;
    modifiers implied = none;
};

// ESC [ code ~ and ESC [ code ; m ~
constexpr tilde_key csi_tilde_keys[] = {
    {1, pc_key::home}, {2, pc_key::ins}, {3, pc_key::del}, {4, pc_key::end},
    {5, pc_key::pgup}, {6, pc_key::pgdn}, {7, pc_key::home}, {8, pc_key::end},
    {11, pc_key::f1}, {12, pc_key::f2}, {13, pc_key::f3}, {14, pc_key::f4}, {15, pc_key::f5},
    {17, pc_key::f6}, {18, pc_key::f7}, {19, pc_key::f8}, {20, pc_key::f9}, {21, pc_key::f10},
    {23, pc_key::f11}, {24, pc_key::f12},
    // rxvt's shifted function keys
    {25, pc_key::f3, shift}, {26, pc_key::f4, shift}, {28, pc_key::f5, shift},
    {29, pc_key::f6, shift}, {31, pc_key::f7, shift}, {32, pc_key::f8, shift},
    {33, pc_key::f9, shift}, {34, pc_key::f10, shift},
};

struct final_key {
    char final_byte;
    pc_key key;
    modifiers implied = none;
};

// ESC [ X and ESC [ 1 ; m X
constexpr final_key csi_letter_keys[] = {
    {'A', pc_key::up}, {'B', pc_key::down}, {'C', pc_key::right}, {'D', pc_key::left},
    {'E', pc_key::center}, {'F', pc_key::end}, {'H', pc_key::home},
    {'P', pc_key::f1}, {'Q', pc_key::f2}, {'R', pc_key::f3}, {'S', pc_key::f4},
    {'Z', pc_key::shift_tab},
    // rxvt's shifted cursor keys
    {'a', pc_key::up, shift}, {'b', pc_key::down, shift},
    {'c', pc_key::right, shift}, {'d', pc_key::left, shift},
};

// ESC O X and ESC O m X
constexpr final_key ss3_keys[] = {
    {'A', pc_key::up}, {'B', pc_key::down}, {'C', pc_key::right}, {'D', pc_key::left},
    {'E', pc_key::center}, {'F', pc_key::end}, {'H', pc_key::home},
    {'P', pc_key::f1}, {'Q', pc_key::f2}, {'R', pc_key::f3}, {'S', pc_key::f4},
    // rxvt's Ctrl cursor keys
    {'a', pc_key::up, ctrl}, {'b', pc_key::down, ctrl},
    {'c', pc_key::right, ctrl}, {'d', pc_key::left, ctrl},
};

// ESC [ [ A ... E
constexpr pc_key linux_function_keys[] = {pc_key::f1, pc_key::f2, pc_key::f3, pc_key::f4,
                                          pc_key::f5};

std::uint16_t final_key_word(std::span<const final_key> table, std::uint8_t final_byte,
                             modifiers m) {
    for (const final_key& k : table)
        if (k.final_byte == final_byte) return key_with(k.key, m | k.implied);
    return 0;
}

// ---- parameters -------------------------------------------------------------

struct csi_params {
    std::uint8_t prefix = 0;  // private marker: < = > ?
    int count = 0;
    std::array<int, 4> value{};  // an empty parameter is 0
    bool valid = true;
};

csi_params parse_params(std::span<const std::uint8_t> bytes) {
    csi_params p;
    std::size_t i = 0;
    if (!bytes.empty() && bytes[0] >= 0x3C && bytes[0] <= 0x3F) p.prefix = bytes[i++];
    if (i == bytes.size()) return p;
    p.count = 1;
    for (; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            int& v = p.value[p.count - 1];
            v = std::min(v * 10 + (b - '0'), 99999);
        } else if (b == ';' && p.count < static_cast<int>(p.value.size())) {
            ++p.count;
        } else {
            p.valid = false;  // sub-parameters, intermediates, too many parameters
            return p;
        }
    }
    return p;
}

// rxvt ends a modified ~ key with $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift).
modifiers rxvt_suffix(std::uint8_t final_byte) {
    switch (final_byte) {
    case '$': return shift;
    case '^': return ctrl;
    case '@': return shift | ctrl;
    default: return none;
    }
}

std::uint16_t csi_tilde_key_word(const csi_params& p, std::uint8_t final_byte) {
    if (p.count == 3 && p.value[0] == 27 && final_byte == '~')  // modifyOtherKeys
        return char_key(p.value[2], decode_modifier(p.value[1]));
    if (p.count < 1 || p.count > 2) return 0;
    for (const tilde_key& k : csi_tilde_keys)
        if (k.code == p.value[0])
            return key_with(k.key, decode_modifier(p.value[1]) | k.implied |
                                       rxvt_suffix(final_byte));
    return 0;
}

std::uint16_t csi_key_word(const csi_params& p, std::uint8_t final_byte) {
    switch (final_byte) {
    case '~': case '$': case '^': case '@': return csi_tilde_key_word(p, final_byte);
    case 'u': return p.count <= 2 ? char_key(p.value[0], decode_modifier(p.value[1])) : 0;
    }
    if (p.count > 2 || p.value[0] > 1) return 0;
    return final_key_word(csi_letter_keys, final_byte, decode_modifier(p.value[1]));
}

bool only_digits(std::span<const std::uint8_t> bytes) {
    return !bytes.empty() &&
           std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= '0' && b <= '9'; });
}

}  // namespace

// ---- the state machine ------------------------------------------------------

void key_decoder::feed(std::string_view bytes, std::vector<input_event>& out) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Most of a paste is printable ASCII: taken a stretch at a time.
        if (in_paste_ && state_ == state::ground) {
            std::size_t j = i;
            while (j < bytes.size() && static_cast<std::uint8_t>(bytes[j]) >= 0x20 &&
                   static_cast<std::uint8_t>(bytes[j]) < 0x7F)
                ++j;
            if (j > i) {
                paste_text_.append(bytes.substr(i, j - i));
                paste_after_cr_ = false;
                i = j;
                continue;
            }
        }
        feed_byte(static_cast<std::uint8_t>(bytes[i++]), out);
    }
    flush_pasted(out);
}

void key_decoder::flush_pasted(std::vector<input_event>& out) {
    if (paste_text_.empty()) return;
    input_event e;
    e.key = {key_input::kind::pasted_text, 0};
    e.text = std::move(paste_text_);
    paste_text_.clear();
    out.push_back(std::move(e));
}

// Inside a paste a sequence is not cut short by ESCDELAY: the paste's end
// marker may come in two reads, and only end_paste() gives up on it.
bool key_decoder::pending() const { return state_ != state::ground && !in_paste_; }

void key_decoder::timeout(std::vector<input_event>& out) {
    if (in_paste_) return;
    const state was = state_;
    const bool bare = seq_length_ == 0 && !seq_overlong_;
    enter(state::ground);
    if (was == state::esc) emit_key(bios::esc, out);
    // A lone ESC [ or ESC O is what Alt-[ and Alt-O send.
    else if (was == state::csi && bare) emit_key(alt_left_bracket, out);
    else if (was == state::ss3 && bare) emit_key(alt_key('O'), out);
}

void key_decoder::enter(state s) {
    state_ = s;
    seq_length_ = 0;
    seq_overlong_ = false;
    utf8_left_ = 0;
}

void key_decoder::end_paste(std::vector<input_event>& out) {
    if (!in_paste_) return;
    enter(state::ground);
    in_paste_ = false;
    paste_after_cr_ = false;
    emit_marker(key_input::kind::paste_end, out);
}

void key_decoder::emit(key_input key, std::vector<input_event>& out) {
    flush_pasted(out);
    const bool marker = key.type == key_input::kind::paste_begin || key.type == key_input::kind::paste_end;
    if (key.key_word == 0 && key.unicode == 0 && !marker) return;  // no such key
    input_event e;
    e.key = key;
    out.push_back(e);
}

void key_decoder::emit_key(std::uint16_t key_word, std::vector<input_event>& out) {
    emit({key_input::kind::key, key_word}, out);
}

void key_decoder::emit_typed(std::uint16_t key_word, std::vector<input_event>& out, char32_t unicode) {
    emit({in_paste_ ? key_input::kind::pasted : key_input::kind::typed, key_word,
          unicode ? unicode : char32_t{key_word & 0xFFu}},
         out);
}

void key_decoder::emit_marker(key_input::kind marker, std::vector<input_event>& out) {
    emit({marker, 0}, out);
}

void key_decoder::feed_byte(std::uint8_t b, std::vector<input_event>& out) {
    switch (state_) {
    case state::ground: on_ground(b, out); break;
    case state::esc: on_esc(b, out); break;
    case state::csi: case state::ss3: on_sequence(b, out); break;
    case state::csi_bracket: on_csi_bracket(b, out); break;
    case state::utf8: on_utf8(b, out); break;
    }
}

void key_decoder::on_ground(std::uint8_t b, std::vector<input_event>& out) {
    const bool after_cr = std::exchange(paste_after_cr_, false);
    if (b == esc_byte) {
        enter(state::esc);
    } else if (b >= 0x80) {
        start_utf8(b);
    } else if (in_paste_) {
        on_pasted(b, after_cr);
    } else if (b >= 0x20 && b < 0x7F) {
        emit_typed(ascii_keys[b], out);
    } else {
        emit_key(ascii_keys[b], out);
    }
}

void key_decoder::on_pasted(std::uint8_t b, bool after_cr) {
    if (b == '\r' || b == '\n') {
        // Pasted lines end in CR, LF or CR LF; each is one line end.
        if (!(b == '\n' && after_cr)) paste_text_ += '\r';
        paste_after_cr_ = b == '\r';
    } else if ((b >= 0x20 && b < 0x7F) || b == '\t' || b == '\f') {
        paste_text_ += static_cast<char>(b);
    }
}

void key_decoder::on_esc(std::uint8_t b, std::vector<input_event>& out) {
    if (in_paste_ && b != '[') {
        enter(state::ground);  // a pasted ESC is dropped; what follows is text
        on_ground(b, out);
        return;
    }
    switch (b) {
    case '[': enter(state::csi); return;
    case 'O': enter(state::ss3); return;
    case esc_byte: emit_key(bios::esc, out); return;  // the second ESC starts anew
    }
    enter(state::ground);
    if (b < 0x80) {
        if (std::uint16_t w = alt_key(b)) {
            emit_key(w, out);
            return;
        }
    }
    emit_key(bios::esc, out);
    on_ground(b, out);
}

void key_decoder::on_sequence(std::uint8_t b, std::vector<input_event>& out) {
    const std::span<const std::uint8_t> params(seq_.data(), seq_length_);
    if (b == esc_byte) {
        enter(state::esc);
    } else if (state_ == state::csi && b == '[' && seq_length_ == 0 && !seq_overlong_) {
        enter(state::csi_bracket);
    } else if (state_ == state::csi && b == '$' && !seq_overlong_ && only_digits(params)) {
        finish_csi(b, out);  // rxvt's Shift suffix ends the sequence
    } else if (b >= 0x20 && b <= 0x3F) {
        if (seq_length_ < max_sequence) seq_[seq_length_++] = b;
        else seq_overlong_ = true;
    } else if (b >= 0x40 && b <= 0x7E) {
        if (state_ == state::csi) finish_csi(b, out);
        else finish_ss3(b, out);
    } else {
        enter(state::ground);  // a control or 8-bit byte breaks the sequence; both are dropped
    }
}

void key_decoder::on_csi_bracket(std::uint8_t b, std::vector<input_event>& out) {
    if (b == esc_byte) {
        enter(state::esc);
        return;
    }
    enter(state::ground);
    if (b >= 'A' && b <= 'E' && !in_paste_) emit_key(key_with(linux_function_keys[b - 'A'], none), out);
}

void key_decoder::finish_csi(std::uint8_t final_byte, std::vector<input_event>& out) {
    const bool overlong = seq_overlong_;
    const csi_params p = parse_params({seq_.data(), seq_length_});
    enter(state::ground);
    if (overlong || !p.valid) return;
    if (p.prefix == '<' && !in_paste_) {
        if ((final_byte == 'M' || final_byte == 'm') && p.count == 3)
            finish_mouse(p.value[0], p.value[1], p.value[2], final_byte == 'm', out);
        return;
    }
    if (p.prefix != 0) return;
    if (cursor_report_expected_ && final_byte == 'R' && p.count == 2 && !in_paste_) {
        cursor_report_expected_ = false;
        input_event e;
        e.type = input_event::kind::cursor_report;
        e.mouse.row = p.value[0];
        e.mouse.col = p.value[1];
        out.push_back(e);
        return;
    }
    const bool marker = final_byte == '~' && p.count == 1;
    if (marker && p.value[0] == 200 && !in_paste_) {
        in_paste_ = true;
        paste_after_cr_ = false;
        emit_marker(key_input::kind::paste_begin, out);
        return;
    }
    if (marker && p.value[0] == 201) {
        end_paste(out);
        return;
    }
    if (in_paste_) return;  // a sequence inside pasted text is no key
    emit_key(csi_key_word(p, final_byte), out);
}

void key_decoder::finish_ss3(std::uint8_t final_byte, std::vector<input_event>& out) {
    const bool overlong = seq_overlong_;
    const csi_params p = parse_params({seq_.data(), seq_length_});
    enter(state::ground);
    if (overlong || !p.valid || p.prefix != 0 || p.count > 2) return;
    const int modifier = p.count > 0 ? p.value[p.count - 1] : 0;
    emit_key(final_key_word(ss3_keys, final_byte, decode_modifier(modifier)), out);
}

void key_decoder::finish_mouse(int button, int x, int y, bool release,
                               std::vector<input_event>& out) {
    // Wheel and extra buttons have no counterpart on the PC's mouse.
    if (x < 1 || y < 1 || (button & (64 | 128)) != 0) return;
    const bool left = (button & 3) == 0;
    const bool motion = (button & 32) != 0;
    bool left_release = false;
    if (release) {
        if (left) {
            mouse_left_down_ = false;
            left_release = true;
        }
    } else if (left) {
        mouse_left_down_ = true;  // press, or motion with the left button held
    } else if (motion && (button & 3) == 3) {
        mouse_left_down_ = false;  // motion with no button held
    }
    input_event e;
    e.type = input_event::kind::mouse;
    e.mouse = mouse_report{y - 1, x - 1, mouse_left_down_, left_release};
    out.push_back(e);
}

void key_decoder::start_utf8(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        utf8_length_ = 2;
        utf8_code_ = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        utf8_length_ = 3;
        utf8_code_ = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        utf8_length_ = 4;
        utf8_code_ = lead & 0x07;
    } else {
        return;  // a stray continuation byte or one UTF-8 never uses: dropped
    }
    enter(state::utf8);
    utf8_left_ = utf8_length_ - 1;
}

void key_decoder::on_utf8(std::uint8_t b, std::vector<input_event>& out) {
    if ((b & 0xC0) != 0x80) {
        enter(state::ground);  // the unfinished character is dropped
        on_ground(b, out);
        return;
    }
    utf8_code_ = utf8_code_ << 6 | (b & 0x3F);
    if (--utf8_left_ > 0) return;
    enter(state::ground);
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t cp = utf8_code_;
    if (cp < smallest[utf8_length_] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    if (in_paste_) {
        append_utf8(paste_text_, cp);
        return;
    }
    const int ch = unicode_to_cp437(cp);
    // Like a character entered with Alt and the numeric keypad: no scan code.
    emit_typed(ch > 0 && ch <= 0xFF ? static_cast<std::uint16_t>(ch) : std::uint16_t{0}, out, cp);
}

void pasted_keys(std::string_view run, std::vector<key_input>& out) {
    for (std::size_t i = 0; i < run.size();) {
        const auto b = static_cast<std::uint8_t>(run[i]);
        if (b < 0x80) {
            const bool printable = b >= 0x20 && b < 0x7F;
            out.push_back({key_input::kind::pasted, printable ? ascii_keys[b] : std::uint16_t{b},
                           printable ? char32_t{b} : char32_t{0}});
            ++i;
            continue;
        }
        // The run holds the valid sequences the decoder took.
        int size = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t cp = b & (0x3F >> (size - 1));
        for (int k = 1; k < size && i + static_cast<std::size_t>(k) < run.size(); ++k)
            cp = cp << 6 | (static_cast<std::uint8_t>(run[i + static_cast<std::size_t>(k)]) & 0x3F);
        const int ch = unicode_to_cp437(cp);
        out.push_back({key_input::kind::pasted, ch > 0 && ch <= 0xFF ? static_cast<std::uint16_t>(ch) : std::uint16_t{0}, cp});
        i += static_cast<std::size_t>(size);
    }
}

}  // namespace mivo
