// The line discipline between typed input and a recording backend.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

using termtest::TermFixture;

namespace {

struct EditCase {
    const char* name;
    int telnetKey;
    std::string typed;
    std::string sent;
    std::vector<int> specials;
    std::string screen;
};

// Each case starts a fresh fixture, types the bytes one at a time, presses Enter where needed,
// then checks the data and specials that reached the backend and what row 0 shows.
TEST(LineDiscipline, LocalEditing)
{
    // Worked case: in "ab\x7f", the DEL erases the b, and Enter sends "a" followed by TS_EOL,
    // while the screen keeps "a"; a control character is echoed as caret notation, so \x01 shows
    // as "^A".
    const EditCase cases[] = {
        {"backspace and enter", 0, "ab\x7f", "a", {TS_EOL}, "a"},
        {"quoted interrupt", 1, "\x16\x03", "\x03", {TS_EOL}, "^C"},
        {"interrupt without telnet keys", 0, "xy\x03", "\x03", {TS_EL, TS_EOL}, "^C"},
        {"interrupt with telnet keys", 1, "xy\x03", "", {TS_EL, TS_IP}, ""},
        {"erase word", 0, "ab cd\x17", "ab ", {TS_EOL}, "ab"},
        {"erase line", 0, "abc\x15z", "z", {TS_EL, TS_EOL}, "z"},
        {"end of file on empty line", 0, "\x04", "", {TS_EOF}, ""},
        {"control character echo", 0, "\x01", "\x01", {TS_EOL}, "^A"},
    };
    for (const EditCase& c : cases) {
        TermFixture f;
        // With value 0 the tests expect local editing and echo, and with value 1 neither, as
        // WithoutEditing shows.
        f.cfg.LocalEdit = 0;
        f.cfg.LocalEcho = 0;
        f.cfg.TelnetKey = c.telnetKey;
        f.Start();
        std::string typed = c.typed;
        for (char ch : typed) {
            // DEL goes as a terminated string with length -1, while every other byte is passed
            // with an explicit length of 1, because &ch points at a single char with no
            // terminator.
            if (ch == 0x7f)
                ldisc_send(f.ld, "\x7f", -1, true);
            else
                ldisc_send(f.ld, &ch, 1, true);
        }
        // Enter is pressed only when the case expects a line end last or no specials at all, so
        // cases ending in TS_IP or TS_EOF get no extra line.
        if (c.specials.empty() || c.specials.back() == TS_EOL)
            ldisc_send(f.ld, "\r", -1, true);
        EXPECT_EQ(f.backend.sent, c.sent) << c.name;
        EXPECT_EQ(f.backend.specials, c.specials) << c.name;
        EXPECT_EQ(f.Row(0), c.screen) << c.name;
    }
}

TEST(LineDiscipline, EraseWritesBackspaceSpaceBackspacePerColumn)
{
    TermFixture f;
    f.cfg.LocalEdit = 0;
    f.cfg.LocalEcho = 0;
    f.Start();
    ldisc_send(f.ld, "x\x01", 2, true);
    EXPECT_EQ(f.Row(0), "x^A");
    // "^A" takes two columns, so the one backspace must clear both, leaving "x" with the cursor in
    // column 1.
    ldisc_send(f.ld, "\x08", -1, true);
    EXPECT_EQ(f.Row(0), "x");
    EXPECT_EQ(f.St().curX, 1);
}

TEST(LineDiscipline, WithoutEditing)
{
    TermFixture f;
    f.cfg.LocalEdit = 1;
    f.cfg.LocalEcho = 1;
    f.cfg.TelnetKey = 1;
    f.Start();
    ldisc_send(f.ld, "ls", 2, true);
    ldisc_send(f.ld, "\r", -1, true);
    ldisc_send(f.ld, "\x08", -1, true);
    // With TelnetKey 1, Enter, backspace and Ctrl-C each reach the backend as a special (TS_EOL,
    // TS_EC, TS_IP), not as data.
    ldisc_send(f.ld, "\x03", -1, true);
    EXPECT_EQ(f.backend.sent, "ls");
    EXPECT_EQ(f.backend.specials, (std::vector<int>{TS_EOL, TS_EC, TS_IP}));
    EXPECT_EQ(f.Row(0), "") << "no echo";
}

TEST(LineDiscipline, AutomaticModesFollowBackendAndTerminal)
{
    TermFixture f;
    f.Start();
    EXPECT_FALSE(ldisc_echoing(f.ld));
    f.backend.echo = 1;
    EXPECT_TRUE(ldisc_echoing(f.ld));
    f.backend.echo = 0;
    // With the default config, echo first follows the backend's echo flag; here terminal mode
    // sequences turn echo and editing on, and the full reset ESC c turns both off again.
    f.Feed("\033[12l\033[?10h");
    EXPECT_TRUE(ldisc_echoing(f.ld));
    EXPECT_TRUE(ldisc_editing(f.ld));
    f.Feed("\033c");
    EXPECT_FALSE(ldisc_echoing(f.ld)) << "neither after a reset";
    EXPECT_FALSE(ldisc_editing(f.ld));
}

TEST(LineDiscipline, WideText)
{
    TermFixture f;
    f.Start();
    // ESC %G selects UTF-8, so 0xE9 becomes two bytes and 0xAC00 three, while the lone 0xD800 is
    // sent as ".".
    f.Feed("\033%G");
    const termwchar text[] = {'a', 0xE9, 0xAC00, 0xD800};
    ldisc_send_wide(f.ld, text, 4, true);
    EXPECT_EQ(f.backend.sent, "a\xc3\xa9\xea\xb0\x80.");
}

} // namespace
