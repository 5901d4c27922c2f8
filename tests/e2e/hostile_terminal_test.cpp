// What a hostile file, file name or input stream can do to the terminal:
// nothing. Every byte reaches the terminal as a glyph, random input neither
// crashes nor hangs the editor, a storm of resizes ends with a right screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

// The sequences the renderer writes: CSI ... final, ESC 7, 8, D, M, and on
// taking the terminal ESC ( B and SI (the ASCII character set in use).
// Returns the first byte sequence of anything else (an OSC title, a DCS, a
// bell, a raw control byte, a C1 control in UTF-8), or "".
std::string foreign_sequence(const std::string& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c == 0x1b) {
            if (i + 1 >= out.size()) return "a lone ESC at the end";
            const char next = out[i + 1];
            if (next == '7' || next == '8' || next == 'D' || next == 'M') {
                ++i;
                continue;
            }
            if (next == '(' && i + 2 < out.size() && out[i + 2] == 'B') {
                i += 2;
                continue;
            }
            if (next != '[') return "ESC " + std::string(1, next) + " at " + std::to_string(i);
            std::size_t j = i + 2;
            while (j < out.size() && (static_cast<unsigned char>(out[j]) < 0x40 ||
                                      static_cast<unsigned char>(out[j]) > 0x7e))
                ++j;
            i = j;
            continue;
        }
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\b' && c != 0x0f)
            return "control byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(out[i + 1]) <= 0x9f)
            return "a C1 control at " + std::to_string(i);
    }
    return {};
}

TEST(HostileTerminal, EveryByteOfAFileAndANameReachesTheTerminalOnlyAsGlyphs) {
    screen_options options;
    // The name holds a title sequence, a bell and a C1 CSI.
    const std::string name = "t\x1b]0;owned\x07\x9b" "2J.txt";
    options.args = {name};
    pty_screen s(options);
    s.start();  // a new file of that name: the status row shows it
    ASSERT_TRUE(s.wait_for_text(24, "File")) << s.row_text(24);
    std::string bytes;
    for (int line = 0; line < 4; ++line) {
        for (int b = 0; b < 256; ++b)
            if (b != '\n' && b != '\r' && b != 26 && (b / 64) == line) bytes += static_cast<char>(b);
        bytes += "\r\n";
    }
    std::ofstream(s.directory() + "/every-byte\x1b]52;c;b3duZWQ=\x07.txt", std::ios::binary) << bytes;
    // Open it with the picker (which lists both names) and show it.
    s.send("\x1bOR");  // F3
    ASSERT_TRUE(s.wait_for_text(23, "File to Load")) << s.row_text(23);
    s.send("\r");  // the directory it offers
    const auto listed = [&] {
        for (int r = 0; r < 25; ++r)
            if (s.row_text(r).find("every-byte") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(s.wait_until(listed)) << [&] {
        std::string all;
        for (int r = 0; r < 25; ++r) all += s.row_text(r) + "\n";
        return all;
    }();
    for (int i = 0; i < 3; ++i) {
        s.send("\x1b[B");  // Down through the list
        s.pump(milliseconds(50));
    }
    s.send("\x1b");
    s.pump(milliseconds(100));
    EXPECT_EQ(foreign_sequence(s.output()), "");
    EXPECT_NE(foreign_sequence("\x1b[H\x1b]0;title\x07"), "") << "the scan sees a title sequence";
}

TEST(HostileTerminal, AMegabyteOfRandomInputNeitherCrashesNorHangs) {
    screen_options options;
    options.unprivileged = true;
    options.env["COMSPEC"] = "/bin/true";
    options.env["SHELL"] = "/bin/true";
    options.env["MIVO_PRINTER"] = "cat >/dev/null";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    std::mt19937 rng(16);
    std::string chunk(4096, '\0');
    int sent = 0;
    for (; sent < (1 << 20) && !s.has_exited(); sent += 4096) {
        // Everything but the two ways out, Ctrl-C and Alt-X.
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            char c = static_cast<char>(rng());
            if (c == 3 || ((c == 'x' || c == 'X') && i > 0 && chunk[i - 1] == '\x1b')) c = 'a';
            chunk[i] = c;
        }
        s.send(chunk);
        s.pump(milliseconds(1));
    }
    // Leave: Esc out of whatever dialog is open, then Alt-X and yes.
    int status = -2;
    for (int attempt = 0; attempt < 40 && status == -2; ++attempt) {
        s.send("\x1b");
        s.pump(milliseconds(60));
        s.send("\x1bx");
        s.pump(milliseconds(60));
        s.send("y");
        s.pump(milliseconds(100));
        // Once the farewell is out the editor only has its memory to free.
        if (s.has_exited() || s.printed_text().find("Thank you") != std::string::npos)
            status = s.wait_exit(std::chrono::seconds(60));
    }
    EXPECT_EQ(status, 0) << "signalled " << s.exited_by_signal() << " after " << sent << " bytes\n" << [&] {
        std::ifstream stat("/proc/" + std::to_string(s.pid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::ifstream wchan("/proc/" + std::to_string(s.pid()) + "/wchan");
        std::string w;
        std::getline(wchan, w);
        return line + " wchan " + w + "\n";
    }() << [&] {
        std::string all;
        for (int r = 0; r < 25; ++r) all += s.row_text(r) + "\n";
        return all;
    }();
    EXPECT_FALSE(s.exited_by_signal());
    EXPECT_FALSE(s.alternate_screen());
    auto modes = s.terminal_modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(modes->c_lflag & ICANON);
}

TEST(HostileTerminal, AStormOfResizesEndsWithARightScreen) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1b");
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(12).find("Mivo") == std::string::npos; }));
    s.pump(milliseconds(100));
    s.send("storm");
    ASSERT_TRUE(s.wait_for_text(0, "storm")) << s.row_text(0);
    for (int i = 0; i < 100; ++i) {
        s.resize(8 + (i * 7) % 40, 40 + (i * 13) % 80);  // some below 80 x 24
        if (i % 10 == 0) s.pump(milliseconds(1));
    }
    s.resize(25, 80);
    s.send("\x13");
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(0, "storm")) << s.row_text(0);
    EXPECT_TRUE(s.wait_for_text(23, " Ignore Case in Searches")) << s.row_text(23);
}

}  // namespace
}  // namespace mivo::e2e
