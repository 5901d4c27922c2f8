// The key decoder: a pure state machine that turns the bytes an
// xterm-compatible terminal sends into keys (PC BIOS key words, scan code << 8
// | character, the standard INT 16h codes), typed characters (text: printable
// ASCII, UTF-8 as its CP437 byte) and mouse reports. It knows nothing
// about file descriptors or time: the caller feeds bytes and, when no byte has
// arrived within ESCDELAY of a pending escape, calls timeout().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace mivo {

struct input_event {
    enum class kind { keyboard, mouse, cursor_report } type = kind::keyboard;
    key_input key;       // kind::keyboard: a key or a typed character
    std::string text;    // key_input::kind::pasted_text: the run's bytes
    mouse_report mouse;  // kind::mouse: 0-based cell, left button;
                         // kind::cursor_report: the terminal's cursor, 1-based
};

// The characters of a pasted_text run one by one, each as the decoder gives
// a pasted character (key_input::kind::pasted), appended to out.
void pasted_keys(std::string_view run, std::vector<key_input>& out);

class key_decoder {
public:
    // Decodes bytes; complete keys, typed characters and mouse reports are
    // appended to out.
    void feed(std::string_view bytes, std::vector<input_event>& out);
    // Called when no byte arrived within ESCDELAY while pending(): a lone ESC
    // becomes Esc, an incomplete sequence is resolved or dropped.
    void timeout(std::vector<input_event>& out);
    // A partial escape sequence or UTF-8 character awaits more bytes and
    // wants timeout() after ESCDELAY (never inside a paste).
    bool pending() const;
    // Inside a bracketed paste whose end marker has not come yet.
    bool in_paste() const { return in_paste_; }
    // Ends an unterminated paste (the terminal went quiet without its end
    // marker): a partial sequence inside it is dropped, then paste_end.
    void end_paste(std::vector<input_event>& out);
    // The terminal was asked where its cursor is (CSI 6 n): the next
    // CSI row ; col R is its answer, a cursor_report, rather than the key
    // that it also spells (CSI 1 ; 2 R is Shift-F3). Off again after it,
    // or when the caller gives up waiting.
    void expect_cursor_report(bool expected) { cursor_report_expected_ = expected; }

private:
    // Longest run of parameter and intermediate bytes kept; a longer sequence
    // is still swallowed to its final byte, then dropped.
    static constexpr std::size_t max_sequence = 32;

    enum class state { ground, esc, csi, ss3, csi_bracket, utf8 };

    void feed_byte(std::uint8_t b, std::vector<input_event>& out);
    void on_ground(std::uint8_t b, std::vector<input_event>& out);
    void on_pasted(std::uint8_t b, bool after_cr);
    void on_esc(std::uint8_t b, std::vector<input_event>& out);
    void on_sequence(std::uint8_t b, std::vector<input_event>& out);
    void on_csi_bracket(std::uint8_t b, std::vector<input_event>& out);
    void on_utf8(std::uint8_t b, std::vector<input_event>& out);
    void start_utf8(std::uint8_t lead);
    void finish_csi(std::uint8_t final_byte, std::vector<input_event>& out);
    void finish_ss3(std::uint8_t final_byte, std::vector<input_event>& out);
    void finish_mouse(int button, int x, int y, bool release, std::vector<input_event>& out);
    void emit_key(std::uint16_t key_word, std::vector<input_event>& out);
    // `unicode` 0: the character of key_word's byte.
    void emit_typed(std::uint16_t key_word, std::vector<input_event>& out, char32_t unicode = 0);
    void emit_marker(key_input::kind marker, std::vector<input_event>& out);
    void emit(key_input key, std::vector<input_event>& out);
    // What is pasted goes into a run, handed out before the next event and
    // at the end of each feed.
    void flush_pasted(std::vector<input_event>& out);
    void enter(state s);

    state state_ = state::ground;
    int utf8_left_ = 0;       // continuation bytes still expected
    int utf8_length_ = 0;     // bytes of the whole character
    char32_t utf8_code_ = 0;
    std::array<std::uint8_t, max_sequence> seq_{};  // parameter and intermediate bytes
    std::size_t seq_length_ = 0;
    bool seq_overlong_ = false;
    bool in_paste_ = false;
    bool paste_after_cr_ = false;  // a pasted CR LF is one line break
    std::string paste_text_;       // the run of pasted text not yet handed out
    bool mouse_left_down_ = false;
    bool cursor_report_expected_ = false;
};

// BIOS key words the decoder produces for keys other code refers to by name.
namespace bios {
inline constexpr std::uint16_t esc = 0x011B;
inline constexpr std::uint16_t enter = 0x1C0D;
inline constexpr std::uint16_t backspace = 0x0E08;
inline constexpr std::uint16_t tab = 0x0F09;
inline constexpr std::uint16_t shift_tab = 0x0F00;
inline constexpr std::uint16_t f1 = 0x3B00;
inline constexpr std::uint16_t up = 0x4800;
inline constexpr std::uint16_t down = 0x5000;
inline constexpr std::uint16_t left = 0x4B00;
inline constexpr std::uint16_t right = 0x4D00;
inline constexpr std::uint16_t home = 0x4700;
inline constexpr std::uint16_t end = 0x4F00;
inline constexpr std::uint16_t pgup = 0x4900;
inline constexpr std::uint16_t pgdn = 0x5100;
inline constexpr std::uint16_t ins = 0x5200;
inline constexpr std::uint16_t del = 0x5300;
}  // namespace bios

}  // namespace mivo
