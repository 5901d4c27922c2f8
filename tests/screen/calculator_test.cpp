/*
 * Types keys into the calculator window of an editor in a test harness and checks what the binary,
 * hexadecimal and decimal rows show, along with the window's layout, help page and moves.
 * calc_fixture opens the window with Alt-C and reads it through its current frame, so the same
 * checks work wherever it stands. The table of cases gives each one a fresh calculator in decimal
 * mode. The other tests depend on what earlier keys left behind, since value, pending operation,
 * entry mode and position are kept by the editor and survive closing the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "screen/calculator.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

// The calculator open on an editor; rows and columns inside the window are
// counted as the window counts them (row -1 is the top border line).
struct calc_fixture {
    explicit calc_fixture(int rows = 25) : h(rows) {
        h.start({"x"});
        h.keys({key::alt_c});
    }
    const popup_frame& frame() const { return h.ed.frames[frame_calc]; }
    cell at(int row, int col) const { return h.at(frame().top + 1 + row, frame().left + 1 + col); }
    std::string text(int row, int col, int n) const {
        return h.row(frame().top + 1 + row).substr(frame().left + 1 + col, n);
    }
    // Value rows: the 32 columns from 2 to 33.
    std::string binary() const { return text(1, 2, 32); }
    // The rows are 32 columns wide because a full binary value has 32 digits. The shorter figures
    // stand at the right end of the same field.
    std::string hex() const { return text(2, 2, 32); }
    std::string decimal() const { return text(3, 2, 32); }
    // Lower-case letters are the same keys as capitals.
    void type(const std::string& keys) { h.type(keys); }

    editor_harness h;
};

// The text must not be longer than 32 characters: the subtraction is unsigned and would wrap round
// to a huge length.
std::string right(const std::string& text) { return std::string(32 - text.size(), ' ') + text; }

TEST(Calculator, OpensWithItsLayoutAndZero) {
    calc_fixture c;
    const editor& ed = c.h.ed;
    EXPECT_EQ(c.frame().top, 4);
    EXPECT_EQ(c.frame().left, 21);
    EXPECT_EQ(c.h.at(4, 21).ch, 201);
    // With the corners at (4,21) and (17,58) the inside is 12 rows of 36 columns, the width of the
    // key rows compared below.
    EXPECT_EQ(c.h.at(17, 58).ch, 188);
    EXPECT_EQ(c.text(-1, 5, 26), "[ Bin/Hex/Dec Calculator ]");
    EXPECT_EQ(c.text(1, 0, 1) + c.text(2, 0, 1) + c.text(3, 0, 1), "BHD");
    EXPECT_EQ(c.at(2, 0).attr, ed.attr_label);
    EXPECT_EQ(c.binary(), right("0"));
    EXPECT_EQ(c.hex(), right("0"));
    EXPECT_EQ(c.decimal(), right("0.000000"));
    EXPECT_EQ(c.at(1, 2).attr, ed.attr_calc_value);
    EXPECT_EQ(c.at(2, 33).attr, ed.attr_calc_hex);
    EXPECT_EQ(c.at(3, 33).attr, ed.attr_calc_value);
    // Character 17 is the left-pointing triangle of code page 437. It stands right behind the
    // value field, in the row of the current entry mode, and decimal is the mode at the start.
    EXPECT_EQ(c.at(3, 34).ch, 17) << "marker on the decimal row";
    EXPECT_EQ(c.at(2, 34).ch, ' ');
    EXPECT_EQ(c.at(3, 34).attr, ed.attr_accent);
    EXPECT_EQ(c.text(5, 0, 36), "  C D E F   + - * / % . M Entry Mode");
    EXPECT_EQ(c.text(7, 0, 36), "  8 9 A B   aNd  Or     F1  Help    ");
    EXPECT_EQ(c.text(8, 0, 36), std::string(22, ' ') + "=" + std::string(13, ' '));
    EXPECT_EQ(c.text(9, 0, 36), "  4 5 6 7   Xor  neG    F2  Clear   ");
    EXPECT_EQ(c.text(11, 0, 36), "  0 1 2 3    <    >     ESC Exit    ");
    EXPECT_EQ(c.at(5, 2).attr, ed.attr_select);
    EXPECT_EQ(c.at(7, 13).attr, ed.attr_select);
    // The = key covers rows 7 to 9 in column 22, with its sign in the middle row. Its colour is
    // therefore checked above and below the sign.
    EXPECT_EQ(c.at(7, 22).attr, ed.attr_select) << "the tall = key";
    EXPECT_EQ(c.at(9, 22).attr, ed.attr_select);
    EXPECT_EQ(c.at(5, 24).attr, ed.attr_popup);
    EXPECT_EQ(c.at(11, 31).attr, ed.attr_popup);
    EXPECT_EQ(c.at(0, 10).attr, ed.attr_status);
    EXPECT_EQ(c.at(10, 10).attr, ed.attr_status);
    EXPECT_TRUE(c.h.pc.cursor_hidden());
}

struct calc_case {
    std::string keys;  // typed into a fresh calculator; M changes the entry mode
    std::string binary, hex, decimal;
};

// The case's name on the test list: the keys as typed, then the decimal
// figure they leave.
void PrintTo(const calc_case& c, std::ostream* out) {
    // GoogleTest finds PrintTo through the namespace of the argument. Backspace and Enter are
    // spelled out because the raw control characters would garble the test list.
    for (char ch : c.keys) {
        if (ch == '\b') *out << "<BS>";
        else if (ch == '\r') *out << "<Enter>";
        else *out << ch;
    }
    *out << " shows " << c.decimal;
}

const char* const overflow = "...OverFlow...";

class CalculatorKeys : public ::testing::TestWithParam<calc_case> {};

TEST_P(CalculatorKeys, ShowTheValueInAllThreeBases) {
    const calc_case& k = GetParam();
    calc_fixture c;
    c.type(k.keys);
    EXPECT_EQ(c.binary(), right(k.binary)) << k.keys;
    EXPECT_EQ(c.hex(), right(k.hex)) << k.keys;
    EXPECT_EQ(c.decimal(), right(k.decimal)) << k.keys;
}

// Minus one in binary. Negative results are built by replacing its last digits: 29 ones and 011
// are FFFFFFFB, or -5.
const std::string ones(32, '1');

// Binary and hexadecimal show the whole part alone: 7.9 gives 111 and 7. G depends on the entry
// mode: decimal 5 becomes -5, but after one M it is hexadecimal and all bits flip, giving
// FFFFFFFA, or -6. N, O and X work bit by bit: 12 and 10 are 1100 and 1010, so N leaves 1000, or
// 8. Right shift keeps the sign, from -4 to -2. 80000000 fits 32 bits and yet counts as overflow,
// and doubling 1073741824 gets there too.
INSTANTIATE_TEST_SUITE_P(
    Examples, CalculatorKeys,
    ::testing::Values(
        calc_case{"7.9", "111", "7", "7.900000"},
        calc_case{"7/2=", "11", "3", "3.500000"},
        calc_case{"7%2=", "1", "1", "1.000000"},
        calc_case{"7%.5=", "0", "0", "0.500000"},         // refused: .5 truncates to 0
        calc_case{"4g/2=", "10", "2", "2.000000"},        // -4 / 2 refused
        calc_case{"2+3*4=", "10100", "14", "20.000000"},  // each operator ends the last one
        calc_case{"5+=", "101", "5", "5.000000"},         // the second operand is still 0
        calc_case{"12n10=", "1000", "8", "8.000000"},
        calc_case{"12O3\r", "1111", "F", "15.000000"},
        calc_case{"12x10=", "110", "6", "6.000000"},
        calc_case{"5g", ones.substr(0, 29) + "011", "FFFFFFFB", "-5.000000"},
        calc_case{"m5g", ones.substr(0, 29) + "010", "FFFFFFFA", "-6.000000"},
        calc_case{"4g>", ones.substr(0, 31) + "0", "FFFFFFFE", "-2.000000"},
        calc_case{"3<<", "1100", "C", "12.000000"},
        calc_case{"mFFFFFFFF", ones, "FFFFFFFF", "-1.000000"},
        calc_case{"m80000000", overflow, overflow, overflow},
        calc_case{"m123456789", ones.substr(0, 31), "7FFFFFFF", "2147483647.000000"},
        calc_case{"mm101x", "101", "5", "5.000000"},  // binary: other digits ignored
        calc_case{"1073741824<", overflow, overflow, overflow},
        calc_case{"2147483647+1=", overflow, overflow, overflow},
        calc_case{"9999999999", overflow, overflow, overflow},
        calc_case{"12345678901", "1001001100101100000001011010010", "499602D2",
                  "1234567890.000000"},  // the eleventh digit is beyond the limit
        calc_case{"1.5.5", "1", "1", "1.500000"},  // the conversion stops at the second point
        calc_case{"12\b", "1", "1", "1.000000"},
        calc_case{"5\b", "0", "0", "0.000000"},
        calc_case{"\b\b", "0", "0", "0.000000"},
        calc_case{"7*6m", "110", "6", "6.000000"}));  // M keeps the value shown

// What comes after a reset: nothing stays pending and digits start afresh.
TEST(Calculator, OverflowAndF2ClearTheCalculation) {
    calc_fixture c;
    c.type("m80000000");
    // The overflow has to clear the pending operation as well as the display.
    EXPECT_EQ(c.h.ed.calc.pending_op, 0);
    // Still in hexadecimal mode after the M above. The 7 must begin a new number and not be added
    // to the digits that overflowed.
    c.type("7");
    EXPECT_EQ(c.hex(), right("7"));
    c.type("2147483647+1*");  // the overflow ends the chain: * is not left pending
    EXPECT_EQ(c.decimal(), right(overflow));
    // If * had stayed pending, = would multiply here instead of leaving the 5 as typed.
    c.type("5=");
    EXPECT_EQ(c.decimal(), right("5.000000"));
    c.type("5+3");
    c.h.keys({key::f2});
    EXPECT_EQ(c.decimal(), right("0.000000"));
    // If 5+ had survived F2, = would bring the 5 back.
    c.type("=");
    EXPECT_EQ(c.decimal(), right("0.000000")) << "nothing pending after F2";
    EXPECT_EQ(c.at(2, 34).ch, 17) << "F2 keeps the entry mode";
}

TEST(Calculator, MCyclesTheMarker) {
    calc_fixture c;
    // From decimal, M goes to hexadecimal in row 2, binary in row 1 and back to decimal in row 3.
    // The inner loop also checks that the marker has left the other two rows.
    const int expected_rows[] = {2, 1, 3};
    for (int row : expected_rows) {
        c.type("m");
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(c.at(r, 34).ch, r == row ? 17 : ' ') << row;
    }
}

TEST(Calculator, StateSurvivesClosingAndEscRestoresTheScreen) {
    editor_harness h;
    h.start({"x"});
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r) before.push_back(h.row(r));
    // Closed in the middle of a sum, with 5 and + entered. The 8 after reopening shows that both
    // were kept.
    h.keys({key::alt_c, '5', '+', key::esc});
    for (int r = 0; r < 23; ++r) EXPECT_EQ(h.row(r), before[r]) << r;
    h.keys({key::alt_c});
    h.type("3=");
    // The decimal row in screen terms: row 4 + 1 + 3 = 8, column 21 + 1 + 2 = 24.
    EXPECT_EQ(h.row(8).substr(24, 32), right("8.000000"));
}

TEST(Calculator, HelpPageAndBack) {
    calc_fixture c;
    c.type("42");
    c.h.keys({key::f1});
    EXPECT_EQ(c.text(-1, 4, 27), "[  Mivo Calculator Help   ]");
    EXPECT_EQ(c.text(0, 3, 28), "Arrow Keys Move Calc. Window");
    EXPECT_EQ(c.text(4, 3, 23), "G - Values Compliment  ");
    EXPECT_EQ(c.text(11, 3, 28), "BS - Backspaces one position");
    // Row 12 is one past the twelve inside rows, so this prompt stands in the bottom border.
    EXPECT_EQ(c.text(12, 5, 25), "[ Press a Key to Return ]");
    EXPECT_EQ(c.at(12, 5).attr, c.h.ed.attr_accent);
    EXPECT_EQ(c.at(3, 20).attr, c.h.ed.attr_status);
    // Compared over the width of the value field, because a decimal value drawn here would cover
    // the blanks behind the text.
    EXPECT_EQ(c.text(3, 3, 32), "X - Logical Exclusive OR        ") << "no values on the help page";
    c.h.keys({key::esc});  // any key returns, even Esc
    EXPECT_EQ(c.decimal(), right("42.000000"));
    EXPECT_EQ(c.text(5, 26, 10), "Entry Mode");
    // The 42 is still the first operand after the help page, and the key that closed the page was
    // not taken as input.
    c.type("+1=");
    EXPECT_EQ(c.decimal(), right("43.000000"));
}

struct position { int top, left; };

// The window's moves on screens of 24, 25 and 50 rows: it stays on rows
// 0 .. rows-3 and keeps its place between uses.
TEST(Calculator, MovesWithinTheScreen) {
    for (int rows : {24, 25, 50}) {
        calc_fixture c(rows);
        // The window is 14 rows high and its bottom border may go down to row rows - 3, so the
        // lowest top is rows - 16: 9 on a screen of 25 rows.
        const int low = rows - 16;
        auto at = [&] { return position{c.frame().top, c.frame().left}; };
        // Checks the frame's record and the screen together: the corner must be drawn where the
        // frame says, and the value must have moved along with it.
        auto expect_at = [&](int top, int left, const char* what) {
            EXPECT_EQ(at().top, top) << what << " at " << rows << " rows";
            EXPECT_EQ(at().left, left) << what << " at " << rows << " rows";
            EXPECT_EQ(c.h.at(top, left).ch, 201) << what;
            EXPECT_EQ(c.decimal(), right("0.000000")) << what;
        };
        c.h.keys({key::home});
        expect_at(0, 0, "Home");
        // Each step goes on from where the last one ended, so the order of these keys cannot be
        // changed without changing the places expected.
        c.h.keys({key::up, key::left});
        expect_at(0, 0, "Up and Left at the edge");
        c.h.keys({key::pgup});
        // The window is 38 columns wide: from column 42 its right border is on column 79.
        expect_at(0, 42, "PgUp");
        c.h.keys({key::right});
        expect_at(0, 42, "Right at the edge");
        c.h.keys({key::end});
        expect_at(low, 0, "End");
        EXPECT_EQ(c.frame().bottom, rows - 3);
        c.h.keys({key::down});
        expect_at(low, 0, "Down at the edge");
        c.h.keys({key::pgdn});
        expect_at(low, 42, "PgDn");
        c.h.keys({key::up, key::left});
        expect_at(low - 1, 41, "Up and Left");
        c.h.keys({key::down, key::right});
        expect_at(low, 42, "Down and Right");
        // Closing and reopening keeps the place.
        c.h.keys({key::esc, key::alt_c});
        expect_at(low, 42, "reopened");
        c.h.keys({' '});
        expect_at(4, 21, "Space");
    }
}

TEST(Calculator, MovingLeavesNoTraceBehind) {
    editor_harness h;
    h.start({"x"});
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r) before.push_back(h.row(r));
    // A move by one row or column overlaps the old place, while PgDn goes further. Both have to
    // put back what the window covered.
    h.keys({key::alt_c, key::down, key::right, key::pgdn, key::esc});
    for (int r = 0; r < 23; ++r) EXPECT_EQ(h.row(r), before[r]) << r;
}

TEST(Calculator, AWindowLeftLowOnATallScreenIsLiftedOnAShortOne) {
    editor_harness h(50);
    h.start({"x"});
    h.keys({key::alt_c, key::pgdn, key::esc});
    ASSERT_EQ(h.ed.frames[frame_calc].bottom, 47);
    // The new size is queued, and the pass lets the editor take it up before the next key. The
    // assertion below makes sure that it did.
    h.pc.push_resize(25);
    h.pass();
    ASSERT_EQ(h.ed.geometry.rows, 25);
    h.keys({key::alt_c});
    // The top goes from row 34 to row 9 so that the bottom border is on 25 - 3 = 22. Column 42 is
    // kept.
    EXPECT_EQ(h.ed.frames[frame_calc].bottom, 22);
    EXPECT_EQ(h.at(9, 42).ch, 201);
    // The decimal row again: 9 + 1 + 3 = 13, and 42 + 1 + 2 = 45.
    EXPECT_EQ(h.row(13).substr(45, 32), right("0.000000"));
}

}  // namespace
}  // namespace mivo::testing
