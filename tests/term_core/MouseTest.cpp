// The terminal's mouse: xterm reports while the host asks for them, and selections by character,
// word and rectangle copied on release.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

using termtest::TermFixture;

namespace {

// Joins the UTF-16 units the session put on the clipboard into a byte string, skipping zero units
// and narrowing each of the others to one char, so it only suits ASCII text.
std::string Copied(const TermFixture& f)
{
    std::string text;
    for (unsigned short u : f.session.clipboard)
        if (u)
            text += static_cast<char>(u);
    return text;
}

// The X10 byte form adds 32 to each value and counts cells from 1: a left press at cell 0,0 gives
// 32+0, then 32+1 and 32+1, and a release at x 3 gives code 3 and x 32+4.
TEST(TermMouse, ReportsClicksReleasesAndDragsByMode)
{
    TermFixture f;
    f.Start();
    f.Feed("\033[?1000h");
    f.backend.sent.clear();
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "\033[M\x20\x21\x21");
    f.backend.sent.clear();
    // With only mode 1000 set, motion with the button held is not reported.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 3, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "");
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 3, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "\033[M\x23\x24\x21");
    // Mode 1002 adds reports of motion while a button is down.
    f.Feed("\033[?1002h");
    f.backend.sent.clear();
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, false, false, false);
    // The drag code is 32 for motion plus 16 for the second flag (control) plus the offset of 32,
    // so 80; cell 1,1 becomes 34 and 34.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 1, 1, false, true, false);
    EXPECT_EQ(f.backend.sent, std::string("\033[M\x20\x21\x21") + "\033[M" + static_cast<char>(64 + 16) + "\x22\x22");
    // Shift with MouseOverride selects instead of reporting.
    f.backend.sent.clear();
    f.St().cfg.MouseOverride = 1;
    // With the override set, the first flag (shift) hands the click to selection, which is left at
    // state 1 after a press.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, true, false, false);
    EXPECT_EQ(f.backend.sent, "");
    EXPECT_EQ(f.St().selState, 1);
}

TEST(TermMouse, DragSelectsAndReleaseCopiesWithoutTrailingBlanks)
{
    TermFixture f;
    f.Start();
    f.Feed("ab   \r\nnext line\r\n");
    // The selection moves to state 2 while dragging and to 3 after release, which copies it; the
    // trailing blanks of "ab   " are not copied and the drag ends on column 3 inclusive, so "next"
    // is copied.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, false, false, false);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 3, 1, false, false, false);
    EXPECT_EQ(f.St().selState, 2);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 3, 1, false, false, false);
    EXPECT_EQ(f.St().selState, 3);
    EXPECT_EQ(Copied(f), "ab\r\nnext");
}

TEST(TermMouse, DoubleClickSelectsAWordAndRectanglesCopyPieces)
{
    TermFixture f;
    f.Start();
    f.Feed("one two three\r\nabcdef\r\nghijkl\r\nmnopqr");
    // Column 5 lies inside "two" (columns 4 to 6), so a double click spreads to that whole word.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DOUBLE, 5, 0, false, false, false);
    EXPECT_EQ(f.St().selState, 2);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 5, 0, false, false, false);
    EXPECT_EQ(Copied(f), "two");

    // The last flag set on click, drag and release makes the selection a rectangle: columns 2 to 4
    // of rows 1 to 3, joined by CRLF.
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 2, 1, false, false, true);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 4, 3, false, false, true);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 4, 3, false, false, true);
    EXPECT_EQ(Copied(f), "cde\r\nijk\r\nopq");
}

} // namespace

namespace {

// One Mouse call of a case: the button, the action, the cell and the control flag; the other flags
// are always false.
struct MouseCall {
    int raw;
    int action;
    int x, y;
    bool control;
};

// The mode sequences to feed, the calls to make, the bytes the host must receive and the screen
// width needed for the cells used.
struct SgrCase {
    const char* name;
    const char* modes;
    std::vector<MouseCall> calls;
    std::string sent;
    int cols;
};

// ncurses reads the SGR form once the description's kmous asks for it: decimal cells from 1, the
// button in the low bits, M for press and drag, m for a release that names its button.
TEST(TermMouse, SgrReportsOfMode1006)
{
    // In SGR the right button is 2 and the middle 1, wheel steps are 64 and 65 with no release,
    // drag adds 32 and control 16, and a 300-column screen lets x 299 go out as 300, past what one
    // byte plus 32 can carry.
    const SgrCase cases[] = {
        {"left click and release", "\033[?1006;1000h",
         {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, false}, {TMOUSE_LEFT, TMOUSE_RELEASE, 0, 0, false}},
         "\033[<0;1;1M\033[<0;1;1m", 80},
        {"right and middle", "\033[?1000h\033[?1006h",
         {{TMOUSE_RIGHT, TMOUSE_CLICK, 4, 2, false}, {TMOUSE_RIGHT, TMOUSE_RELEASE, 4, 2, false},
          {TMOUSE_MIDDLE, TMOUSE_CLICK, 9, 3, false}, {TMOUSE_MIDDLE, TMOUSE_RELEASE, 9, 3, false}},
         "\033[<2;5;3M\033[<2;5;3m\033[<1;10;4M\033[<1;10;4m", 80},
        {"wheel steps have no release", "\033[?1006;1000h",
         {{TMOUSE_WHEEL_UP, TMOUSE_CLICK, 3, 1, false}, {TMOUSE_WHEEL_UP, TMOUSE_RELEASE, 3, 1, false},
          {TMOUSE_WHEEL_DOWN, TMOUSE_CLICK, 3, 1, false}, {TMOUSE_WHEEL_DOWN, TMOUSE_RELEASE, 3, 1, false}},
         "\033[<64;4;2M\033[<65;4;2M", 80},
        {"drag with mode 1002", "\033[?1006;1002h",
         {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, false}, {TMOUSE_LEFT, TMOUSE_DRAG, 6, 0, false}},
         "\033[<0;1;1M\033[<32;7;1M", 80},
        {"no drag with mode 1000", "\033[?1006;1000h",
         {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, false}, {TMOUSE_LEFT, TMOUSE_DRAG, 6, 0, false}},
         "\033[<0;1;1M", 80},
        {"control", "\033[?1006;1000h", {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, true}}, "\033[<16;1;1M", 80},
        {"beyond the reach of one byte", "\033[?1006;1000h", {{TMOUSE_LEFT, TMOUSE_CLICK, 299, 0, false}},
         "\033[<0;300;1M", 300},
        {"off again: the byte form", "\033[?1006;1000h\033[?1006l", {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, false}},
         "\033[M\x20\x21\x21", 80},
        {"1006 alone reports nothing", "\033[?1006h", {{TMOUSE_LEFT, TMOUSE_CLICK, 0, 0, false}}, "", 80},
    };
    for (const SgrCase& c : cases) {
        TermFixture f;
        // Each case has a fresh terminal, so modes set by one case never reach the next.
        f.Start(24, c.cols);
        f.Feed(c.modes);
        // Anything sent before the mouse calls is dropped, so only their reports are compared.
        f.backend.sent.clear();
        for (const MouseCall& m : c.calls)
            f.term->Mouse(m.raw, TMOUSE_SELECT, m.action, m.x, m.y, false, m.control, false);
        EXPECT_EQ(f.backend.sent, c.sent) << c.name;
    }
}

} // namespace
