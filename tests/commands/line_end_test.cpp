// Each line keeps its own end through the edits that make or join lines:
// what Alt-F2 writes back after Enter, a join or a paste in a file whose
// lines end in LF, CR LF or, the last one, nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/keyboard.h"
#include "support/editor_harness.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

// The two escape sequences mark a bracketed paste, so the editor takes the text between them as
// one paste and not as typed keys. The bytes only wait in the queue until run() lets the editor
// read them.
void paste(editor_harness& h, const std::string& text) {
    h.pc.push_terminal_bytes("\x1b[200~" + text + "\x1b[201~");
    h.run();
}

// file and saved hold whole file contents, line ends spelled out, so a CR gained or lost anywhere
// fails the comparison. edit gets an editor that has already loaded file.
struct end_case {
    const char* name;
    const char* file;
    std::function<void(editor_harness&)> edit;
    const char* saved;
};

class LineEnds : public file_test {};

TEST_F(LineEnds, EnterJoinsAndPastesKeepEachLinesOwnEnd) {
    const end_case cases[] = {
        {"Enter in a CR LF line: both parts end CR LF", "one\ntwo\r\nthree\n",
         [](editor_harness& h) { h.keys({key::down, key::right, key::enter}); }, "one\nt\r\nwo\r\nthree\n"},
        {"Enter in an LF line of the same file", "one\ntwo\r\nthree\n",
         [](editor_harness& h) { h.keys({key::right, key::enter}); }, "o\nne\ntwo\r\nthree\n"},
        {"Del at a line's end: the joined line ends as the line that ended it", "one\r\ntwo\n",
         [](editor_harness& h) { h.keys({key::end, key::del}); }, "onetwo\n"},
        {"Backspace at a line's start", "one\ntwo\r\nthree",
         [](editor_harness& h) { h.keys({key::down, key::backspace}); }, "onetwo\r\nthree"},
        {"joining the last line, which has no end", "one\r\ntwo",
         [](editor_harness& h) { h.keys({key::end, key::del}); }, "onetwo"},
        {"an edit elsewhere adds no end to the last line", "a\nb",
         [](editor_harness& h) { h.type("x"); }, "xa\nb"},
        {"Enter at the end of a last line without an end makes one", "a\nb",
         [](editor_harness& h) { h.keys({key::ctrl_end, key::end, key::enter}); }, "a\nb\n"},
        {"the same in a CR LF file", "a\r\nb",
         [](editor_harness& h) { h.keys({key::ctrl_end, key::end, key::enter}); }, "a\r\nb\r\n"},
        {"a paste into a CR LF line", "one\r\ntwo\n",
         [](editor_harness& h) {
             // The cursor stands between o and ne. The pasted LFs become CR LF, the end of the
             // line they split, and ne keeps its own CR LF behind the Z.
             h.keys({key::right});
             paste(h, "X\nY\nZ");
         },
         "oX\r\nY\r\nZne\r\ntwo\n"},
        {"a paste into an LF line of a CR LF file", "one\r\ntwo\nthree\r\n",
         [](editor_harness& h) {
             // The reverse mix: the pasted CR LF pairs turn into LF because the line two ends in
             // LF, though both its neighbours end in CR LF.
             h.keys({key::down});
             paste(h, "1\r\n2\r\n");
         },
         "one\r\n1\n2\ntwo\nthree\r\n"},
        {"a paste at the end of a last line without an end", "a\r\nb",
         [](editor_harness& h) {
             // Line b has no end to pass on, so the new break is CR LF like the one above it, and
             // 2, now the last line, stays without an end.
             h.keys({key::ctrl_end, key::end});
             paste(h, "1\n2");
         },
         "a\r\nb1\r\n2"},
    };
    for (const end_case& c : cases) {
        // Written again for each case, because the Alt-F2 of the case before saved its result over
        // the same file.
        write("f.txt", c.file);
        editor_harness h;
        h.start({path("f.txt")});
        c.edit(h);
        h.keys({key::alt_f2});
        EXPECT_EQ(read("f.txt"), c.saved) << c.name;
    }
}

}  // namespace
}  // namespace mivo::testing
