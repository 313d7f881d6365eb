// What the announced terminal type promises: every output capability of Debian's description of
// xterm (infocmp -1 xterm) that a program may send, each with the screen it must give. The screens
// were checked against another terminal of the same size fed the same bytes. The capabilities left
// out change nothing that a screen shows here (the printer's mc0, meml/memu, smm/rmm, the left and
// right margins of smglp/smglr/mgc); dim, invis and italics (sitm/ritm) are dropped by design and
// must still leave the text.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using termtest::TermFixture;

namespace {

// A 10 x 4 screen full of text, the cursor on row 1, column 2; each case's bytes follow, then "#",
// which shows where the cursor was left.
const char kFilled[] = "\033[H0123456789abcdefghijklmnopqrstuvwxyz.,;:\033[2;3H";

// One capability check: input is fed after kFilled, then a "#" marks where the cursor was left.
struct ScreenCase {
    // Named in each failure message, so a broken case shows which capability failed.
    const char* cap;
    const char* input;
    // Exactly four strings, read by index 0 to 3, with trailing blanks left out because Text trims
    // them.
    std::vector<std::string> rows;
};

// Every case starts at row 1, column 2 (the 'c'). For ht, a tab goes to column 8, so "#" replaces
// 'i'. For cbt, two tabs reach 8 and then the last column 9, and a back tab returns to 8. The rep
// cases show that a repeat after a control, a sequence or another repeat prints nothing more, and
// that repeats stop at the line's end with the next print going to the next row.
const ScreenCase kScreens[] = {
    {"cr", "\r", {"0123456789", "#bcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cub1", "\b", {"0123456789", "a#cdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cub", "\033[2D", {"0123456789", "#bcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cud1", "\n", {"0123456789", "abcdefghij", "kl#nopqrst", "uvwxyz.,;:"}},
    {"cud", "\033[2B", {"0123456789", "abcdefghij", "klmnopqrst", "uv#xyz.,;:"}},
    {"cuf1", "\033[C", {"0123456789", "abc#efghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cuf", "\033[3C", {"0123456789", "abcde#ghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cuu1", "\033[A", {"01#3456789", "abcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cuu beyond the top", "\033[5A", {"01#3456789", "abcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"cup", "\033[4;7H", {"0123456789", "abcdefghij", "klmnopqrst", "uvwxyz#,;:"}},
    {"home", "\033[H", {"#123456789", "abcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"hpa", "\033[5G", {"0123456789", "abcd#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"vpa", "\033[3d", {"0123456789", "abcdefghij", "kl#nopqrst", "uvwxyz.,;:"}},
    {"ht", "\t", {"0123456789", "abcdefgh#j", "klmnopqrst", "uvwxyz.,;:"}},
    {"cbt", "\t\t\033[Z", {"0123456789", "abcdefgh#j", "klmnopqrst", "uvwxyz.,;:"}},
    {"tbc hts", "\033[3g\033[2;5H\033H\r\t", {"0123456789", "abcd#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"el", "\033[K", {"0123456789", "ab#", "klmnopqrst", "uvwxyz.,;:"}},
    {"el1", "\033[1K", {"0123456789", "  #defghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"ed", "\033[J", {"0123456789", "ab#", "", ""}},
    {"clear", "\033[H\033[2J", {"#", "", "", ""}},
    {"ech", "\033[3X", {"0123456789", "ab#  fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"dch1", "\033[P", {"0123456789", "ab#efghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"dch", "\033[3P", {"0123456789", "ab#ghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"ich", "\033[2@", {"0123456789", "ab# cdefgh", "klmnopqrst", "uvwxyz.,;:"}},
    {"il1", "\033[L", {"0123456789", "  #", "abcdefghij", "klmnopqrst"}},
    {"il", "\033[2L", {"0123456789", "  #", "", "abcdefghij"}},
    {"dl1", "\033[M", {"0123456789", "kl#nopqrst", "uvwxyz.,;:", ""}},
    {"dl", "\033[2M", {"0123456789", "uv#xyz.,;:", "", ""}},
    {"ind", "\033[4;1H\n", {"abcdefghij", "klmnopqrst", "uvwxyz.,;:", "#"}},
    {"indn", "\033[2S", {"klmnopqrst", "uv#xyz.,;:", "", ""}},
    {"ri", "\033[H\033M", {"#", "0123456789", "abcdefghij", "klmnopqrst"}},
    {"rin", "\033[2T", {"", "  #", "0123456789", "abcdefghij"}},
    {"nel", "\033E", {"0123456789", "abcdefghij", "#lmnopqrst", "uvwxyz.,;:"}},
    {"csr", "\033[2;3r\033[3;1H\n", {"0123456789", "klmnopqrst", "#", "uvwxyz.,;:"}},
    {"sc rc", "\0337\033[4;9H\0338", {"0123456789", "ab#defghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"smir rmir", "\033[4hXY\033[4l", {"0123456789", "abXY#defgh", "klmnopqrst", "uvwxyz.,;:"}},
    {"rmam smam", "\033[?7l\033[2;9HABCD\033[?7h", {"0123456789", "abcdefghA#", "klmnopqrst", "uvwxyz.,;:"}},
    {"am xenl", "\033[2;10HX", {"0123456789", "abcdefghiX", "#lmnopqrst", "uvwxyz.,;:"}},
    {"rep", "A\033[3b", {"0123456789", "abAAAA#hij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rep of 0 repeats once", "A\033[0b", {"0123456789", "abAA#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rep within the line", "\033[2;8HA\033[9b", {"0123456789", "abcdefgAAA", "#lmnopqrst", "uvwxyz.,;:"}},
    {"rep at the last column", "\033[2;10HA\033[3b", {"0123456789", "abcdefghiA", "#lmnopqrst", "uvwxyz.,;:"}},
    {"rep after a control", "A\r\033[3b", {"0123456789", "#bAdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rep after a sequence", "A\033[1m\033[3b\033[m", {"0123456789", "abA#efghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rep after rep", "A\033[1b\033[1b", {"0123456789", "abAA#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rep of line drawing", "\033(0q\033[2b\033(B", {"0123456789", "abqqq#ghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"smacs rmacs", "\033(0qx\033(B", {"0123456789", "abqx#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"sgr0 after smacs", "\033(0\033(B\033[mq", {"0123456789", "abq#efghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"smcup rmcup", "\033[?1049h\033[22;0;0tALT\033[?1049l\033[23;0;0t",
     {"0123456789", "ab#defghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"rs1", "\033c", {"#", "", "", ""}},
    {"is2 rs2", "\033[!p\033[?3;4l\033[4l\033>", {"#", "", "", ""}},
    {"is2's soft reset: origin and insert off", "\033[2;3r\033[?6h\033[4h\033[!p\033[HX",
     {"X#23456789", "abcdefghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"dim invis sitm ritm", "\033[2m\033[8m\033[3mAB\033[23m\033[m",
     {"0123456789", "abAB#fghij", "klmnopqrst", "uvwxyz.,;:"}},
    {"E3 leaves the screen", "\033[3J", {"0123456789", "ab#defghij", "klmnopqrst", "uvwxyz.,;:"}},
};

// Each case gets a fresh 4 x 10 fixture, so no mode or tab stop carries over between capabilities.
TEST(TermType, EachOutputCapabilityGivesItsScreen)
{
    for (const ScreenCase& c : kScreens) {
        TermFixture f;
        f.Start(4, 10);
        // The trailing "#" lands where the cursor was left, which makes the cursor position part
        // of the compared text.
        f.Feed(std::string(kFilled) + c.input + "#");
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(f.Text(y), c.rows[static_cast<size_t>(y)]) << c.cap << ", row " << y;
        // Invariants gives an empty string when the model is consistent, so any text here names
        // the broken rule.
        EXPECT_EQ(f.Invariants(), "") << c.cap;
    }
}

// Passes when Cell(x, 1) & mask equals value after the case's input.
struct AttrCase {
    const char* cap;
    const char* input;
    int x;
    // Limits the check to the bits the capability touches, so the rest of the cell can't fail it.
    unsigned mask;
    unsigned value;
};

// Fg(1) shifts colour 1 into the foreground field; the masks select whole fields for comparison.
const unsigned kFg = TCELL_FG, kBg = TCELL_BG;
unsigned Fg(unsigned c) { return c << TCELL_FG_SHIFT; }
unsigned Bg(unsigned c) { return c << TCELL_BG_SHIFT; }

// The cell of the "#" after each (column 2 of row 1 unless the case moves it).
const AttrCase kAttributes[] = {
    {"setaf", "\033[31m", 2, kFg, Fg(1)},
    {"setab", "\033[42m", 2, kBg, Bg(2)},
    {"setf (blue is 1)", "\033[34m", 2, kFg, Fg(4)},
    {"setb", "\033[41m", 2, kBg, Bg(1)},
    {"op", "\033[31;42m\033[39;49m", 2, kFg | kBg, Fg(8) | Bg(9)},
    {"bold", "\033[1m", 2, TCELL_BOLD, TCELL_BOLD},
    {"rev smso", "\033[7m", 2, TCELL_REVERSE, TCELL_REVERSE},
    {"rmso", "\033[7m\033[27m", 2, TCELL_REVERSE, 0},
    {"smul", "\033[4m", 2, TCELL_UNDER, TCELL_UNDER},
    {"rmul", "\033[4m\033[24m", 2, TCELL_UNDER, 0},
    {"blink", "\033[5m", 2, TCELL_BLINK, TCELL_BLINK},
    {"sgr bold underline", "\033(B\033[0;1;4m", 2, TCELL_BOLD | TCELL_UNDER | TCELL_REVERSE, TCELL_BOLD | TCELL_UNDER},
    {"sgr0", "\033[1;4;7;31m\033(B\033[m", 2, 0x3FFF0000u, TATTR_DEFAULT},
    {"bce: el takes the background", "\033[44m\033[K\033[m\033[2;10H", 9, kBg, Bg(4)},
};

TEST(TermType, AttributeCapabilitiesMarkTheCells)
{
    for (const AttrCase& c : kAttributes) {
        TermFixture f;
        f.Start(4, 10);
        // A "#" is written only for column 2, where the cursor stands. The bce case instead erases
        // from column 2 with background 4, resets the attributes and moves to column 10, then
        // checks the erased cell at x 9.
        f.Feed(std::string(kFilled) + c.input + (c.x == 2 ? "#" : ""));
        EXPECT_EQ(f.Cell(c.x, 1) & c.mask, c.value) << c.cap;
    }
}

struct StateCase {
    const char* cap;
    const char* input;
    // Receives the fixture after its input, so it can check model state, backend bytes or
    // scrollback.
    std::function<bool(TermFixture&)> holds;
};

TEST(TermType, ModeAndReplyCapabilities)
{
    // For u7, the cursor at zero-based row 1, column 2 is reported one-based as "\033[2;3R". For
    // the E3 cases, four CR LF from row 1 of a 4-row screen push lines off the top; \033[3J must
    // empty them again.
    const StateCase cases[] = {
        {"civis", "\033[?25l", [](TermFixture& f) { return !f.St().cursorOn; }},
        {"cnorm", "\033[?25l\033[?12l\033[?25h", [](TermFixture& f) { return f.St().cursorOn; }},
        {"cvvis", "\033[?25l\033[?12;25h", [](TermFixture& f) { return f.St().cursorOn; }},
        {"smkx", "\033[?1h\033=", [](TermFixture& f) { return f.St().appCursor && f.St().appKeypad; }},
        {"rmkx", "\033[?1h\033=\033[?1l\033>", [](TermFixture& f) { return !f.St().appCursor && !f.St().appKeypad; }},
        {"flash", "\033[?5h\033[?5l", [](TermFixture& f) { return !f.St().rvideo; }},
        {"kmous XM", "\033[?1006;1000h", [](TermFixture& f) { return f.St().mouseSgr && f.St().mouseMode == 1; }},
        {"XM off", "\033[?1006;1000h\033[?1006;1000l", [](TermFixture& f) { return !f.St().mouseSgr && f.St().mouseMode == 0; }},
        {"u7", "\033[6n", [](TermFixture& f) { return f.backend.sent == "\033[2;3R"; }},
        {"u9", "\033[c", [](TermFixture& f) { return f.backend.sent == "\033[?6c"; }},
        {"E3 empties the scrollback", "\r\n\r\n\r\n\r\n\033[3J", [](TermFixture& f) { return f.term->ScrollbackLength() == 0; }},
        {"lines pushed off stay without E3", "\r\n\r\n\r\n\r\n", [](TermFixture& f) { return f.term->ScrollbackLength() > 0; }},
    };
    for (const StateCase& c : cases) {
        // A fresh fixture per case, so modes set by one case can't satisfy another.
        TermFixture f;
        f.Start(4, 10);
        f.Feed(kFilled);
        // Clears whatever kFilled made the terminal send, so reply cases compare only their own
        // answer.
        f.backend.sent.clear();
        f.Feed(c.input);
        EXPECT_TRUE(c.holds(f)) << c.cap;
    }
}

} // namespace
