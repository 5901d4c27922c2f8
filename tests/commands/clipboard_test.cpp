// A block copied or moved into a text register also goes to the system
// clipboard, as UTF-8, where the machine has one.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// The whole buffer marked as a block, then the menu's choice and register 4.
void block_of_everything(editor_harness& h, int choice) {
    h.keys({key::ctrl_home, key::f7, key::ctrl_end, key::f7, choice, '4'});
}

TEST(Clipboard, ACopyOrAMoveIntoARegisterPutsTheLinesThere) {
    for (const int choice : {'c', 'm'}) {
        editor_harness h;
        h.pc.set_clipboard_available(true);
        start_with(h, {"int main(void)", "\treturn 0;"});
        block_of_everything(h, choice);
        // An ASSERT, because the next check reads the first entry and must not run on an empty
        // list.
        ASSERT_EQ(h.pc.clipboard().size(), 1u) << static_cast<char>(choice);
        // Each line is followed by a line feed, the last one included, and the tab goes out as a
        // tab, not as blanks.
        EXPECT_EQ(h.pc.clipboard()[0], "int main(void)\n\treturn 0;\n");
        EXPECT_EQ(register_lines(h.ed, 4), (lines{"int main(void)", "\treturn 0;"}));
        EXPECT_EQ(h.message(), " Press F1 for Help");
    }
}

TEST(Clipboard, NothingGoesWithoutAClipboardOrForOtherCommands) {
    editor_harness h;
    start_with(h, {"one", "two"});
    block_of_everything(h, 'c');
    EXPECT_EQ(register_lines(h.ed, 4), (lines{"one", "two"})) << "the register as ever";
    // Switched on only now, so the commands below would have somewhere to send to. The earlier
    // copy must not be sent late either.
    h.pc.set_clipboard_available(true);
    h.keys({key::f8, '4'});                                  // inserting a register
    h.keys({key::f7, key::f7, 'd'});                         // deleting a block
    h.keys({key::alt_f8, '4'});                              // emptying a register
    EXPECT_TRUE(h.pc.clipboard().empty());
}

// line holds the raw bytes in the buffer and sent the bytes expected on the clipboard, with the
// closing line feed.
struct charset_case {
    const char* what;
    bool utf8;
    std::string line;
    std::string sent;
};

TEST(Clipboard, TheTextGoesAsUtf8WhateverTheCharacterSet) {
    // In code page 437 the byte 82 is an accented e and goes out as C3 A9, while tab and form feed
    // pass unchanged instead of becoming glyphs. In UTF-8 mode valid sequences are copied as they
    // are, and a byte that belongs to none is converted through the same code page: a lone C3
    // becomes the box corner E2 94 9C.
    const charset_case cases[] = {
        {"code page 437", false, "caf\x82 \xcd\xcd \xb0", "caf\xc3\xa9 \xe2\x95\x90\xe2\x95\x90 \xe2\x96\x91\n"},
        {"control bytes stay", false, "a\tb\x0c", "a\tb\x0c\n"},
        {"UTF-8 as it is", true, "caf\xc3\xa9 \xe2\x94\x80 \xe4\xb8\xad", "caf\xc3\xa9 \xe2\x94\x80 \xe4\xb8\xad\n"},
        {"a stray byte as its glyph", true, "x\x82y\xc3", "x\xc3\xa9y\xe2\x94\x9c\n"},
    };
    for (const charset_case& c : cases) {
        editor_harness h;
        h.ed.utf8_text = c.utf8;
        h.pc.set_clipboard_available(true);
        start_with(h, {c.line});
        block_of_everything(h, 'c');
        ASSERT_EQ(h.pc.clipboard().size(), 1u) << c.what;
        EXPECT_EQ(h.pc.clipboard()[0], c.sent) << c.what;
    }
}

TEST(Clipboard, ABlockOfMoreThanAMegabyteStaysInTheRegisterOnly) {
    const struct {
        int count;  // lines of 500 characters and a line feed
        bool sent;
    } cases[] = {{2092, true}, {2093, false}};  // 1,048,092 bytes; 1,048,593 (over 1,048,576)
    // The two counts differ by one line and lie on both sides of the limit: 2092 lines stay 484
    // bytes below it and 2093 are 17 bytes over. The line feeds count too; without them both would
    // fit.
    for (const auto& c : cases) {
        editor_harness h;
        h.pc.set_clipboard_available(true);
        start_with(h, lines(c.count, std::string(500, 'x')));
        block_of_everything(h, 'c');
        EXPECT_EQ(h.pc.clipboard().size(), c.sent ? 1u : 0u) << c.count;
        EXPECT_EQ(h.message(), c.sent ? " Press F1 for Help" : " Block Too Large for the Clipboard (1 MB at Most)");
        // The register has no such limit, so the copy is complete even when the message says the
        // clipboard got nothing.
        EXPECT_EQ(register_lines(h.ed, 4).size(), static_cast<std::size_t>(c.count));
    }
}

}  // namespace
}  // namespace mivo::testing
