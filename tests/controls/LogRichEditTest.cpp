// The log display: loading a file (also one held open by a writer), keyword colouring read back from
// the control, line searches and deletions, and the keyword list.

#include "framework/Framework.h"
#include "manager/common/LogRichEditCtrl.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The only colours that Colours maps to letters; any other colour it reads comes back as '?', so
// an unexpected colour fails the comparison without being mistaken for one of these.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Line 4 holds code page 949 text: the control counts its characters, not its bytes.
const char kLog[] =
    "abab x\r\n"
    "ab ab\r\n"
    "nothing here\r\n"
    "\r\n"
    "장비 ERROR 한글 ERROR\r\n"
    "last line";

// Each test gets a fresh dialog with the log control bound to IDC_LOG, plus a new temporary folder
// holding a log file with the six lines of kLog.
class LogRichEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The rich edit library has to be initialised before the dialog creates its rich edit
        // control; without this call, opening the dialog fails.
        AfxInitRichEdit2();
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(log, IDC_LOG));
        folder = hxtest::MakeTempFolder("log");
        path = folder + "LOG_SYS_20261212.log";
        // Every test starts from the same file contents, so tests that rewrite or lock the file do
        // not affect the others.
        ASSERT_TRUE(hxtest::WriteFileBytes(path, kLog));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // Keywords get 10-point text in the given colour and face. The test further down reads these
    // back as a height of 200 twips (10 × 20) and the same face name.
    void AddKeyword(const char* text, COLORREF colour)
    {
        LogKeyword keyword;
        keyword.SetFont(10, colour, "굴림체");
        keyword.m_strKeyword = text;
        log.AddKeyword(&keyword);
    }

    COLORREF ColourAt(int line, int charInLine)
    {
        long at = log.LineIndex(line) + charInLine;
        log.SetSel(at, at + 1);
        // Zeroed so that any field the control leaves unset reads as zero.
        CHARFORMATA format = {};
        log.GetSelectionCharFormat(format);
        return format.crTextColor;
    }

    // Builds one letter per character from the start of the line: r for red, b for blue, . for
    // black. For example, "abab x" coloured for "ab" gives "rr....".
    std::string Colours(int line, int chars)
    {
        std::string out;
        for (int i = 0; i < chars; ++i) {
            COLORREF c = ColourAt(line, i);
            out += c == kRed ? 'r' : c == kBlue ? 'b' : c == kBlack ? '.' : '?';
        }
        return out;
    }

    std::string Text() const
    {
        int length = ::GetWindowTextLengthA(log.m_hWnd);
        // One extra byte for the terminating null that GetWindowTextA writes. The resize below
        // then drops it, so an empty control compares equal to "".
        std::string text(length + 1, '\0');
        ::GetWindowTextA(log.m_hWnd, &text[0], length + 1);
        text.resize(length);
        return text;
    }

    HostDialog dialog{IDD_LOG};
    CLogRichEditCtrl log;
    std::string folder;
    std::string path;
};

TEST_F(LogRichEditTest, KeywordsColouredAsFoundInEachLine)
{
    log.LoadFile(path.c_str());
    ASSERT_EQ(log.GetLineCount(), 6);
    AddKeyword("ab", kRed);
    AddKeyword("ERROR", kBlue);
    log.RecolorAll();

    // A match right after a match is skipped: the next search starts one past the end.
    EXPECT_EQ(Colours(0, 6), "rr....");
    // In "ab ab" the second match starts at 3, which is exactly where the search resumes after the
    // first match ends at 2, so both are coloured.
    EXPECT_EQ(Colours(1, 5), "rr.rr");
    // With no keyword on the line, every character keeps black, the default colour.
    EXPECT_EQ(Colours(2, 12), "............");
    // In "장비 ERROR 한글 ERROR" the characters are 장=0, 비=1, space=2, E..R=3..7, then 8 to 11 are a
    // space, 한, 글 and a space, and the second ERROR is 12..16. That gives 3 dots, 5 b, 4 dots, 5
    // b.
    EXPECT_EQ(Colours(4, 17), "...bbbbb....bbbbb");
    CHARFORMATA format = {};
    log.SetSel(log.LineIndex(4) + 3, log.LineIndex(4) + 4);
    log.GetSelectionCharFormat(format);
    EXPECT_STREQ(format.szFaceName, "굴림체");
    EXPECT_EQ(format.yHeight, 200);
}

TEST_F(LogRichEditTest, ColorLineRecoloursOneLineWithDefault)
{
    log.LoadFile(path.c_str());
    log.SetDefaultFont(9, RGB(0, 128, 0), "Courier New", FALSE);
    AddKeyword("ERROR", kBlue);
    log.ColorLine(4);
    EXPECT_EQ(ColourAt(4, 3), kBlue);
    // Character 0 lies outside any match, so it takes the default colour set just before.
    EXPECT_EQ(ColourAt(4, 0), RGB(0, 128, 0));
    log.ColorLine(3);   // empty line: untouched
    log.ColorLine(99);
}

TEST_F(LogRichEditTest, FileHeldOpenByTheWriterStillLoads)
{
    // The writer holds the file with write access and shares only reading. By Windows sharing
    // rules, LoadFile's open succeeds only if it asks for read access alone and allows others to
    // write.
    HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    log.LoadFile(path.c_str());
    ::CloseHandle(writer);
    EXPECT_EQ(log.GetLineCount(), 6);
}

TEST_F(LogRichEditTest, LargeFileLoadsWhole)
{
    // Far beyond the control's default limit of 32K characters.
    // Lines of odd lengths with two-byte characters, so that chunk ends fall everywhere: inside a
    // character and between CR and LF.
    std::string big;
    // Runs of 0 to 6 x's vary the line lengths. Every line ends in CRLF, so the control shows a
    // seventh, empty line after them (4001 in all).
    for (int i = 0; i < 4000; ++i)
        big += "[12:00:00]: 장비 " + std::to_string(i) + std::string(i % 7, 'x') + "\r\n";
    ASSERT_TRUE(hxtest::WriteFileBytes(path, big));
    log.LoadFile(path.c_str());
    EXPECT_EQ(log.GetLineCount(), 4001);
    for (int i = 0; i < 4000; ++i) {
        // Stops at the first differing line, so a bad load reports one line rather than thousands.
        if (log.GetLineText(i) != CString(("[12:00:00]: 장비 " + std::to_string(i) + std::string(i % 7, 'x')).c_str())) {
            ADD_FAILURE() << "line " << i << ": " << static_cast<LPCSTR>(log.GetLineText(i));
            break;
        }
    }
}

TEST_F(LogRichEditTest, UnreadableFileShowsAnEmptyLog)
{
    // Loads once first, so there is content that the failed load below must clear.
    log.LoadFile(path.c_str());
    // Share mode 0 makes any other open of the file fail while this handle lives.
    HANDLE locked = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    log.LoadFile(path.c_str());
    ::CloseHandle(locked);
    // The earlier contents are gone: a file that cannot be opened leaves the control empty instead
    // of keeping the previous log.
    EXPECT_EQ(Text(), "");
    log.LoadFile((folder + "missing.log").c_str());
    EXPECT_EQ(Text(), "");
    // An empty path only has to return.
    log.LoadFile("");
}

TEST_F(LogRichEditTest, FindAndSelectInLine)
{
    log.LoadFile(path.c_str());
    EXPECT_EQ(log.FindInLine("ab", 0, 0), 0);
    EXPECT_EQ(log.FindInLine("ab", 0, 1), 2);
    EXPECT_EQ(log.FindInLine("AB", 0, 0), -1);
    EXPECT_EQ(log.FindInLine("ab", 0, 6), -1);
    EXPECT_EQ(log.FindInLine("ab", 6, 0), -1);
    // Byte offsets: 장비 takes bytes 0-3, the space 4, ERROR 5-9, the space 10, 한글 11-14, the space
    // 15, so the second ERROR starts at byte 16. Starting at byte 6 skips the first one.
    EXPECT_EQ(log.FindInLine("ERROR", 4, 6), 16);   // bytes: the Korean words take two each

    // Bytes 16 to 20, both included, map to characters 12 through 16. That gives the selection 12
    // to 17 checked below.
    log.SelectInLine(4, 16, 20);
    long start = 0, end = 0;
    log.GetSel(start, end);
    EXPECT_EQ(start, log.LineIndex(4) + 12);
    EXPECT_EQ(end, log.LineIndex(4) + 17);
    // "ab ab" has bytes 0-4, so 5 is out of range. The call must leave the previous selection as
    // it was.
    log.SelectInLine(1, 0, 5);   // last must lie inside the line
    long after = 0, afterEnd = 0;
    log.GetSel(after, afterEnd);
    EXPECT_EQ(after, start);
    EXPECT_EQ(afterEnd, end);
}

TEST_F(LogRichEditTest, DeleteLinesWithTheirBreaks)
{
    log.LoadFile(path.c_str());
    // Removes "abab x" together with its CRLF, so the next line moves up to index 0.
    log.DeleteLine(0);
    EXPECT_EQ(log.GetLineText(0), CString("ab ab"));
    // Both bounds are included: "ab ab" and "nothing here" go, leaving the empty line first and
    // the Korean line second.
    log.DeleteLines(0, 1);
    EXPECT_EQ(log.GetLineText(0), CString(""));
    EXPECT_EQ(log.GetLineText(1), CString("장비 ERROR 한글 ERROR"));
    log.DeleteLine(10);
    EXPECT_EQ(log.GetLineCount(), 3);
    log.ClearAll();
    EXPECT_EQ(Text(), "");
    // Clearing an already empty control must also work.
    log.ClearAll();
    EXPECT_EQ(Text(), "");
}

TEST_F(LogRichEditTest, KeywordList)
{
    LogKeyword k;
    EXPECT_EQ(log.AddKeyword(nullptr), -1);
    // On an empty list, -1 has nothing to remove.
    EXPECT_EQ(log.RemoveKeyword(-1), FALSE);
    for (const char* word : {"one", "two", "three"}) {
        // The same object is reused for each word. Reading "two" back at index 1 later shows that
        // entries do not follow later changes to k.
        k.m_strKeyword = word;
        log.AddKeyword(&k);
    }
    EXPECT_EQ(log.GetKeywordCount(), 3);
    EXPECT_FALSE(log.RemoveKeyword(5));
    EXPECT_FALSE(log.GetKeyword(-1, &k));
    // With entries present, -1 removes the last one ("three"); -1 as an index for GetKeyword
    // fails.
    EXPECT_TRUE(log.RemoveKeyword(-1));
    ASSERT_EQ(log.GetKeywordCount(), 2);
    EXPECT_TRUE(log.GetKeyword(1, &k));
    EXPECT_EQ(k.m_strKeyword, CString("two"));
    k.m_strKeyword = "zwei";
    EXPECT_TRUE(log.SetKeyword(1, &k));
    // Only indices 0 and 1 exist, so index 2 is refused.
    EXPECT_FALSE(log.SetKeyword(2, &k));
    // Cleared so that the GetKeyword below has to fill in the text itself.
    k.m_strKeyword = "";
    log.GetKeyword(1, &k);
    EXPECT_EQ(k.m_strKeyword, CString("zwei"));
    // Appending to two entries answers the new index, 2.
    EXPECT_EQ(log.AddKeyword(&k), 2);
    log.RemoveAllKeywords();
    EXPECT_EQ(log.GetKeywordCount(), 0);
}

} // namespace
