// The screen model: resize with push and pull, the scrollback limit, line widths and the display
// offset.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <string>

using termtest::TermFixture;

namespace {

TEST(TermScreen, ShrinkPushesAndGrowPulls)
{
    TermFixture f;
    f.Start(24, 80);
    for (int i = 0; i < 24; ++i)
        f.Feed("row " + std::to_string(i) + (i < 23 ? "\r\n" : ""));
    ASSERT_EQ(f.St().curY, 23);
    f.term->Resize(20, 80, 1000);
    EXPECT_EQ(f.term->ScrollbackLength(), 4);
    EXPECT_EQ(f.Row(0), "row 4");
    EXPECT_EQ(f.St().curY, 19);
    f.term->Resize(24, 80, 1000);
    EXPECT_EQ(f.term->ScrollbackLength(), 0);
    EXPECT_EQ(f.Row(0), "row 0");
    EXPECT_EQ(f.St().curY, 23);
    EXPECT_EQ(f.Invariants(), "");

    f.term->Resize(20, 80, 1000);       // cursor at the bottom again: lines go to the scrollback
    f.Feed("\033[H");
    f.term->Resize(10, 80, 1000);       // cursor at the top: the bottom lines are dropped
    EXPECT_EQ(f.term->ScrollbackLength(), 4);
    EXPECT_EQ(f.Row(0), "row 4");
    EXPECT_EQ(f.Invariants(), "");
}

// The selection may reach into the scrollback: clearing it drops the selection with the lines.
TEST(TermScreen, ClearScrollbackDropsTheSelection)
{
    TermFixture f;
    f.Start(24, 80, 1000);
    for (int i = 0; i < 40; ++i)
        f.Feed("line " + std::to_string(i) + "\r\n");
    TermPos from, to;
    from.y = -10;
    to.y = 2;
    to.x = 5;
    f.term->SelectRange(from, to, false, 0);
    ASSERT_NE(f.St().selState, 0);
    f.term->ClearScrollback();
    EXPECT_EQ(f.St().selState, 0);
    EXPECT_EQ(f.term->ScrollbackLength(), 0);
    EXPECT_EQ(f.Invariants(), "");
}

// Clearing the screen keeps what lies above it, with or without pushing the screen's own lines up
// there first; the view scrolled back shows them. Only the E3 form of the erase removes them.
TEST(TermScreen, ClearingTheScreenKeepsTheScrollback)
{
    for (int push = 0; push < 2; ++push) {
        SCOPED_TRACE(push ? "erase to the scrollback" : "plain erase");
        TermFixture f;
        f.cfg.EraseToScrollback = push;
        f.Start(5, 20, 100);
        for (int i = 0; i < 12; ++i)
            f.Feed("line " + std::to_string(i) + "\r\n");
        ASSERT_EQ(f.term->ScrollbackLength(), 8);
        f.Feed("\033[2J");
        EXPECT_EQ(f.Row(0), "");
        const int above = f.term->ScrollbackLength();
        EXPECT_EQ(above, push ? 12 : 8) << "the lines above the screen were dropped";
        for (int i = 0; i < above; ++i)
            EXPECT_EQ(f.Row(i - above), "line " + std::to_string(i));
        // Scrolled back to the top, the first line shows on the view's first row.
        f.term->ScrollView(1, 0);
        EXPECT_EQ(f.St().dispOffset, -above);
        EXPECT_EQ(f.Row(f.St().dispOffset), "line 0");
        f.term->ScrollView(-1, 0);
        f.Feed("\033[3J");
        EXPECT_EQ(f.term->ScrollbackLength(), 0);
        EXPECT_EQ(f.Invariants(), "");
    }
}

TEST(TermScreen, FullScrollbackDropsTheOldest)
{
    TermFixture f;
    f.Start(24, 80, 1000);
    for (int i = 0; i < 1100; ++i)
        f.Feed("n" + std::to_string(i) + "\r\n");
    EXPECT_EQ(f.term->ScrollbackLength(), 1000);
    EXPECT_EQ(f.Row(-1000), "n77");
    f.Feed("x\r\n");
    EXPECT_EQ(f.Row(-1000), "n78");
    EXPECT_EQ(f.Invariants(), "");
}

TEST(TermScreen, OldLinesWidenOnRead)
{
    TermFixture f;
    f.Start(24, 80);
    f.Feed(std::string(81, 'w'));       // row 0 wraps
    ASSERT_TRUE(f.LineAttr(0) & TLATTR_WRAPPED);
    f.Feed("\033#6");                   // row 1 double width
    f.term->Resize(24, 100, 1000);
    unsigned* line = f.term->Line(0);
    ASSERT_EQ(line[0], 100u);
    for (int x = 80; x < 100; ++x)
        EXPECT_EQ(line[x + 1], TCELL_BLANK);
    EXPECT_EQ(f.LineAttr(0), 0u) << "wrap flags go";
    EXPECT_EQ(f.LineAttr(1), TLATTR_WIDE) << "the line mode stays";
}

TEST(TermScreen, DisplayOffsetStaysInRange)
{
    TermFixture f;
    f.Start(10, 40, 50);
    for (int i = 0; i < 60; ++i)
        f.Feed("x\r\n");
    f.term->ScrollView(1, 0);
    EXPECT_EQ(f.St().dispOffset, -50);
    f.term->Resize(10, 40, 20);         // the scrollback shrinks under the view
    EXPECT_GE(f.St().dispOffset, -f.term->ScrollbackLength());
    EXPECT_EQ(f.Invariants(), "");
    f.term->ScrollView(0, -1000);
    EXPECT_EQ(f.St().dispOffset, -20);
    f.term->ClearScrollback();
    EXPECT_EQ(f.St().dispOffset, 0);
    EXPECT_EQ(f.term->ScrollbackLength(), 0);
}

TEST(TermScreen, DataBeforeTheFirstSizeWaits)
{
    termtest::RecordingSession session;
    SessionConfig cfg;
    session_config_defaults(&cfg);
    CTelnetTerminal term(&session);
    term.Init(cfg);
    term.Data("\tab\r\n\033[5;5Hx\b\033[999C", 19);
    term.Resize(24, 80, 100);
    EXPECT_EQ(term.CheckInvariants(), "");
    EXPECT_EQ(term.Line(4)[5] & 0xFF, static_cast<unsigned>('x'));
}

TEST(TermScreen, EraseToScrollbackAndReconfigure)
{
    TermFixture f;
    f.Start(5, 20, 100);
    f.Feed("one\r\ntwo\033[2J");
    EXPECT_EQ(f.term->ScrollbackLength(), 2);
    EXPECT_EQ(f.Row(-2), "one");
    EXPECT_EQ(f.Row(0), "");

    f.Feed("\033[?1049h");
    SessionConfig cfg = f.St().cfg;
    cfg.NoAltScreen = 1;
    cfg.AutoWrapMode = 0;
    std::snprintf(cfg.Printer, sizeof cfg.Printer, "lp");
    f.term->Reconfigure(cfg);
    f.Feed("\033[5iabc");
    cfg.Printer[0] = 0;
    f.term->Reconfigure(cfg);
    EXPECT_FALSE(f.St().printing) << "a printer taken away ends the pass-through";
    EXPECT_EQ(f.session.printed, "abc") << "and its queue is drained";
    EXPECT_EQ(f.St().altShown, 0);
    EXPECT_FALSE(f.St().wrap);
    EXPECT_FALSE(f.St().other.wrap);
}

} // namespace
