/*
 * Compares the base64 encoder and the clipboard escape sequence with exact expected bytes.
 */
#include "platform/clipboard_sequence.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

TEST(ClipboardSequence, Base64AsRfc4648Gives) {
    // The last input needs its length given: built from the bare literal, the string would end
    // before the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, encoded] : cases) EXPECT_EQ(base64(bytes), encoded) << bytes;
}

// Four bytes go in: the first three become YQli, the newline left over becomes Cg==.
TEST(ClipboardSequence, IsOsc52ForTheClipboardEndedByBel) {
    EXPECT_EQ(clipboard_sequence("a\tb\n"), "\x1b]52;c;YQliCg==\a");
}

}  // namespace
}  // namespace mivo
