// Korean text overwritten in place: a double-byte character of code page 949 takes two cells as a
// wide character does in UTF-8, and a write, insert, delete or erase that cuts through either half
// leaves the other half blank. Each case runs in both encodings and must give the same screen.
#include "tests/term_core/TermTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using termtest::TermFixture;

namespace {

// In the cases "{" stands for the syllable HAN and "}" for GEUL.
const char kHanUtf8[] = "\xed\x95\x9c";
const char kGeulUtf8[] = "\xea\xb8\x80";
const char kHan949[] = "\xc7\xd1";
const char kGeul949[] = "\xb1\xdb";

std::string Encode(const char* text, const char* han, const char* geul)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '{')
            out += han;
        else if (*p == '}')
            out += geul;
        else
            out += *p;
    }
    return out;
}

std::string Utf8(const char* text) { return Encode(text, kHanUtf8, kGeulUtf8); }

struct OverwriteCase {
    const char* name;
    const char* input;
    std::vector<const char*> rows;   // the first rows of a 12-column screen
};

const OverwriteCase kCases[] = {
    {"a write over a right half", "{}{}\r\033[1CZ", {" Z}{}"}},
    {"a write over a left half", "{}{}\rZ", {"Z }{}"}},
    {"delete through a right half, then a write", "{}{}\033[3D\033[1PY", {"{} Y"}},
    {"delete at a left half", "{}{}\r\033[1P", {" }{}"}},
    {"insert at a right half", "{}{}\r\033[1C\033[1@", {"   }{}"}},
    {"insert pushing a character half off the end", "{}{}{}\r\033[1@", {" {}{}{"}},
    {"erase characters from a right half", "{}{}\r\033[1C\033[1X", {"  }{}"}},
    {"erase to the end from a right half", "{}{}\r\033[1C\033[K", {""}},
    {"erase to the start up to a left half", "{}{}\r\033[2C\033[1K", {"    {}"}},
    {"after a pending wrap", "\033[12GA{}", {"           A", "{}"}},
    {"a character that no longer fits goes to the next line", "0123456789A{", {"0123456789A", "{"}},
    {"repeated", "{}{}\r{\033[2b", {"{{{}"}},
    {"repeated within the line", "0123456789{\033[5b", {"0123456789{", ""}},
    {"repeated to the line's end and no further", "{\033[50b", {"{{{{{{", ""}},
    {"repeated up to a last cell too narrow for one", "A{\033[50b", {"A{{{{{", ""}},
    {"repeated past a full line", "{\033[50b\033[50b", {"{{{{{{", ""}},
    {"insert mode", "{}\r\033[4h}\033[4l", {"}{}"}},
};

// A terminal of 12 columns with a screen font of code page 949, as a Korean session has.
struct KoreanFixture : TermFixture {
    TermCodePagesWith korean{949, 949};
    void StartKorean(const char* lineCodePage)
    {
        std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "%s", lineCodePage);
        Start(4, 12, 100, korean);
        UseFont(949, true);
    }
};

TEST(TermDoubleByte, OverwritesLeaveNoHalfBehind)
{
    for (const OverwriteCase& c : kCases) {
        for (int korean = 0; korean < 2; ++korean) {
            KoreanFixture f;
            f.StartKorean(korean ? "" : "UTF-8");
            f.Feed(korean ? Encode(c.input, kHan949, kGeul949) : Utf8(c.input));
            const char* encoding = korean ? "code page 949" : "UTF-8";
            for (size_t y = 0; y < c.rows.size(); ++y)
                EXPECT_EQ(f.Text(static_cast<int>(y)), Utf8(c.rows[y])) << c.name << " in " << encoding << ", row " << y;
            EXPECT_EQ(f.Invariants(), "") << c.name;
        }
    }
}

TEST(TermDoubleByte, PairsSplitAcrossReadsAndLoneLeadBytes)
{
    KoreanFixture f;
    f.StartKorean("");
    f.Feed("\xc7");
    EXPECT_EQ(f.Text(0), "") << "a lead byte waits for its trail byte";
    f.Feed("\xd1" "A");
    EXPECT_EQ(f.Text(0), Utf8("{A"));
    EXPECT_EQ(f.Cell(1, 0) & TCELL_CHAR, TCHAR_DBCS_TRAIL | 0xD1u);
    // A lead byte cut off by a control is shown alone; the control still acts.
    f.Feed("\xc7\r\n" "B");
    EXPECT_EQ(f.Cell(3, 0) & TCELL_CHAR, TCHAR_PLAIN | 0xC7u);
    EXPECT_EQ(f.Text(1), "B");
    // Bytes of Hangul never read as C1 controls, whichever half they are.
    f.Feed("\x81\x41\x8c\x9b\x9b\x41" "Z");
    EXPECT_EQ(f.Cell(1, 1) & TCELL_CHAR, TCHAR_PLAIN | 0x81u);
    EXPECT_EQ(f.Cell(2, 1) & TCELL_CHAR, TCHAR_DBCS_TRAIL | 0x41u);
    EXPECT_EQ(f.Cell(7, 1) & 0xFF, static_cast<unsigned>('Z'));
    EXPECT_EQ(f.St().state, 0);
}

} // namespace
