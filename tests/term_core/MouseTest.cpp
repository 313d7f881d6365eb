// The terminal's mouse: xterm reports while the host asks for them, and selections by character,
// word and rectangle copied on release.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

using termtest::TermFixture;

namespace {

std::string Copied(const TermFixture& f)
{
    std::string text;
    for (unsigned short u : f.session.clipboard)
        if (u)
            text += static_cast<char>(u);
    return text;
}

TEST(TermMouse, ReportsClicksReleasesAndDragsByMode)
{
    TermFixture f;
    f.Start();
    f.Feed("\033[?1000h");
    f.backend.sent.clear();
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "\033[M\x20\x21\x21");
    f.backend.sent.clear();
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 3, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "");
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 3, 0, false, false, false);
    EXPECT_EQ(f.backend.sent, "\033[M\x23\x24\x21");
    f.Feed("\033[?1002h");
    f.backend.sent.clear();
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, false, false, false);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 1, 1, false, true, false);
    EXPECT_EQ(f.backend.sent, std::string("\033[M\x20\x21\x21") + "\033[M" + static_cast<char>(64 + 16) + "\x22\x22");
    // Shift with MouseOverride selects instead of reporting.
    f.backend.sent.clear();
    f.St().cfg.MouseOverride = 1;
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 0, 0, true, false, false);
    EXPECT_EQ(f.backend.sent, "");
    EXPECT_EQ(f.St().selState, 1);
}

TEST(TermMouse, DragSelectsAndReleaseCopiesWithoutTrailingBlanks)
{
    TermFixture f;
    f.Start();
    f.Feed("ab   \r\nnext line\r\n");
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
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DOUBLE, 5, 0, false, false, false);
    EXPECT_EQ(f.St().selState, 2);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 5, 0, false, false, false);
    EXPECT_EQ(Copied(f), "two");

    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_CLICK, 2, 1, false, false, true);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_DRAG, 4, 3, false, false, true);
    f.term->Mouse(TMOUSE_LEFT, TMOUSE_SELECT, TMOUSE_RELEASE, 4, 3, false, false, true);
    EXPECT_EQ(Copied(f), "cde\r\nijk\r\nopq");
}

} // namespace
