// The interpreter against a recording front end and backend: replies, cells, modes and the
// repaired faults.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using termtest::TermFixture;

namespace {

// A Latin-1 line whose 0x80-0x9F are controls (VT mode 4), shown in a code page 1252 font.
struct LatinFixture : TermFixture {
    // A member, so that the tables live as long as the fixture whose terminal is handed their
    // address.
    CharacterTables tables;

    LatinFixture()
    {
        cfg.FontVTMode = 4;
        std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "ISO-8859-1");
        Start();
        tables.fontCodePage = 1252;
        // Built after Start from St().cfg, the terminal's own copy of the settings, so the tables
        // match the line code page set above.
        build_character_tables(St().cfg, tables);
        term->SetCharacterTables(&tables);
    }
};

struct ReplyCase {
    const char* name;
    const char* input;
    const char* reply;
};

// Each input is fed to a fresh 24 by 80 terminal, and the expected reply is everything the backend
// received. In the origin-mode case the region starts at row 5, so the relative position 2;3
// reports as absolute row 6. With 36 parameters the position request is dropped and nothing is
// sent.
const ReplyCase kReplies[] = {
    {"cursor position", "\033[4;11H\033[6n", "\033[4;11R"},
    {"status", "\033[5n", "\033[0n"},
    {"size in cells", "\033[18t", "\033[8;24;80t"},
    {"primary attributes", "\033[c", "\033[?6c"},
    {"identify", "\033Z", "\033[?6c"},
    {"secondary attributes", "\033[>c", "\033[>0;136;0c"},
    {"terminal parameters", "\033[x", "\033[2;1;1;112;112;1;0x"},
    {"terminal parameters asked with 1", "\033[1x", "\033[3;1;1;112;112;1;0x"},
    {"answerback", "\005", "Hollix"},
    {"window position", "\033[13t", "\033[3;12;34t"},
    {"window pixels", "\033[14t", "\033[4;480;800t"},
    {"not iconic", "\033[11t", "\033[1t"},
    {"vt52 identify", "\033[?2l\033Z", "\033/Z"},
    {"vt220 level", "\033[62\"p\033[c", "\033[?62;1;2;6c"},
    {"origin mode report", "\033[5;10r\033[?6h\033[2;3H\033[6n", "\033[6;3R"},
    {"too many arguments", "\033[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;"
                           "29;30;31;32;33;34;35;36;6n", ""},
};

TEST(TermReplies, ExactReplies)
{
    for (const ReplyCase& c : kReplies) {
        TermFixture f;
        f.Start();
        f.Feed(c.input);
        // backend.sent collects every byte the terminal sent, so an extra or repeated reply also
        // fails the comparison.
        EXPECT_EQ(f.backend.sent, c.reply) << c.name;
        EXPECT_EQ(f.Invariants(), "") << c.name;
    }
}

// The telnet backend starts with echo and editing on; a reply must still go out at once, unseen.
TEST(TermReplies, RepliesBypassEchoAndEditing)
{
    TermFixture f;
    // Echo and line editing are on in the recording backend; the reply must still arrive whole,
    // and row 0 stays blank, so nothing of it was echoed onto the screen.
    f.backend.echo = 1;
    f.backend.edit = 1;
    f.Start();
    f.Feed("\033[6n");
    EXPECT_EQ(f.backend.sent, "\033[1;1R");
    EXPECT_EQ(f.Row(0), "");
}

TEST(TermReplies, TitleReportsDropControls)
{
    TermFixture f;
    f.cfg.NoRemoteQTitle = 0;
    f.Start();
    // The title keeps the control bytes 0x01 and 0x7F, but the title report sent for CSI 21 t
    // leaves them out: "labc" between the introducer and ST.
    f.Feed("\033]2;ab\x01\x7f" "c\007\033[21t");
    EXPECT_EQ(f.session.windowTitle, "ab\x01\x7f" "c");
    EXPECT_EQ(f.backend.sent, "\033]labc\033\\");

    TermFixture quiet;
    quiet.Start();
    quiet.Feed("\033]2;x\007\033[21t");
    EXPECT_EQ(quiet.backend.sent, "") << "NoRemoteQTitle is on by default";
}

TEST(TermCells, PrintAndAttributes)
{
    TermFixture f;
    f.Start();
    f.Feed("\033[1;31mA\033[0mB");
    // 'A' is in the low byte of 0xD841; bold adds TCELL_BOLD; SGR 31 puts foreground 1 from bit
    // 16, and the background stays 9, the default, as the erase below also shows.
    EXPECT_EQ(f.Cell(0, 0), 0xD841u | TCELL_BOLD | (1u << 16) | (9u << 21));
    EXPECT_EQ(f.Cell(1, 0), 0xD842u | TATTR_DEFAULT);
    EXPECT_EQ(f.St().curAttr, TATTR_DEFAULT);
    f.Feed("\033[44m\033[K");
    // Erasing with background 4 set fills the cell with a space (0x20 in the low byte), the
    // default foreground 8 and background 4.
    EXPECT_EQ(f.Cell(5, 0), 0xD820u | (8u << 16) | (4u << 21)) << "erase takes the background with BCE";
    f.Feed("\033[97;103mC");
    // Bright colours are stored as 16 plus their index: SGR 97 gives foreground 16 + 7 = 23 and
    // SGR 103 gives background 16 + 3 = 19.
    EXPECT_EQ(f.Cell(2, 0) & TCELL_COLOURS, (23u << 16) | (19u << 21));
}

TEST(TermCells, FreshScreenAndTabs)
{
    TermFixture f;
    f.Start();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(f.Cell(x, y), TCELL_BLANK);
    // A fresh terminal has a tab stop in every eighth column, starting at column 0.
    for (int x = 0; x < 80; ++x)
        EXPECT_EQ(f.St().tabs[x], x % 8 == 0 ? 1 : 0) << x;
    // 'A' lands at column 8; of the ten tabs after it eight reach column 72 and the rest stop at
    // column 79, where 'B' is written.
    f.Feed("\tA\t\t\t\t\t\t\t\t\t\tB");
    EXPECT_EQ(f.Cell(8, 0) & 0xFF, 'A');
    EXPECT_EQ(f.Cell(79, 0) & 0xFF, 'B') << "tabs stop at the last column";
}

TEST(TermCells, AutoWrapAndWrapFlag)
{
    TermFixture f;
    f.Start(24, 10);
    // On a 10-column screen the eleventh character goes to row 1 and row 0 is marked as wrapped.
    f.Feed("0123456789X");
    EXPECT_EQ(f.Row(0), "0123456789");
    EXPECT_EQ(f.Row(1), "X");
    EXPECT_TRUE(f.LineAttr(0) & TLATTR_WRAPPED);
    // With auto-wrap off, 9, Y and Z all land in the last column, and only Z remains.
    f.Feed("\033[?7l\r\n0123456789YZ");
    EXPECT_EQ(f.Row(2), "012345678Z");
}

TEST(TermCells, LineDrawingAndShifts)
{
    TermFixture f;
    f.Start();
    // ESC ( 0 makes G0 line drawing, ESC ( B plain again; ESC ) 0 makes G1 line drawing, SO shifts
    // to G1 and SI back. The line-drawing 'q' is stored with a character value 0x100 above the
    // plain 'q'.
    f.Feed("\033(0q\033(Bq\033)0\016q\017q");
    EXPECT_EQ(f.Cell(0, 0) & TCELL_CHAR, 0xD971u);
    EXPECT_EQ(f.Cell(1, 0) & TCELL_CHAR, 0xD871u);
    EXPECT_EQ(f.Cell(2, 0) & TCELL_CHAR, 0xD971u);
    EXPECT_EQ(f.Cell(3, 0) & TCELL_CHAR, 0xD871u);
}

struct Utf8Case {
    const char* name;
    const char* input;
    std::vector<unsigned> cells;
};

TEST(TermCells, Utf8Rules)
{
    // The cell value stored for malformed UTF-8: a broken, stray, overlong, surrogate or
    // noncharacter sequence gives one such cell, and the byte after it still prints. A C1 control
    // encoded in UTF-8 and a character above U+FFFF each give one U+FFFD, a wide character fills a
    // second cell with 0xDFFF, and a combining mark and a byte order mark take no cell.
    const unsigned mark = 0xD961;
    const Utf8Case cases[] = {
        {"two bytes", "\xc3\xa9", {0xE9}},
        {"three bytes", "\xe2\x82\xac", {0x20AC}},
        {"wide", "\xea\xb0\x80x", {0xAC00, 0xDFFF, 'x'}},
        {"combining skipped", "e\xcc\x81x", {'e', 'x'}},
        {"broken sequence", "\xc3x", {mark, 'x'}},
        {"broken by a line end", "\xc3\n", {mark}},
        {"stray continuation", "\x80x", {mark, 'x'}},
        {"overlong", "\xc0\xafx", {mark, 'x'}},
        {"surrogate", "\xed\xa0\x80x", {mark, 'x'}},
        {"noncharacter", "\xef\xbf\xbfx", {mark, 'x'}},
        {"C1 in two bytes", "\xc2\x90x", {0xFFFD, 'x'}},
        {"byte order mark dropped", "\xef\xbb\xbfx", {'x'}},
        {"above the 16-bit range", "\xf0\x9f\x98\x80x", {0xFFFD, 'x'}},
    };
    for (const Utf8Case& c : cases) {
        TermFixture f;
        f.Start();
        f.Feed("\033%G");
        f.Feed(c.input);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(f.Cell(static_cast<int>(i), 0) & TCELL_CHAR, c.cells[i]) << c.name << " cell " << i;
    }
    TermFixture nel;
    nel.Start();
    nel.Feed("\033%Gab\xe2\x80\xa8" "c");
    // After "ab", U+2028 moves to the start of the next row, so "c" begins row 1.
    EXPECT_EQ(nel.Row(1), "c") << "U+2028 acts as NEL";
}

TEST(TermCells, WideCharacterAtTheEdgeAndOverwrite)
{
    TermFixture f;
    f.Start(24, 10);
    f.Feed("\033%G123456789\xea\xb0\x80");
    // Nine digits fill columns 0 to 8; the wide character does not fit in the one column left, so
    // column 9 is erased, the row gets TLATTR_WRAPPED2, and the character goes to columns 0 and 1
    // of row 1.
    EXPECT_EQ(f.Cell(9, 0), f.St().eraseChar);
    EXPECT_TRUE(f.LineAttr(0) & TLATTR_WRAPPED2);
    EXPECT_EQ(f.Cell(0, 1) & TCELL_CHAR, 0xAC00u);
    EXPECT_EQ(f.Cell(1, 1) & TCELL_CHAR, 0xDFFFu);
    // Writing over the right half of the wide character at column 1 turns its left half into a
    // space as well.
    f.Feed("\033[2;2Hx");
    EXPECT_EQ(f.Cell(0, 1) & TCELL_CHAR, 0xD820u) << "both halves become spaces";
    EXPECT_EQ(f.Cell(1, 1) & TCELL_CHAR, 'x');
}

// Under code page 949 the bytes 0x80-0x9F are Hangul lead and trail bytes, not C1 controls.
TEST(TermCells, UhcTextIsNotC1)
{
    TermFixture f;
    f.Start();
    const std::string uhc = "\x81\x41\x8c\x9b\x9b\x41";
    f.Feed(uhc + "Z");
    for (size_t i = 0; i < uhc.size(); ++i)
        EXPECT_EQ(f.Cell(static_cast<int>(i), 0), (0xD800u | static_cast<unsigned char>(uhc[i])) | TATTR_DEFAULT) << i;
    EXPECT_EQ(f.Cell(6, 0) & 0xFF, 'Z');
    EXPECT_EQ(f.St().state, 0);

    LatinFixture latin;
    // In the Latin-1 fixture 0x9B is CSI, so "6n" asks for the cursor position and gets 1;1.
    latin.Feed("\x9b" "6n");
    EXPECT_EQ(latin.backend.sent, "\033[1;1R") << "a real C1 control still works";
}

TEST(TermFaults, ScrollRegionChecked)
{
    TermFixture f;
    f.Start();
    // A region whose top is below its bottom is refused and the full-screen margins 0 and 23 stay.
    f.Feed("\033[10;5r");
    EXPECT_EQ(f.St().marginT, 0);
    EXPECT_EQ(f.St().marginB, 23) << "top > bottom is ignored";
    f.Feed("\033[3;3H\033[5;5r");
    EXPECT_EQ(f.St().marginT, 0);
    EXPECT_EQ(f.St().marginB, 23) << "top = bottom is ignored";
    EXPECT_EQ(f.St().curY, 2) << "and the cursor stays";
    // Rows 5 to 999 become margins 4 and 23: the top is 0-based 4 and the bottom is cut to the
    // last row.
    f.Feed("\033[5;999r");
    EXPECT_EQ(f.St().marginT, 4);
    EXPECT_EQ(f.St().marginB, 23) << "bottom clamps to the last row";
    // Line feeds from the last row, which is the region's bottom, must leave the model consistent.
    f.Feed("\033[24H\n\n\n");
    EXPECT_EQ(f.Invariants(), "");
}

TEST(TermFaults, HugeCountsAreClamped)
{
    // Counts far beyond the screen for scrolling, inserting and deleting lines and characters,
    // erasing, back tab and cursor position; a cursor-up count longer than any integer; and an OSC
    // number that overflows.
    const char* inputs[] = {
        "\033[999999999S", "\033[999999999T", "\033[999999999L", "\033[999999999M", "\033[999999999@",
        "\033[999999999P", "\033[999999999X", "\033[999999999Z", "\033[999999999;999999999H",
        "\033[99999999999999999999999999A", "\033]99999999999999999999;x\007",
    };
    for (const char* input : inputs) {
        TermFixture f;
        f.Start(24, 80, 1000);
        f.Feed("text\r\n");
        f.Feed(input);
        EXPECT_EQ(f.Invariants(), "") << input;
        // Scrolling hundreds of millions of lines must not grow the scrollback past its limit of
        // 1000.
        EXPECT_LE(f.term->ScrollbackLength(), 1000) << input;
    }
}

TEST(TermFaults, DeleteWithWrapNextStaysInTheLine)
{
    TermFixture f;
    f.Start(24, 10);
    // After "9" fills the last of 10 columns a wrap is pending; DEL removes the 9 from that row
    // instead of wrapping to row 1.
    f.Feed("0123456789\x7f");
    EXPECT_EQ(f.Row(0), "012345678");
    EXPECT_EQ(f.LineAttr(0) & ~TLATTR_MODE, 0u);
    EXPECT_EQ(f.Invariants(), "");
}

TEST(TermFaults, Vt52ColoursUseLowFourBits)
{
    TermFixture f;
    f.Start();
    // In VT52 mode ESC b sets the foreground and ESC c the background from the low four bits of
    // the next byte: 0x0B gives 11, which is bright 3, stored as 16 + 3; 0xFF gives 15, which is
    // bright 7, stored as 16 + 7. ESC < leaves VT52 mode.
    f.Feed("\033[?2l\033b\x0b" "A\033c\xff" "B\033<");
    EXPECT_EQ((f.Cell(0, 0) & TCELL_FG) >> 16, 16u + 3) << "bright colour 3";
    EXPECT_EQ((f.Cell(1, 0) & TCELL_BG) >> 21, 16u + 7);
    EXPECT_EQ(f.Cell(1, 0) & (TCELL_BOLD | TCELL_UNDER | TCELL_REVERSE | TCELL_BLINK), 0u) << "no flag bits";
}

TEST(TermFaults, BellFloodKeepsAShortList)
{
    // Static, so that the capture-free lambda can read it and the test can move time forward.
    static unsigned long now = 0;
    TermFixture f;
    f.Start();
    f.term->SetTickSource([] { return now; });
    f.Feed("\007\007\007\007");
    EXPECT_EQ(f.session.beeps, 4);
    f.Feed(std::string(100000, '\007'));
    EXPECT_EQ(f.session.beeps, 4) << "overloaded after BellOverloadN bells";
    // The bell history stays at five entries or fewer, however many bells arrive.
    EXPECT_LE(f.St().bellTimes.size(), 5u);
    // 6000 ms with no bell ends the overload.
    now += 6000;
    f.Feed("\007");
    EXPECT_EQ(f.session.beeps, 5) << "sounds again after BellOverloadS of silence";
}

TEST(TermFaults, PrinterPassThrough)
{
    TermFixture none;
    none.Start();
    // CSI 5 i starts passing output to the printer and CSI 4 i ends it.
    none.Feed("\033[5iAB");
    EXPECT_EQ(none.Row(0), "AB") << "with no printer the request is ignored";
    EXPECT_EQ(none.session.printJobs, 0);

    TermFixture f;
    std::snprintf(f.cfg.Printer, sizeof f.cfg.Printer, "lp");
    f.Start();
    f.Feed("\033[5ihello, printer");
    // The printed text spans two Feed calls; the CSI 4 i that ends it is not printed, and the "X"
    // after it reaches the screen.
    f.Feed("!\033[4iX");
    EXPECT_EQ(f.session.printed, "hello, printer!");
    EXPECT_TRUE(f.session.Called("PrintJobEnd"));
    EXPECT_EQ(f.Row(0), "X");

    // A printer that gives no job: no pass-through, the output stays on the screen.
    TermFixture failing;
    std::snprintf(failing.cfg.Printer, sizeof failing.cfg.Printer, "lp");
    failing.Start();
    // Set after Start and before the request, so the failure hits the pass-through request itself.
    failing.session.printerFails = true;
    failing.Feed("\033[5iseen\033[4i");
    EXPECT_EQ(failing.Row(0), "seen");
    EXPECT_FALSE(failing.St().printing);
}

TEST(TermFaults, InsertModeInsertsBeforePrinting)
{
    TermFixture f;
    f.Start();
    // Insert mode pushes "abc" right for X, giving "Xabc"; with the mode off, Y overwrites the
    // 'a'.
    f.Feed("abc\r\033[4hX\033[4lY");
    EXPECT_EQ(f.Row(0), "XYbc");
    // A wide character inserted at column 0 pushes the row right by two cells.
    f.Feed("\033%G\r\033[4h\xea\xb0\x80");
    EXPECT_EQ(f.Cell(0, 0) & TCELL_CHAR, 0xAC00u);
    EXPECT_EQ(f.Cell(2, 0) & 0xFF, static_cast<unsigned>('X'));
    EXPECT_EQ(f.Cell(3, 0) & 0xFF, static_cast<unsigned>('Y'));
}

TEST(TermModes, AlternateScreenKeepsMainText)
{
    TermFixture f;
    f.Start();
    // Switching to the alternate screen shows a blank screen but keeps the cursor at column 4;
    // switching back restores "main" and the cursor.
    f.Feed("main\033[?1049hALT");
    EXPECT_EQ(f.Row(0), "    ALT") << "the cursor stays where it was";
    f.Feed("\033[?1049l");
    EXPECT_EQ(f.Row(0), "main");
    EXPECT_EQ(f.St().curX, 4);
    EXPECT_EQ(f.Invariants(), "");
}

TEST(TermModes, TitlesPaletteAndWordClasses)
{
    TermFixture f;
    f.Start();
    // OSC 0 sets both titles and OSC 1 only the icon title, here ended by ST; OSC P1ff8000 sets
    // palette entry 1 to 255, 128, 0, and OSC R resets the palette.
    f.Feed("\033]0;both\007\033]1;icon\033\\\033]P1ff8000\033]R");
    EXPECT_EQ(f.session.windowTitle, "both");
    EXPECT_EQ(f.session.iconTitle, "icon");
    EXPECT_TRUE(f.session.Called("Palette 1 255 128 0"));
    EXPECT_TRUE(f.session.Called("ResetPalette"));
    // OSC W puts each listed character into the given word class, here class 2.
    f.Feed("\033]W2;-.\007");
    EXPECT_EQ(f.St().wordness['-'], 2);
    EXPECT_EQ(f.St().wordness['.'], 2);
}

TEST(TermModes, WindowRequests)
{
    TermFixture f;
    f.Start();
    // 8;30;100 t asks for 30 rows and 100 columns, reported columns first; 2 t iconifies; 3;5;6 t
    // moves the window to 5, 6; 9;1 t zooms; and ?3h asks for 132 columns.
    f.Feed("\033[8;30;100t\033[2t\033[3;5;6t\033[9;1t\033[?3h");
    EXPECT_TRUE(f.session.Called("RequestResize 100 30"));
    EXPECT_TRUE(f.session.Called("SetIconic 1"));
    EXPECT_TRUE(f.session.Called("MoveWindow 5 6"));
    EXPECT_TRUE(f.session.Called("SetZoomed 1"));
    EXPECT_TRUE(f.session.Called("RequestResize 132 24"));
}

TEST(TermModes, ResetAndScrolling)
{
    TermFixture f;
    f.Start(5, 20, 10);
    for (int i = 0; i < 8; ++i)
        f.Feed("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(f.term->ScrollbackLength(), 4);
    EXPECT_EQ(f.Row(-1), "line 3");
    f.Feed("\033[2;4r\033[2H\033M");
    EXPECT_EQ(f.Row(1), "") << "reverse index at the top margin scrolls down";
    EXPECT_EQ(f.Row(2), "line 5");
    // A full reset puts the margins back to the whole 5-row screen and homes the cursor.
    f.Feed("\033c");
    EXPECT_EQ(f.St().marginB, 4);
    EXPECT_EQ(f.St().curY, 0);
    EXPECT_EQ(f.Invariants(), "");
}

// After a soft reset a flood of lines scrolls the whole screen, whatever region a program left.
TEST(TermModes, SoftResetScrollsTheWholeScreenAgain)
{
    TermFixture f;
    f.Start(24, 80, 100);
    f.Feed("\033[5;10r\033[!p\033[H");
    for (int i = 0; i < 30; ++i)
        f.Feed("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(f.term->ScrollbackLength(), 7) << "the lines scrolled within the old region";
    EXPECT_EQ(f.Row(-7), "line 0");
    EXPECT_EQ(f.Row(0), "line 7");
    EXPECT_EQ(f.Row(22), "line 29");
    EXPECT_EQ(f.Invariants(), "");
}

// Each mode the soft reset puts back, set first by the host; the screen and the cursor's place stay.
TEST(TermModes, SoftResetPutsBackEachModeItNames)
{
    struct Case {
        const char* name;
        const char* set;
        std::function<bool(TermFixture&)> reset;
    };
    const Case cases[] = {
        {"scrolling region", "\033[5;10r", [](TermFixture& f) { return f.St().marginT == 0 && f.St().marginB == 23; }},
        {"hidden cursor", "\033[?25l", [](TermFixture& f) { return f.St().cursorOn; }},
        {"insert mode", "\033[4h", [](TermFixture& f) { return !f.St().insert; }},
        {"origin mode", "\033[?6h", [](TermFixture& f) { return !f.St().origin; }},
        {"auto wrap off", "\033[?7l", [](TermFixture& f) { return f.St().wrap; }},
        {"application cursor keys", "\033[?1h", [](TermFixture& f) { return !f.St().appCursor; }},
        {"application keypad", "\033=", [](TermFixture& f) { return !f.St().appKeypad; }},
        {"line drawing in G0", "\033(0", [](TermFixture& f) { return f.St().csetAttr[0] == 0; }},
        {"shifted to G1", "\016", [](TermFixture& f) { return f.St().cset == 0; }},
        {"attributes", "\033[1;4;31m", [](TermFixture& f) { return f.St().curAttr == f.St().defAttr; }},
        {"saved cursor", "\033[7;9H\0337",
         [](TermFixture& f) {
             // A soft reset also resets the saved cursor, so restoring it afterwards homes the
             // cursor.
             f.Feed("\0338");
             return f.St().curX == 0 && f.St().curY == 0;
         }},
    };
    for (const Case& c : cases) {
        TermFixture f;
        f.Start(24, 80, 100);
        // Each case prints "AB", sets its mode, moves to row 1, column 3, and soft-resets; the
        // text and the cursor column must be left as they were.
        f.Feed(std::string("AB") + c.set + "\033[1;3H\033[!p");
        EXPECT_EQ(f.Row(0), "AB") << c.name;
        EXPECT_EQ(f.St().curX, 2) << c.name;
        EXPECT_TRUE(c.reset(f)) << c.name;
    }
}

// What a stream leaves behind: the text of the rows (the rest blank), the cursor and the window title.
struct StreamCase {
    const char* name;
    std::string input;
    std::vector<std::string> rows;
    int x, y;
    std::string title;
};

// Compares all 24 rows (a row the case does not list must be blank), the cursor, the window title
// and the parser state.
void CheckStreams(const std::vector<StreamCase>& cases)
{
    for (const StreamCase& c : cases) {
        TermFixture f;
        f.Start();
        f.Feed(c.input);
        for (int y = 0; y < 24; ++y) {
            const std::string want = y < static_cast<int>(c.rows.size()) ? c.rows[static_cast<size_t>(y)] : "";
            EXPECT_EQ(f.Row(y), want) << c.name << ", row " << y;
        }
        EXPECT_EQ(f.St().curX, c.x) << c.name;
        EXPECT_EQ(f.St().curY, c.y) << c.name;
        EXPECT_EQ(f.session.windowTitle, c.title) << c.name;
        EXPECT_EQ(f.St().state, 0) << c.name << ": back at the top level";
        EXPECT_EQ(f.Invariants(), "") << c.name;
    }
}

TEST(TermStreams, CancelAbandonsSequencesAndStrings)
{
    // CAN or SUB drops whatever sequence or string is open, and the bytes after it are plain text:
    // in "\033[2\030Jc" the J prints; in a title the text before the CAN is lost and no title is
    // set.
    CheckStreams({
        {"CAN in CSI", "ab\033[2\030Jc", {"abJc"}, 4, 0, ""},
        {"SUB in CSI", "ab\033[2\032Jc", {"abJc"}, 4, 0, ""},
        {"CAN after ESC", "a\033\030b", {"ab"}, 2, 0, ""},
        {"CAN after an intermediate", "a\033(\0300b", {"a0b"}, 3, 0, ""},
        {"CAN in an OSC number", "\033]21\030x", {"x"}, 1, 0, ""},
        {"CAN in a title", "\033]2;abc\030def", {"def"}, 3, 0, ""},
        {"SUB in a title", "\033]2;abc\032def\007", {"def"}, 3, 0, ""},
        {"CAN in a palette setting", "\033]P1ff\030x", {"x"}, 1, 0, ""},
        {"CAN in DCS", "\033P1$r\030x", {"x"}, 1, 0, ""},
        {"SUB in SGR", "\033[1;4\032mx", {"mx"}, 2, 0, ""},
        {"CAN in VT52 addressing", "\033[?2l\033Y\030A", {"A"}, 1, 0, ""},
        {"CAN at the top level", "a\030\032b", {"ab"}, 2, 0, ""},
    });
}

TEST(TermStreams, ControlStringsAreSwallowed)
{
    // DCS, SOS, PM and APC content is discarded up to ST, with the BEL, CR, LF and BS inside
    // ignored; an ESC followed by anything but a backslash abandons the string and starts that
    // sequence, so ESC [3C moves the cursor three columns.
    CheckStreams({
        {"DCS request", "a\033P$qm\033\\b", {"ab"}, 2, 0, ""},
        {"SOS", "a\033Xstart of string\033\\b", {"ab"}, 2, 0, ""},
        {"PM", "a\033^privacy\033\\b", {"ab"}, 2, 0, ""},
        {"APC", "a\033_G;payload\033\\b", {"ab"}, 2, 0, ""},
        {"controls inside are not obeyed", "a\033Pq#0;2\007\r\n~-\010\033\\b", {"ab"}, 2, 0, ""},
        {"long", "a\033P" + std::string(10000, 'q') + "\033\\b", {"ab"}, 2, 0, ""},
        {"ESC and another byte abandon it", "a\033Pxyz\033[3Cb", {"a   b"}, 5, 0, ""},
        {"a title after it", "\033P+q544e\033\\\033]2;t\007", {}, 0, 0, "t"},
    });
}

TEST(TermStreams, OscEndsOnlyAtItsTerminators)
{
    // An OSC ends only at BEL or ST: CR and LF inside are dropped from the title ("abcd") rather
    // than acted on, an ESC starts a new sequence, and a palette string that is cut short or meets
    // a non-hex byte is abandoned, with that byte printed.
    CheckStreams({
        {"ESC abandons and starts a sequence", "\033]2;abc\033[5;5Htext", {"", "", "", "", "    text"}, 8, 4, ""},
        {"ESC ESC", "\033]2;abc\033\033[2Cx", {"  x"}, 3, 0, ""},
        {"line ends inside", "\033]2;ab\r\ncd\007x", {"x"}, 1, 0, "abcd"},
        {"no text, BEL", "\033]112\007x", {"x"}, 1, 0, ""},
        {"no text, ST", "\033]104\033\\x", {"x"}, 1, 0, ""},
        {"empty text", "\033]2;\007x", {"x"}, 1, 0, ""},
        {"ST", "\033]2;title\033\\x", {"x"}, 1, 0, "title"},
        {"UTF-8 title with U+00DC", "\033%G\033]2;\xc3\x9c" "ber\007x", {"x"}, 1, 0, "\xc3\x9c" "ber"},
        {"UTF-8 title with U+672C", "\033%G\033]0;\xe6\x9c\xac\033\\x", {"x"}, 1, 0, "\xe6\x9c\xac"},
        {"Korean title with a 0x9C trail byte", "\033]2;\xb1\x9c\xb0\xa1\007x", {"x"}, 1, 0, "\xb1\x9c\xb0\xa1"},
        {"palette cut short", "\033]P1f\033[2Cx", {"  x"}, 3, 0, ""},
        {"palette cut by text", "\033]P1fz", {"z"}, 1, 0, ""},
    });
}

TEST(TermStreams, PrivateMarkersOnlyWhereTheyMeanSomething)
{
    // A private marker on a final that has no private meaning makes the sequence be ignored rather
    // than run as its plain form. In "private save", CSI s saves column 2, CSI ?1s saves nothing,
    // so after X at column 5, CSI u returns to column 2. CSI ?5;10r leaves the region whole, so
    // the line feed from row 23 stays on row 23.
    CheckStreams({
        {"keyboard protocol query", "ab\0337cd\033[?ue", {"abcde"}, 5, 0, ""},
        {"keyboard protocol push and pop", "ab\0337cd\033[>1u\033[<u\033[=1;1ue", {"abcde"}, 5, 0, ""},
        {"private save", "ab\033[s\033[3C\033[?1sX\033[u", {"ab   X"}, 2, 0, ""},
        {"private position", "ab\033[?8;8Hc", {"abc"}, 3, 0, ""},
        {"private erase and scroll", "ab\033[?2J\033[?K\033[?5S\033[?3@c", {"abc"}, 3, 0, ""},
        {"private region", "\033[?5;10r\033[24H\n", {}, 0, 23, ""},
        {"cursor style", "ab\033[2 qc", {"abc"}, 3, 0, ""},
        {"key modifiers", "ab\033[>4;1mc", {"abc"}, 3, 0, ""},
        {"DEC modes still work", "\033[?7l" + std::string(85, 'x'), {std::string(80, 'x')}, 79, 0, ""},
        {"origin mode still works", "\033[5;10r\033[?6hx", {"", "", "", "", "x"}, 1, 4, ""},
    });
}

struct SgrCase {
    const char* name;
    const char* input;
    unsigned attr;
};

TEST(TermStreams, ExtendedColoursAreSkippedWhole)
{
    // Foreground 1 with the default background 9.
    const unsigned red = (1u << TCELL_FG_SHIFT) | (9u << TCELL_BG_SHIFT);
    // Colour parameters after 38, 48 or 58 (5;n or 2;r;g;b) are consumed together, so in
    // "1;38;5;5;7" the index 5 is not read as blink and only bold and reverse apply; a "38;5" with
    // no index ends the sequence, keeping the underline set before it.
    const SgrCase cases[] = {
        {"256-colour foreground", "\033[38;5;1mx", TATTR_DEFAULT},
        {"256-colour background", "\033[48;5;4mx", TATTR_DEFAULT},
        {"true-colour foreground", "\033[38;2;1;4;7mx", TATTR_DEFAULT},
        {"true-colour background", "\033[48;2;5;5;5mx", TATTR_DEFAULT},
        {"underline colour", "\033[58;5;4mx", TATTR_DEFAULT},
        {"attributes around it", "\033[1;38;5;5;7mx", TATTR_DEFAULT | TCELL_BOLD | TCELL_REVERSE},
        {"colours around it", "\033[31;48;2;5;5;5;4mx", red | TCELL_UNDER},
        {"cut short", "\033[4;38;5mx", TATTR_DEFAULT | TCELL_UNDER},
        {"private underline", "\033[?4mx", TATTR_DEFAULT},
        {"plain underline", "\033[4mx", TATTR_DEFAULT | TCELL_UNDER},
    };
    for (const SgrCase& c : cases) {
        TermFixture f;
        f.Start();
        f.Feed(c.input);
        EXPECT_EQ(f.Cell(0, 0) & ~TCELL_CHAR, c.attr) << c.name;
        EXPECT_EQ(f.Row(0), "x") << c.name;
    }
}

// With a code page whose 0x80-0x9F are controls, the one-byte forms open and end the same strings.
TEST(TermStreams, EightBitStrings)
{
    LatinFixture f;
    // 0x90 opens DCS, 0x98 SOS, 0x9E PM and 0x9D OSC, each ended by the one-byte ST 0x9C; only the
    // OSC 2 leaves anything behind, the title.
    f.Feed("a\x90" "1$r\x9c" "b\x98sos\x9c" "c\x9e" "pm\x9c" "d\x9d" "2;title\x9c" "e");
    EXPECT_EQ(f.Row(0), "abcde");
    EXPECT_EQ(f.session.windowTitle, "title");
    EXPECT_EQ(f.St().state, 0);
    // After ESC % G the same 0x9C is the second byte of U+00DC inside the title.
    f.Feed("\033%G\033]2;\xc3\x9c" "ber\007y");
    EXPECT_EQ(f.session.windowTitle, "\xc3\x9c" "ber") << "in UTF-8 mode 0x9C ends nothing";
    EXPECT_EQ(f.Row(0), "abcdey");
}

// Where the line code page is UTF-8 the byte 0x9C is only ever part of a character.
TEST(TermStreams, Utf8LineCodePageTitles)
{
    TermFixture f;
    std::snprintf(f.cfg.LineCodePage, sizeof f.cfg.LineCodePage, "UTF-8");
    f.Start();
    f.Feed("\033]2;\xc3\x9c" "ber \xe6\x9c\xac\007x");
    EXPECT_EQ(f.session.windowTitle, "\xc3\x9c" "ber \xe6\x9c\xac");
    EXPECT_EQ(f.Row(0), "x");
    EXPECT_EQ(f.St().state, 0);
}

TEST(TermStreams, CursorTabsAndMargins)
{
    // A character written in column 80 leaves the cursor there with a wrap pending. In origin mode
    // the row of CSI d counts from the top margin, so 3 becomes row index 6. Back tab from the
    // pending wrap goes to the stop at 72. With column 9's stop cleared, a tab from column 0
    // reaches 16. Restoring a cursor saved with a wrap pending, once auto-wrap is off, drops the
    // wrap, so BS reaches column 78. VT52 ESC A stops at the top margin, row index 4.
    const std::string toLast = "\033[1;80Hx";   // the wrap is now pending
    CheckStreams({
        {"row in origin mode", "\033[5;10r\033[?6h\033[3dx", {"", "", "", "", "", "", "x"}, 1, 6, ""},
        {"back tab ends a pending wrap", toLast + "\033[Zy", {std::string(72, ' ') + "y      x"}, 73, 0, ""},
        {"tab on a double-width line", "\033#6\t\t\t\t\t\tx", {std::string(39, ' ') + "x"}, 40, 0, ""},
        {"all tab stops cleared", "\033[3g\tx", {std::string(79, ' ') + "x"}, 79, 0, ""},
        {"one tab stop cleared", "\033[9G\033[g\r\tx", {std::string(16, ' ') + "x"}, 17, 0, ""},
        {"restore without auto-wrap drops the pending wrap", toLast + "\0337\033[?7l\0338\by",
         {std::string(78, ' ') + "yx"}, 79, 0, ""},
        {"VT52 up stops at the top margin", "\033[5;10r\033[6H\033[?2l\033A\033A\033Ax", {"", "", "", "", "x"}, 1, 4, ""},
        {"erase in display 3 is no erase", "ab\033[3Jc", {"abc"}, 3, 0, ""},
        {"erase in line 3 is no erase", "ab\033[3Kc", {"abc"}, 3, 0, ""},
    });
}

// Settings and compatibility levels that keep host requests out.
TEST(TermStreams, SettingsThatRefuseHostRequests)
{
    // With NoRemoteWinTitle both OSC 2 and OSC 0 are consumed but set neither title, and the text
    // after them still prints.
    TermFixture titles;
    titles.cfg.NoRemoteWinTitle = 1;
    titles.Start();
    titles.Feed("\033]2;remote\007\033]0;both\033\\x");
    EXPECT_EQ(titles.session.windowTitle, "");
    EXPECT_EQ(titles.session.iconTitle, "");
    EXPECT_EQ(titles.Row(0), "x");

    TermFixture charset;
    // With NoRemoteCharset both the line-drawing designation and the switch to UTF-8 are ignored.
    charset.cfg.NoRemoteCharset = 1;
    charset.Start();
    charset.Feed("\033(0q\033%Gq");
    EXPECT_EQ(charset.Cell(0, 0) & TCELL_CHAR, 0xD871u) << "no line drawing";
    EXPECT_FALSE(charset.St().utf8);

    TermFixture resize;
    resize.Start();
    // With only the rows given, the resize request is not passed on.
    resize.Feed("\033[8;30t");
    EXPECT_FALSE(resize.session.Called("RequestResize")) << "a resize names rows and columns";

    TermFixture plain;
    plain.Start();
    // Set directly on the state, after Start. At VT100 level SGR 1 stops the sequence, so the 31
    // after it never applies and only reverse remains.
    plain.St().compat = TCOMPAT_VT100;
    plain.Feed("\033[7;1;31mx");
    EXPECT_EQ(plain.Cell(0, 0) & ~TCELL_CHAR, TATTR_DEFAULT | TCELL_REVERSE)
        << "bold is not allowed, and ends the sequence";
    plain.Feed("\033(0q");
    EXPECT_EQ(plain.Cell(1, 0) & TCELL_CHAR, 0xD971u);
    plain.Feed("\033(B");
    // At TCOMPAT_ANSWERBACK level ESC ( 0 is ignored, so 'q' stays plain.
    plain.St().compat = TCOMPAT_ANSWERBACK;
    plain.Feed("\033(0q");
    EXPECT_EQ(plain.Cell(2, 0) & TCELL_CHAR, 0xD871u) << "designations need VT100 compatibility";
}

// DECSCL to level 1 takes the 8-bit controls away again.
TEST(TermStreams, Level1HasNo8BitControls)
{
    LatinFixture f;
    // At level 1, 0x9B is dropped and "6n" prints; the device-attributes request is answered with
    // ?6c. Level 62 makes 0x9B a CSI again, and the position report reads 1;3 because "6n" left
    // the cursor at column 2.
    f.Feed("\033[61\"p\x9b" "6n\033[c");
    EXPECT_EQ(f.backend.sent, "\033[?6c");
    EXPECT_EQ(f.Row(0), "6n") << "the control itself is dropped";
    f.Feed("\033[62\"p\x9b" "6n");
    EXPECT_EQ(f.backend.sent, "\033[?6c\033[1;3R");
}

TEST(TermStreams, AlignmentPatternHomesAndResetsTheRegion)
{
    for (const char* mode : {"", "\033[?6h"}) {
        TermFixture f;
        f.Start();
        // With or without origin mode, the alignment pattern fills every cell with E, homes the
        // cursor and resets the region to the whole screen.
        f.Feed(std::string("\033[5;10r") + mode + "\033[7;20H\033#8");
        for (int y = 0; y < 24; ++y)
            ASSERT_EQ(f.Row(y), std::string(80, 'E')) << y;
        EXPECT_EQ(f.St().curX, 0) << mode;
        EXPECT_EQ(f.St().curY, 0) << mode;
        EXPECT_EQ(f.St().marginT, 0) << mode;
        EXPECT_EQ(f.St().marginB, 23) << mode;
        // After the clear, the line feed on row 24 scrolls the whole screen, so the "x" moves up
        // to row 22.
        f.Feed("\033[2J\033[24Hx\n");
        EXPECT_EQ(f.Row(22), "x") << mode << ": the whole screen scrolls";
        EXPECT_EQ(f.Invariants(), "");
    }
}

// The cell edits at and past the right edge: counts are cut to the line, wide characters cut at
// either edge become spaces, and nothing is written beyond the line's last cell.
TEST(TermStreams, CellEditsStayInTheLine)
{
    // Cases on a 10-column row. With auto-wrap off, "AB" written at column 9 leaves B there, and
    // erasing from column 9 removes it. Inserting at column 1 pushes the wide character at columns
    // 8 and 9 past the edge, and it becomes blanks.
    const std::string text = "\r0123456789";
    const std::string wide = "\033%G\r0123456\xea\xb0\x80";     // the wide character in columns 7 and 8
    const std::string wideAtEnd = "\033%G\r01234567\xea\xb0\x80";
    struct Case {
        const char* name;
        std::string input;
        const char* row;
        int x;
    } cases[] = {
        {"erase inside", text + "\033[1;3H\033[2X", "01  456789", 2},
        {"erase with no count", text + "\033[1;8H\033[X", "0123456 89", 7},
        {"erase with count 0", text + "\033[1;8H\033[0X", "0123456 89", 7},
        {"erase to the edge", text + "\033[1;8H\033[3X", "0123456", 7},
        {"erase past the edge", text + "\033[1;8H\033[99X", "0123456", 7},
        {"erase in the last column", text + "\033[1;10H\033[5X", "012345678", 9},
        {"erase after the last column", text + "\033[?7l\033[1;10HAB\033[5X", "012345678", 9},
        {"insert inside", text + "\033[1;3H\033[2@", "01  234567", 2},
        {"insert to the edge", text + "\033[1;8H\033[3@", "0123456", 7},
        {"insert past the edge", text + "\033[1;8H\033[99@", "0123456", 7},
        {"insert in the last column", text + "\033[1;10H\033[3@", "012345678", 9},
        {"delete inside", text + "\033[1;3H\033[2P", "01456789", 2},
        {"delete to the edge", text + "\033[1;8H\033[3P", "0123456", 7},
        {"delete past the edge", text + "\033[1;8H\033[99P", "0123456", 7},
        {"delete in the last column", text + "\033[1;10H\033[P", "012345678", 9},
        {"erase the right half", wide + "\033[1;9H\033[X", "0123456", 8},
        {"erase the left half", wide + "\033[1;8H\033[X", "0123456", 7},
        {"delete the left half", wide + "\033[1;8H\033[P", "0123456", 7},
        {"delete before it", wide + "\033[1;7H\033[P", "012345??", 6},
        {"insert pushes it off", wideAtEnd + "\033[1;2H\033[@", "0 1234567", 1},
        {"insert before the right half", wide + "\033[1;9H\033[@", "0123456", 8},
    };
    for (const Case& c : cases) {
        TermFixture f;
        f.Start(4, 10);
        f.Feed(c.input);
        EXPECT_EQ(f.Row(0), c.row) << c.name;
        EXPECT_EQ(f.St().curX, c.x) << c.name;
        // Mode bits aside, row 0 carries no line attribute, so no edit marked it as wrapped.
        EXPECT_EQ(f.LineAttr(0) & ~TLATTR_MODE, 0u) << c.name << ": nothing written past the last cell";
        EXPECT_EQ(f.Row(1), "") << c.name;
        EXPECT_EQ(f.Invariants(), "") << c.name;
    }
}

// Backspace and DEL at the right edge without auto-wrap: the cursor stood in the last column, so
// one step back is the column before it.
TEST(TermStreams, BackspaceAtTheEdgeWithoutAutoWrap)
{
    // Without auto-wrap, BS from the last column moves to column 8, and the next character returns
    // the cursor to 9. With a wrap pending BS only cancels it, so Z lands in column 9. At column
    // 0, BS stays put without auto-wrap, but with it BS goes back to the last column of the
    // wrapped row above.
    const std::string full = "\r0123456789";
    struct Case {
        const char* name;
        std::string input;
        const char* row0;
        const char* row1;
        int x, y;
    } cases[] = {
        {"BS without auto-wrap", "\033[?7l" + full + "\bZ", "01234567Z9", "", 9, 0},
        {"BS after an overprint", "\033[?7l" + full + "AB\bZ", "01234567ZB", "", 9, 0},
        {"DEL without auto-wrap", "\033[?7l" + full + "\x7fZ", "01234567Z", "", 9, 0},
        {"BS with a wrap pending", full + "\bZ", "012345678Z", "", 9, 0},
        {"BS at column 0 without auto-wrap", "\033[?7l" + full + "\r\nx\r\bZ", "0123456789", "Z", 1, 1},
        {"BS at column 0 with auto-wrap", full + "\r\nx\r\bZ", "012345678Z", "x", 9, 0},
    };
    for (const Case& c : cases) {
        TermFixture f;
        f.Start(4, 10);
        f.Feed(c.input);
        EXPECT_EQ(f.Row(0), c.row0) << c.name;
        EXPECT_EQ(f.Row(1), c.row1) << c.name;
        EXPECT_EQ(f.St().curX, c.x) << c.name;
        EXPECT_EQ(f.St().curY, c.y) << c.name;
    }
}

} // namespace
