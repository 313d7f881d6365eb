// Selection spreading, copying and paste.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

using termtest::TermFixture;

namespace {

// Keeps clipboard text readable: zero units are dropped and any unit of 128 or above shows as '?'.
std::string Ascii(const std::vector<unsigned short>& units)
{
    std::string s;
    for (unsigned short u : units)
        if (u)
            s += u < 128 ? static_cast<char>(u) : '?';
    return s;
}

// Row first, then column.
TermPos P(int y, int x)
{
    TermPos p;
    p.y = y;
    p.x = x;
    return p;
}

TEST(TermSelect, WordSpreadStopsAtPunctuation)
{
    TermFixture f;
    f.Start();
    f.Feed("\033]W1;.\007say hello.world now");
    // Mode 1 spreads from column 5 to the word's bounds: start 4, end 9 exclusive, so the '.' at
    // column 9 is not selected and "hello" is copied.
    f.term->SelectRange(P(0, 5), P(0, 6), false, 1);
    EXPECT_EQ(f.St().selStart.x, 4);
    EXPECT_EQ(f.St().selEnd.x, 9);
    f.term->CopySelection(f.St().selStart, f.St().selEnd, false, false);
    EXPECT_EQ(Ascii(f.session.clipboard), "hello");
}

TEST(TermSelect, WordSpreadCrossesWrappedLines)
{
    TermFixture f;
    f.Start(24, 10);
    f.Feed("12345 abcdefghij");
    // Ten columns put "12345 abcd" on row 0 and "efghij" on row 1; the spread from row 1 goes back
    // across the wrap to column 6 of row 0.
    f.term->SelectRange(P(1, 0), P(1, 1), false, 1);
    EXPECT_EQ(f.St().selStart.y, 0);
    EXPECT_EQ(f.St().selStart.x, 6);
}

TEST(TermSelect, CharacterModePastTheEndCopiesALineBreak)
{
    TermFixture f;
    f.Start();
    f.Feed("short\r\nnext line");
    // In mode 0 an end past the text becomes the line width, 80, which copies as a line break;
    // mode 2 also ends at 80.
    f.term->SelectRange(P(0, 2), P(0, 40), false, 0);
    EXPECT_EQ(f.St().selEnd.x, 80);
    f.term->CopySelection(P(0, 2), P(1, 4), false, false);
    EXPECT_EQ(Ascii(f.session.clipboard), "ort\r\nnext");
    f.term->SelectRange(P(0, 0), P(0, 1), false, 2);
    EXPECT_EQ(f.St().selEnd.x, 80);
}

TEST(TermSelect, RectangularCopyAndCopyAll)
{
    TermFixture f;
    f.Start(5, 20, 10);
    f.Feed("abcdefg\r\nhijklmn\r\nopqrstu");
    // The rectangle takes columns 2 to 4 (the end column 5 is excluded) from each of rows 0 to 2.
    f.term->CopySelection(P(0, 2), P(2, 5), true, false);
    EXPECT_EQ(Ascii(f.session.clipboard), "cde\r\njkl\r\nqrs");
    f.Feed("\r\n\r\n\r\nlast");
    // With 5 rows and 6 lines, one line sits in the scrollback; all of them, blank ones too, are
    // copied with a CRLF after each.
    f.term->CopyAll();
    EXPECT_EQ(Ascii(f.session.clipboard), "abcdefg\r\nhijklmn\r\nopqrstu\r\n\r\n\r\nlast\r\n");
}

TEST(TermSelect, ChangesDeselect)
{
    TermFixture f;
    f.Start();
    f.Feed("abc");
    f.term->SelectRange(P(0, 0), P(0, 3), false, 0);
    // Writing at row 5, outside the selection, leaves it at state 2; writing inside it at row 1
    // column 2 drops it to 0.
    f.Feed("\033[5;1HX");
    EXPECT_EQ(f.St().selState, 2) << "a change elsewhere keeps it";
    f.Feed("\033[1;2HY");
    EXPECT_EQ(f.St().selState, 0);
}

TEST(TermPaste, ShortAndLong)
{
    TermFixture f;
    f.Start();
    const std::u16string two = u"one\r\ntwo";
    f.session.clipboardIn.assign(two.begin(), two.end());
    f.term->Paste();
    // A CRLF pasted goes to the host as a lone CR.
    EXPECT_EQ(f.backend.sent, "one\rtwo");

    TermFixture g;
    g.Start();
    std::u16string lines = std::u16string(100, u'a') + u"\r\n" + std::u16string(100, u'b') + u"\r\n" +
                           std::u16string(100, u'c');
    g.session.clipboardIn.assign(lines.begin(), lines.end());
    // This longer paste is only queued; each PasteStep sends one line, 101 bytes for the first,
    // and three steps make 101 + 101 + 100 = 302.
    g.term->Paste();
    EXPECT_EQ(g.backend.sent, "");
    g.term->PasteStep();
    EXPECT_EQ(g.backend.sent, std::string(100, 'a') + "\r");
    g.term->PasteStep();
    g.term->PasteStep();
    EXPECT_EQ(g.backend.sent.size(), 302u);
    EXPECT_TRUE(g.St().paste.empty());

    TermFixture h;
    h.Start();
    // A single 300-character line with no break goes out whole in one step.
    std::u16string one(300, u'x');
    h.session.clipboardIn.assign(one.begin(), one.end());
    h.term->Paste();
    h.term->PasteStep();
    EXPECT_EQ(h.backend.sent, std::string(300, 'x'));
}

} // namespace
