// Code pages, widths, names, byte tables, character tables and compose pairs.
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermCharTables.h"
#include "manager/telnet/core/TermCodePage.h"
#include "manager/telnet/core/TermCodePageData.h"
#include "manager/telnet/settings/SessionSettings.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Boundaries are tested on both sides: NUL is 0, C0 controls, DEL and C1 controls are -1,
// combining and format ranges are 0, wide East Asian ranges are 2 and the rest are 1, e.g. 0x034E
// gives 0 but 0x034F gives 1, and 0xD7A3 gives 2 but 0xD7A4 gives 1.
TEST(TermWidth, Widths)
{
    const struct {
        unsigned c;
        int width;
    } cases[] = {
        {0, 0}, {0x41, 1}, {0x1F, -1}, {0x7F, -1}, {0x9F, -1}, {0xA0, 1}, {0x0300, 0}, {0x0301, 0},
        {0x034E, 0}, {0x034F, 1}, {0x1100, 2}, {0x115F, 2}, {0x1160, 1}, {0x200B, 0}, {0x2E80, 2},
        {0x300A, 1}, {0x300B, 1}, {0x301A, 1}, {0x303F, 1}, {0x3042, 2}, {0xAC00, 2}, {0xD7A3, 2},
        {0xD7A4, 1}, {0xF900, 2}, {0xFE30, 2}, {0xFF01, 2}, {0xFF61, 1}, {0xFFE6, 2}, {0xFEFF, 0},
        {0xFFFB, 0}, {0xFFFC, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(term_char_width(c.c), c.width) << std::hex << c.c;
    const termwchar text[] = {'a', 0xAC00, 0x0301, 'b', 0};
    // The terminating 0 stops the count before the limit of 10: 'a' 1 + U+AC00 2 + U+0301 0 + 'b'
    // 1 = 4.
    EXPECT_EQ(term_text_width(text, 10), 4);
    const termwchar control[] = {'a', 7};
    // One control character anywhere makes the width of the whole text -1.
    EXPECT_EQ(term_text_width(control, 2), -1);
}

TEST(TermWidth, ZeroWidthTableShape)
{
    EXPECT_EQ(termcp::kZeroWidthCount, 100);
    EXPECT_EQ(termcp::kZeroWidth[0].first, 0x0300);
    EXPECT_EQ(termcp::kZeroWidth[0].last, 0x034E);
    EXPECT_EQ(termcp::kZeroWidth[99].first, 0xFFF9);
    EXPECT_EQ(termcp::kZeroWidth[99].last, 0xFFFB);
    // Each range starts more than one past the end of the previous range, so the table is in
    // ascending order with at least one code point between neighbouring ranges.
    for (int i = 1; i < termcp::kZeroWidthCount; ++i)
        EXPECT_GT(termcp::kZeroWidth[i].first, termcp::kZeroWidth[i - 1].last + 1) << i;
}

TEST(TermCodePages, NamesAndList)
{
    // Fixes the system's two code pages at 1252 and 437 so that the results do not depend on the
    // machine; the byte-table test shows that code page 0 follows the first and 1 the second.
    const TermCodePagesWith sys(1252, 437);
    EXPECT_STREQ(cp_list_entry(0), "ISO-8859-1:1998 (Latin-1, West Europe)");
    EXPECT_STREQ(cp_list_entry(34), "Use font encoding");
    // The list has 35 entries, indices 0 to 34; an index past either end gives nullptr.
    EXPECT_EQ(cp_list_entry(35), nullptr);
    EXPECT_EQ(cp_list_entry(-1), nullptr);
    EXPECT_EQ(cp_name(sys, 1252), "Win1252 (Western)");
    EXPECT_EQ(cp_name(sys, 850), "CP850");
    EXPECT_EQ(cp_name(sys, 20866), "KOI8-R");
    EXPECT_EQ(cp_name(sys, 65001), "UTF-8");
    EXPECT_EQ(cp_name(sys, -1), "Use font encoding");
    // Numbers from 0x10000 up name rows of the list, here row 16; a number that is neither a list
    // row nor a known code page gives an empty name.
    EXPECT_EQ(cp_name(sys, 0x10000 + 16), "KOI8-U");
    EXPECT_EQ(cp_name(sys, 70000), "");
}

// A few entries of the generated tables, each from its row's edition.
TEST(TermCodePages, OwnTablesPinned)
{
    const TermCodePagesWith sys(1252, 437);
    const struct {
        int row;
        unsigned char byte;
        termwchar unicode;
    } pins[] = {
        {0, 0xE9, 0x00E9}, {1, 0xB1, 0x0105}, {4, 0xC0, 0x0420}, {6, 0xA4, 0xFFFD}, {6, 0xC1, 0x0391},
        {7, 0xFD, 0x200E}, {10, 0xA1, 0x0E01}, {13, 0xA4, 0x20AC}, {14, 0xA5, 0x201E}, {16, 0xA4, 0x0454},
        {16, 0xC1, 0x0430}, {18, 0xA1, 0x00C0}, {19, 0x01, 0x00DA}, {20, 0xA8, 0x00A4}, {31, 0x86, 0x0105},
        {31, 0x9C, 0x0141}, {31, 0xA7, 0x017C}, {31, 0x80, 0x00C7}, {31, 0xB3, 0x2502},
    };
    for (const auto& p : pins) {
        termwchar table[256];
        // CP_TERM_OWN_TABLE plus a row selects that row's built-in table; in every table checked,
        // ASCII 'A' (0x41) maps to itself.
        cp_byte_table(sys, CP_TERM_OWN_TABLE + p.row, false, 0, table);
        EXPECT_EQ(table[p.byte], p.unicode) << "row " << p.row << " byte " << int(p.byte);
        EXPECT_EQ(table[0x41], 0x41);
    }
}

TEST(TermCodePages, ByteTables)
{
    const TermCodePagesWith sys(1252, 437);
    termwchar ansi[256], zero[256], oem[256], one[256], utf[256];
    cp_byte_table(sys, 1252, false, 0, ansi);
    // Code page 0 must give the same table as 1252 and code page 1 the same as 437; for 65001
    // every byte i maps to i.
    cp_byte_table(sys, 0, false, 0, zero);
    cp_byte_table(sys, 437, true, 0, oem);
    cp_byte_table(sys, 1, true, 0, one);
    cp_byte_table(sys, 65001, false, 0, utf);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(zero[i], ansi[i]) << i;
        EXPECT_EQ(one[i], oem[i]) << i;
        EXPECT_EQ(utf[i], i);
    }
    EXPECT_EQ(ansi[0x80], 0x20AC);
    EXPECT_EQ(oem[0xB3], 0x2502);
}

// Names match regardless of case, spaces and hyphens ("koi8u", "KOI8 U", "koi8-u"); list names
// give 0x10000 plus their row; "CP1" resolves to the OEM page 437; an unknown name or number gives
// -2. An empty name gives the first list row on a 1252 system but -1 on a 949 system.
TEST(TermCodePages, CodePageFromName)
{
    const TermCodePagesWith western(1252, 437);
    const TermCodePagesWith korean(949, 949);
    const struct {
        const char* name;
        const TermCodePages* sys;
        int expected;
    } cases[] = {
        {"koi8u", &western, 0x10000 + 16},
        {"KOI8 U", &western, 0x10000 + 16},
        {"koi8-u", &western, 0x10000 + 16},
        {"ISO-8859-1", &western, 0x10000},
        {"iso8859-15", &western, 0x10000 + 13},
        {"UTF-8", &western, 65001},
        {"Use font encoding", &western, -1},
        {"CP866", &western, 866},
        {"IBM866", &western, 866},
        {"cp949", &western, -3},
        {"abc", &western, -2},
        {"CP99999", &western, -2},
        {"CP1", &western, 437},
        {"Win1251", &western, 1251},
        {"KOI8-R", &western, 20866},
        {"", &western, 0x10000},
        {"", &korean, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codepage_from_name(c.name, *c.sys), c.expected) << '"' << c.name << '"';
}

TEST(TermCodePages, WideToMultiByteThroughReverseTable)
{
    SessionConfig cfg;
    session_config_defaults(&cfg);
    // A KOI8-U line with a code page 1251 font; build_character_tables must produce the reverse
    // table that cp_wide_to_mb uses below.
    std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "KOI8-U");
    const TermCodePagesWith sys(1252, 437);
    CharacterTables t;
    t.fontCodePage = 1251;
    build_character_tables(cfg, t, sys);
    ASSERT_NE(t.reverse, nullptr);
    const termwchar text[] = {'a', 0x0430, 0x4E00};
    char out[8];
    // 'a' passes through, U+0430 becomes the KOI8 byte 0xC1, and U+4E00, which has no byte, takes
    // the "?" default; the result is the number of bytes written.
    int n = cp_wide_to_mb(sys, t.lineCodePage, text, 3, out, sizeof out, "?", t.reverse);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xC1);
    EXPECT_EQ(out[2], '?');
    EXPECT_EQ(cp_wide_to_mb(sys, t.lineCodePage, text, 3, out, 2, "?", t.reverse), 2) << "bounded by the output";
}

TEST(TermCharTables, Builds)
{
    const TermCodePagesWith sys(1252, 437);
    SessionConfig cfg;
    session_config_defaults(&cfg);

    CharacterTables direct;
    direct.fontCodePage = 1252;
    // With VT mode 3 and a 1252 line shown in a 1252 font, every printable byte b maps to 0xF100 +
    // b; byte 127 is skipped, and no reverse table is built.
    cfg.FontVTMode = 3;
    std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "Win1252");
    build_character_tables(cfg, direct, sys);
    for (int b = 32; b < 256; ++b) {
        if (b == 127)
            continue;
        EXPECT_EQ(direct.lineTable[b], 0xF100 + b) << b;
    }
    EXPECT_EQ(direct.reverse, nullptr);

    CharacterTables unicode;
    unicode.fontCodePage = 1252;
    // In VT mode 4 the line-drawing 'q' (0x71) becomes U+2500. controlTable holds the byte itself
    // for a control and 255 for anything else.
    cfg.FontVTMode = 4;
    build_character_tables(cfg, unicode, sys);
    EXPECT_EQ(unicode.lineDrawTable[0x71], 0x2500);
    EXPECT_EQ(unicode.controlTable[0x0A], 0x0A);
    EXPECT_EQ(unicode.controlTable[0x41], 255);
    EXPECT_EQ(unicode.controlTable[0x80], 255) << "the euro sign is no control";

    CharacterTables poor;
    poor.fontCodePage = 1252;
    cfg.FontVTMode = 3;
    build_character_tables(cfg, poor, sys);
    EXPECT_EQ(poor.lineDrawTable[0x71], 0xF100 + '-') << "the fallback when the font lacks the line";

    CharacterTables latin;
    latin.fontCodePage = 1252;
    cfg.FontVTMode = 4;
    std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "ISO-8859-1");
    build_character_tables(cfg, latin, sys);
    EXPECT_EQ(latin.controlTable[0x85], 0x85) << "Latin-1 keeps its C1 controls";

    CharacterTables korean;
    const TermCodePagesWith ksys(949, 949);
    // With the line code page cleared and a double-byte 949 font, the line takes code page 949;
    // there 0x9B is a byte of text, not a control.
    cfg.LineCodePage[0] = 0;
    korean.fontCodePage = 949;
    korean.doubleByteFont = 1;
    build_character_tables(cfg, korean, ksys);
    EXPECT_EQ(korean.lineCodePage, 949) << "the line code page becomes the font's";
    EXPECT_EQ(korean.lineTable[0xB0], 0xF1B0);
    EXPECT_EQ(korean.controlTable[0x9B], 255);
}

TEST(TermCharTables, ComposeAndCyrillic)
{
    // compose_pair tries the pair in both orders and in upper case; a pair it cannot find gives
    // -1.
    EXPECT_EQ(compose_pair('e', '\''), 0x00E9) << "found as the swapped pair";
    EXPECT_EQ(compose_pair('a', 'E'), 0x00C6) << "through the upper-case search";
    EXPECT_EQ(compose_pair('+', '+'), 0x0023);
    EXPECT_EQ(compose_pair('s', 't'), 0xFB06);
    EXPECT_EQ(compose_pair('q', 'q'), -1);
    EXPECT_EQ(compose_pair('C', '/'), 0x00A2);
    // Letters map to Cyrillic letters, other keys such as '1' pass through unchanged, and with bit
    // 0x80 set 'Q' gives the capital letter U+0419.
    EXPECT_EQ(cyrillic_key('f'), 0x0430);
    EXPECT_EQ(cyrillic_key('1'), '1');
    EXPECT_EQ(cyrillic_key(0x80 | 'Q'), 0x0419);
}

} // namespace
