/*
 * Feeds byte strings to a key_decoder and checks the events that come out. Table rows pass through
 * decode, once with bursts whole and once a byte at a time, and both results must match the row.
 * Events and expected items are turned into text by the two describe overloads, so a comparison is
 * one string against another and a failure reads as key words. Runs of pasted text are first split
 * into characters by characters_of_runs. The separate tests below the table drive a decoder
 * directly, where its state between calls matters: what is pending, an open paste, mouse buttons,
 * an awaited cursor report.
 */
#include "platform/term_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace mivo {
namespace {

constexpr auto typed_kind = key_input::kind::typed;
constexpr auto pasted_kind = key_input::kind::pasted;

// The switch has no default, so a compiler can warn when a new kind lacks a case.
const char* kind_mark(key_input::kind kind) {
    switch (kind) {
    case key_input::kind::key: return "";
    case key_input::kind::typed: return "t";
    case key_input::kind::paste_begin: return "[";
    case key_input::kind::pasted: return "p";
    case key_input::kind::paste_end: return "]";
    case key_input::kind::pasted_text: return "r";
    }
    // Reached only by a value that matches no case; without it such a value would run off the end
    // of the function.
    return "?";
}

// What the decoder gave, in a form a failure message shows readably: key words
// in hex, a typed character's with a t before it, a pasted one's with a p, the
// paste's start and end as [0000 and ]0000, mouse reports as
// m(row,col,down,release).
std::string describe(const std::vector<input_event>& events) {
    std::string s;
    // snprintf cuts at the size of the buffer, so an unexpectedly long item would show shortened
    // rather than overrun it.
    char buf[48];
    for (const input_event& e : events) {
        // This test must come before the general keyboard one: a character without a glyph has key
        // word 0, and would otherwise print as t0000 whatever it was. The euro sign gives tU+20AC.
        // Paste markers have word 0 too, but no unicode value, so they fall through to the next
        // branch.
        if (e.type == input_event::kind::keyboard && e.key.key_word == 0 && e.key.unicode != 0)
            std::snprintf(buf, sizeof buf, "%sU+%04X ", kind_mark(e.key.type),
                          static_cast<unsigned>(e.key.unicode));
        else if (e.type == input_event::kind::keyboard)
            std::snprintf(buf, sizeof buf, "%s%04X ", kind_mark(e.key.type), e.key.key_word);
        else if (e.type == input_event::kind::cursor_report)
            std::snprintf(buf, sizeof buf, "at(%d,%d) ", e.mouse.row, e.mouse.col);
        else
            std::snprintf(buf, sizeof buf, "m(%d,%d,%d,%d) ", e.mouse.row, e.mouse.col,
                          e.mouse.left_down, e.mouse.left_release);
        // Each item ends with a space, the last one too, so the literal strings in the tests below
        // need that trailing space.
        s += buf;
    }
    return s;
}

// An expected item: a key word as it stands is a key, t(word) a typed character.
struct expected {
    // Not explicit, so that a table row can list a bare word such as 0x4800 and have it read as a
    // key of kind key.
    expected(std::uint16_t word, key_input::kind type = key_input::kind::key) : key{type, word} {}
    key_input key;
};
expected t(std::uint16_t word) { return {word, typed_kind}; }
expected p(std::uint16_t word) { return {word, pasted_kind}; }
const expected paste_begin{0, key_input::kind::paste_begin};
const expected paste_end{0, key_input::kind::paste_end};
// A typed (or pasted) character the code page has no glyph for.
expected u(char32_t unicode, key_input::kind kind = typed_kind) {
    // Word 0 with the code in unicode is the form that the first branch of describe prints as U+.
    expected e{0, kind};
    e.key.unicode = unicode;
    return e;
}

// Wraps the items as keyboard events so that both sides of a comparison go through the same
// formatter. Mouse and cursor reports can't be expressed this way; their tests compare with
// literal strings.
std::string describe(const std::vector<expected>& items) {
    std::vector<input_event> events;
    for (const expected& x : items) events.push_back({input_event::kind::keyboard, x.key, {}, {}});
    return describe(events);
}

// A paste's text comes in runs; they read as the characters they hold, one
// by one, as the editor takes them where it wants them so.
std::vector<input_event> characters_of_runs(const std::vector<input_event>& events) {
    std::vector<input_event> out;
    for (const input_event& e : events) {
        // Whatever is not a run of pasted text passes through unchanged and in its place, so the
        // order of events is kept.
        if (e.type != input_event::kind::keyboard || e.key.type != key_input::kind::pasted_text) {
            out.push_back(e);
            continue;
        }
        // A new vector for each run, so keys of an earlier run can't be added to the output a
        // second time.
        std::vector<key_input> keys;
        pasted_keys(e.text, keys);
        for (const key_input& k : keys) out.push_back({input_event::kind::keyboard, k, {}, {}});
    }
    return out;
}

// Feeds each burst (whole or a byte at a time); between bursts and at the end
// no byte arrives for ESCDELAY, so a pending decoder gets its timeout.
std::vector<input_event> decode(const std::vector<std::string>& bursts, bool byte_by_byte) {
    key_decoder decoder;
    std::vector<input_event> out;
    for (const std::string& burst : bursts) {
        // The one-byte view points at the loop's own copy of the byte, which is gone after the
        // call. A sequence cut this way decodes properly only if the decoder has stored the
        // earlier bytes itself. The explicit length also lets a zero byte through.
        if (byte_by_byte)
            for (char c : burst) decoder.feed(std::string_view(&c, 1), out);
        else
            decoder.feed(burst, out);
        // The timeout comes only at the end of a burst, in byte-by-byte mode too; after each byte
        // it would break up the very sequences under test. Inside a paste the decoder isn't
        // pending, so a paste marker cut between two bursts still joins up.
        if (decoder.pending()) decoder.timeout(out);
        EXPECT_FALSE(decoder.pending());
    }
    return characters_of_runs(out);
}

// One row of the table. Splitting input into several bursts means a pause between them: {"\x1b",
// "a"} is Esc and then a, not Alt-A. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct key_case {
    const char* name;
    std::vector<std::string> bursts;
    std::vector<expected> keys;
};

// Found by GoogleTest through argument-dependent lookup; a failing parameter then shows as its
// name.
void PrintTo(const key_case& c, std::ostream* os) { *os << c.name; }

class KeyDecoding : public testing::TestWithParam<key_case> {};

TEST_P(KeyDecoding, GivesThePcKeyWordsAndTypedCharactersWholeAndByteByByte) {
    const key_case& c = GetParam();
    // The expected keys are the same for both runs: how the bytes of a burst are cut up must not
    // change the result.
    EXPECT_EQ(describe(decode(c.bursts, false)), describe(c.keys));
    EXPECT_EQ(describe(decode(c.bursts, true)), describe(c.keys));
}

// 43 bytes in all: ESC [, forty digits and the final A. It must be defined before key_cases, which
// uses it while being initialised; objects in one source file are initialised in the order of
// their definitions.
const std::string overlong_csi = "\x1b[" + std::string(40, '1') + "A";

// In a typed word the high byte is the scan code and the low byte the character: a is 0x1E61, scan
// code 0x1E and 0x61. Keys such as the arrows have low byte 0, so Up is 0x4800. Some literals are
// split, as in "\x1b" "8", because a hex escape takes in every hex digit after it. The zero byte
// is built with a count, since a string made from a plain literal would end at it.
const key_case key_cases[] = {
    // typed characters keep the scan code of their key; control bytes are keys
    {"letters", {"azAZ"}, {t(0x1E61), t(0x2C7A), t(0x1E41), t(0x2C5A)}},
    {"digits_and_shifted_digits", {"190!("},
     {t(0x0231), t(0x0A39), t(0x0B30), t(0x0221), t(0x0A28)}},
    {"punctuation", {" -=[]\\;'`,./"},
     {t(0x3920), t(0x0C2D), t(0x0D3D), t(0x1A5B), t(0x1B5D), t(0x2B5C), t(0x273B), t(0x2827),
      t(0x2960), t(0x332C), t(0x342E), t(0x352F)}},
    {"shifted_punctuation", {"_+{}|:\"~<>?"},
     {t(0x0C5F), t(0x0D2B), t(0x1A7B), t(0x1B7D), t(0x2B7C), t(0x273A), t(0x2822), t(0x297E),
      t(0x333C), t(0x343E), t(0x353F)}},
    {"ctrl_letters", {"\x01\x03\x11\x13\x16\x1a"}, {0x1E01, 0x2E03, 0x1011, 0x1F13, 0x2F16, 0x2C1A}},
    {"tab_enter_ctrl_j", {"\t\r\n"}, {0x0F09, 0x1C0D, 0x240A}},
    {"ctrl_at", {std::string(1, '\0')}, {0x0300}},
    {"ctrl_punctuation", {"\x1c\x1d\x1e\x1f"}, {0x2B1C, 0x1B1D, 0x071E, 0x0C1F}},
    {"backspace_del_and_bs", {"\x7f\x08"}, {0x0E08, 0x0E08}},
    // ESC and Alt
    {"lone_esc", {"\x1b"}, {0x011B}},
    {"esc_then_letter_after_timeout", {"\x1b", "a"}, {0x011B, t(0x1E61)}},
    {"esc_esc", {"\x1b\x1b"}, {0x011B, 0x011B}},
    {"esc_esc_sequence", {"\x1b\x1b[A"}, {0x011B, 0x4800}},
    {"alt_letters_either_case", {"\x1bx\x1bX\x1bq\x1bm"}, {0x2D00, 0x2D00, 0x1000, 0x3200}},
    {"alt_number_row", {"\x1b" "1\x1b" "8\x1b" "9\x1b" "0\x1b-\x1b="},
     {0x7800, 0x7F00, 0x8000, 0x8100, 0x8200, 0x8300}},
    {"alt_backspace_enter_tab", {"\x1b\x7f\x1b\x08\x1b\r\x1b\t"}, {0x0E00, 0x0E00, 0x1C00, 0xA500}},
    {"esc_then_other_byte", {"\x1b;\x1b\x01"}, {0x011B, t(0x273B), 0x011B, 0x1E01}},
    {"esc_bracket_timeout_is_alt_bracket", {"\x1b["}, {0x1A00}},
    {"esc_o_timeout_is_alt_o", {"\x1bO"}, {0x1800}},
    {"partial_sequence_timeout_dropped", {"\x1b[1;", "\x1b[[", "x"}, {t(0x2D78)}},
    // cursor and edit keys
    {"csi_arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"ss3_arrows", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"home", {"\x1b[H\x1bOH\x1b[1~\x1b[7~"}, {0x4700, 0x4700, 0x4700, 0x4700}},
    {"end", {"\x1b[F\x1bOF\x1b[4~\x1b[8~"}, {0x4F00, 0x4F00, 0x4F00, 0x4F00}},
    {"ins_del_pgup_pgdn", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {0x5200, 0x5300, 0x4900, 0x5100}},
    {"keypad_5", {"\x1b[E\x1bOE"}, {0x4C00, 0x4C00}},
    {"shift_tab", {"\x1b[Z"}, {0x0F00}},
    // function keys
    {"ss3_f1_f4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"csi_f1_f4", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"linux_f1_f5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"f5_f12", {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
    {"rxvt_shift_f3_f10", {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~"},
     {0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00}},
    {"rxvt_suffixes", {"\x1b[3^\x1b[23$\x1b[24@\x1bOa\x1b[b"}, {0x9300, 0x8700, 0x8A00, 0x8D00, 0x5000}},
    // modified keys
    {"ctrl_left", {"\x1b[1;5D"}, {0x7300}},
    {"ctrl_pgup", {"\x1b[5;5~"}, {0x8400}},
    {"shift_f3", {"\x1b[1;2R"}, {0x5600}},
    {"alt_f2", {"\x1b[1;3Q"}, {0x6900}},
    {"ctrl_f9", {"\x1b[20;5~"}, {0x6600}},
    {"alt_f10", {"\x1b[21;3~"}, {0x7100}},
    {"shift_ctrl_alt_f1", {"\x1b[1;2P\x1b[1;5P\x1b[1;3P"}, {0x5400, 0x5E00, 0x6800}},
    {"modified_f11_f12", {"\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~"},
     {0x8700, 0x8800, 0x8900, 0x8A00, 0x8B00, 0x8C00}},
    {"ctrl_cursor_keys",
     {"\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"},
     {0x7400, 0x7500, 0x7600, 0x7700, 0x8D00, 0x9100, 0x9200, 0x9300}},
    {"alt_cursor_keys",
     {"\x1b[1;3H\x1b[1;3A\x1b[5;3~\x1b[1;3D\x1b[1;3C\x1b[1;3F\x1b[1;3B\x1b[6;3~\x1b[2;3~\x1b[3;3~"},
     {0x9700, 0x9800, 0x9900, 0x9B00, 0x9D00, 0x9F00, 0xA000, 0xA100, 0xA200, 0xA300}},
    {"shift_cursor_is_plain", {"\x1b[1;2A\x1b[1;2H\x1b[6;2~"}, {0x4800, 0x4700, 0x5100}},
    {"ctrl_alt_prefers_alt", {"\x1b[3;7~\x1b[1;8D"}, {0xA300, 0x9B00}},
    {"ss3_with_modifier", {"\x1bO5D\x1bO2R"}, {0x7300, 0x5600}},
    {"csi_u_and_modify_other_keys", {"\x1b[97;5u\x1b[27;3;120~\x1b[97;3u"}, {0x1E01, 0x2D00, 0x1E00}},
    // paste
    // paste: text between the markers, every line end (CR, LF, CR LF) one 0x0D
    {"bracketed_paste",
     {"\x1b[200~a\nb\rc\r\nd\n\n\x1b[201~\n"},
     {paste_begin, p(0x1E61), p(0x0D), p(0x3062), p(0x0D), p(0x2E63), p(0x0D), p(0x2064), p(0x0D),
      p(0x0D), paste_end, 0x240A}},
    {"bracketed_paste_utf8_and_tab", {"\x1b[200~\xc3\xa4\t\xe2\x82\xac\r\xc3\xa9\nb\x1b[201~"},
     {paste_begin, p(0x0084), p(0x09), u(0x20AC, pasted_kind), p(0x0D), p(0x0082), p(0x0D), p(0x3062), paste_end}},
    {"bracketed_paste_runs_no_key",
     {"\x1b[200~\x01\x18\x1b[A\x1bOP\x1b[<0;1;1M\x1b[[A\x1b\x1bx\x08\x7f\f\x1b[201~"},
     {paste_begin, p(0x184F), p(0x1950), p(0x2D78), p(0x0C), paste_end}},
    {"bracketed_paste_cut_in_bursts", {"\x1b[200~a\r", "\n", "\x1b", "[201~x"},
     {paste_begin, p(0x1E61), p(0x0D), paste_end, t(0x2D78)}},
    // broken input never becomes text
    {"esc_in_sequence_restarts", {"\x1b[1;\x1b[A\x1b[12\x1bx"}, {0x4800, 0x2D00}},
    {"unknown_sequences_swallowed", {"\x1b[99~\x1b[?1;2c\x1bOz\x1b[1;5Y\x1b[[Z\x1b[2Ax"},
     {t(0x2D78)}},
    {"control_byte_aborts_sequence", {"\x1b[1\x01x"}, {t(0x2D78)}},
    {"overlong_sequence_dropped", {overlong_csi + "x"}, {t(0x2D78)}},
    {"mouse_wheel_dropped", {"\x1b[<64;5;5M\x1b[<65;5;5M"}, {}},
    // UTF-8
    {"utf8_with_cp437_glyph", {"\xc3\xa9\xe2\x96\x91"}, {t(0x0082), t(0x00B0)}},
    // a-umlaut, o-umlaut, u-umlaut, A-ring: the codes of Ctrl-PgUp, Alt-T, Alt-0, Shift-Tab
    {"utf8_apart_from_keys_of_the_same_code",
     {"\xc3\xa4\x1b[5;5~\xc3\xb6\x1bt\xc3\xbc\x1b" "0\xc3\x85\x1b[Z"},
     {t(0x0084), 0x8400, t(0x0094), 0x1400, t(0x0081), 0x8100, t(0x008F), 0x0F00}},
    // smiling face, eighth note, left arrow: glyphs of control codes are text too
    {"utf8_glyphs_of_control_codes", {"\xe2\x98\xba\xe2\x99\xaa\xe2\x86\x90"},
     {t(0x0001), t(0x000D), t(0x001B)}},
    {"alt_then_utf8_is_esc_and_text", {"\x1b\xc3\xa4"}, {0x011B, t(0x0084)}},
    {"utf8_without_glyph_typed_as_unicode", {"\xe2\x82\xac\xf0\x9f\x98\x80x"}, {u(0x20AC), u(0x1F600), t(0x2D78)}},
    {"utf8_malformed_dropped",
     {"\x80\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xff\xc3x"}, {t(0x2D78)}},
    {"utf8_partial_at_timeout_dropped", {"\xe2\x96", "x"}, {t(0x2D78)}},
    {"utf8_cut_by_sequence", {"\xe2\x1b[A"}, {0x4800}},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoding, testing::ValuesIn(key_cases),
                         [](const testing::TestParamInfo<key_case>& info) {
                             // The row's name ends the test's name, so a single row can be picked
                             // with a filter, for example one ending in /lone_esc.
                             return std::string(info.param.name);
                         });

TEST(KeyDecoder, PendingWhileASequenceOrCharacterIsIncomplete) {
    key_decoder decoder;
    std::vector<input_event> out;
    // One decoder serves all five prefixes, so each timeout must also leave it ready for the next
    // one. The last prefix is two bytes of a three-byte UTF-8 character.
    for (std::string_view partial : {"\x1b", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2\x96"}) {
        decoder.feed(partial, out);
        EXPECT_TRUE(decoder.pending()) << describe(out);
        decoder.timeout(out);
        EXPECT_FALSE(decoder.pending());
    }
    // A complete sequence leaves nothing to wait for, so no timeout is due after it.
    decoder.feed("\x1b[A", out);
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, AnUnterminatedPasteEndsWhenGivenUpAndLaterBytesAreKeysAgain) {
    key_decoder decoder;
    std::vector<input_event> out;
    // The burst stops inside what could be the end marker, ESC [ 201 ~.
    decoder.feed("\x1b[200~ab\x1b[20", out);
    EXPECT_TRUE(decoder.in_paste());
    EXPECT_FALSE(decoder.pending()) << "no ESCDELAY inside a paste";
    // Ending the paste by hand gives the paste_end event and drops the half marker: its bytes show
    // up neither as pasted nor as typed text. The CR after it is the Enter key 0x1C0D again, not a
    // pasted 0x0D.
    decoder.end_paste(out);
    decoder.feed("x\r", out);
    EXPECT_EQ(describe(characters_of_runs(out)), describe({paste_begin, p(0x1E61), p(0x3062), paste_end, t(0x2D78), 0x1C0D}));
}

TEST(KeyDecoder, SgrMouseReportsZeroBasedCellAndLeftButton) {
    key_decoder decoder;
    std::vector<input_event> out;
    // SGR reports give the column first and count from 1, so <35;3;2M is row 1, column 2. Adding
    // 32 to the button marks motion: 32 is a drag with the left button, 35 motion with none. A
    // final m is a release.
    decoder.feed("\x1b[<35;3;2M"     // motion, no button
                 "\x1b[<0;10;5M"     // left press
                 "\x1b[<32;11;6M"    // drag
                 "\x1b[<0;12;7m"     // left release
                 "\x1b[<2;1;1M"      // right press: the left button stays up
                 "a",
                 out);
    EXPECT_EQ(describe(out), "m(1,2,0,0) m(4,9,1,0) m(5,10,1,0) m(6,11,0,1) m(0,0,0,0) t1E61 ");
}

TEST(KeyDecoder, MalformedMouseReportsAreSwallowed) {
    key_decoder decoder;
    std::vector<input_event> out;
    // In turn: column 0, though columns count from 1; a parameter missing; one too many; a colon
    // inside a parameter. The z shows that decoding goes on normally after each has been dropped.
    decoder.feed("\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;1;2;3M\x1b[<0;1:2;3Mz", out);
    EXPECT_EQ(describe(out), "t2C7A ");
}

// The answer to "where is the cursor" spells a key too (CSI 1 ; 2 R is
// Shift-F3): it is an answer only while one is awaited, and only the first.
TEST(KeyDecoder, ACursorReportIsTakenOnlyWhileOneIsAwaited) {
    key_decoder decoder;
    std::vector<input_event> out;
    decoder.expect_cursor_report(true);
    // The first report uses up the wait, so the second, with the same bytes, is read as a key.
    decoder.feed("a\x1b[1;2R\x1b[1;2R", out);
    EXPECT_EQ(describe(out), "t1E61 at(1,2) 5600 ") << "typed before it, the answer, then Shift-F3";
    out.clear();
    decoder.expect_cursor_report(true);
    // The report inside the paste neither comes out nor uses up the wait, so the one after the end
    // marker is still taken. Its numbers come out as sent, counted from 1, unlike those of mouse
    // reports.
    decoder.feed("\x1b[200~\x1b[7;41R\x1b[201~\x1b[7;41R", out);
    EXPECT_EQ(describe(out), "[0000 ]0000 at(7,41) ") << "not inside a paste";
    out.clear();
    decoder.expect_cursor_report(false);
    decoder.feed("\x1b[1;2R", out);
    EXPECT_EQ(describe(out), "5600 ") << "given up on: the key again";
}

}  // namespace
}  // namespace mivo
