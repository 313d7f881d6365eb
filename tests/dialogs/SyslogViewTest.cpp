// The syslog log viewer on a fixture tree of daily files as HollixSysLog writes them.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMSyslogViewLogDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"

#include <richedit.h>

#include <algorithm>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

// Entries in the order the combo box holds them, so the sorting the dialog does is visible here.
std::vector<std::string> ComboEntries(int id)
{
    HWND combo = ::GetDlgItem(Dialog(), id);
    std::vector<std::string> entries;
    int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// CB_GETCURSEL returns -1 when nothing is selected.
int ComboSelection(int id)
{
    return static_cast<int>(::SendDlgItemMessageA(Dialog(), id, CB_GETCURSEL, 0, 0));
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification the dialog reacts to is sent by hand.
void SelectCombo(int id, int entry)
{
    HWND combo = ::GetDlgItem(Dialog(), id);
    ::SendMessageA(combo, CB_SETCURSEL, entry, 0);
    ::SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

HWND Log()
{
    return ::GetDlgItem(Dialog(), IDC_SV_LOG);
}

// Drops every carriage return, so the log compares with text that uses '\n' alone, whatever line
// ends the rich edit control hands back.
std::string LogText()
{
    std::string text = ItemText(Dialog(), IDC_SV_LOG);
    std::string plain;
    for (char c : text) {
        if (c != '\r')
            plain += c;
    }
    return plain;
}

CHARRANGE LogSelection()
{
    CHARRANGE range = {};
    ::SendMessageA(Log(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

// The colour of the characters [first, last) of the log (the selection moves there and back).
COLORREF ColourAt(long first, long last)
{
    // Restoring the selection keeps these colour probes from moving the search position the search
    // test reads through LogSelection.
    CHARRANGE keep = LogSelection();
    CHARRANGE range = {first, last};
    ::SendMessageA(Log(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    ::SendMessageA(Log(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    ::SendMessageA(Log(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&keep));
    return format.crTextColor;
}

// The daily file name: LOG_SYS_, then the year, month and day with no separators.
std::string DailyName(CTime day)
{
    return std::string(day.Format("LOG_SYS_%Y%m%d.log"));
}

class SyslogViewTest : public testing::Test {
protected:
    // devA holds today's system file and a file under port2; 1port has no file and devB is empty.
    void SetUp() override
    {
        PrepareProgram();
        today = CTime::GetCurrentTime();
        root = hxtest::MakeTempFolder("syslogview");
        root.pop_back();
        // devB is made before devA, so the devA, devB order in the combo comes from the dialog's
        // own sorting.
        for (const char* folder : {"\\devB", "\\devA", "\\devA\\port2", "\\devA\\1port"})
            ::CreateDirectoryA((root + folder).c_str(), nullptr);
        // Written with \r\n line ends; LogText strips the \r again.
        hxtest::WriteFileBytes(root + "\\devA\\" + DailyName(today),
                               "[10:00:01]: link up\r\n[10:00:02]: ERROR disk\r\n[10:00:03]: error low ERROR\r\n");
        hxtest::WriteFileBytes(root + "\\devA\\port2\\" + DailyName(today), "[11:00:00]: port line\r\n");
        CHMDataManager::GetInstance()->SetSyslogPath(root.c_str());
    }

    CTime today;
    std::string root;
};

} // namespace

TEST_F(SyslogViewTest, BrowsesDevicesAndSourcesAndColoursKeywords)
{
    typedef std::vector<std::string> List;
    const std::string system = "[10:00:01]: link up\n[10:00:02]: ERROR disk\n[10:00:03]: error low ERROR\n";
    // HollixSysLog keeps today's file open for writing while the viewer reads it.
    HANDLE writer = ::CreateFileA((root + "\\devA\\" + DailyName(today)).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Another handle with write access is open now, so the dialog can only open the file if it
    // shares writing.
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CHMSyslogViewLogDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            EXPECT_EQ(ComboEntries(IDC_SV_DEVICE), (List{"devA", "devB"}));
            EXPECT_EQ(ComboSelection(IDC_SV_DEVICE), 0);
            List sources = ComboEntries(IDC_SV_SOURCE);
            // System Log plus the two port folders, 1port and port2.
            ASSERT_EQ(sources.size(), 3u);
            EXPECT_EQ(sources[0], "System Log");   // before the port folders, whatever their names
            EXPECT_EQ(ComboSelection(IDC_SV_SOURCE), 0);
            EXPECT_EQ(LogText(), "");   // nothing until View
            // The spaces are trimmed: the keyword list later holds exactly "ERROR" and "error".
            SetItemText(Dialog(), IDC_SV_KEYWORD, " ERROR ");
            Click(IDC_SV_KEYWORD_ADD);
            Click(IDC_SV_VIEW);
        }),
        Until([&] {
            // "ERROR" starts at 32 in the \n-only text: 20 for the first line, then the
            // 12-character time stamp.
            long upper = static_cast<long>(system.find("ERROR"));
            return LogText() == system && ColourAt(upper, upper + 5) == RGB(255, 0, 0);
        }),
        Do([&] {
            EXPECT_EQ(LogText(), system);
            long upper = static_cast<long>(system.find("ERROR"));
            long lower = static_cast<long>(system.find("error"));
            EXPECT_EQ(ColourAt(upper, upper + 5), RGB(255, 0, 0));
            // At 55 the lower-case word stays black, so keyword matching is case-sensitive.
            EXPECT_EQ(ColourAt(lower, lower + 5), RGB(0, 0, 0));
            // A listed keyword is only selected; another case is another keyword.
            SetItemText(Dialog(), IDC_SV_KEYWORD, "ERROR");
            Click(IDC_SV_KEYWORD_ADD);
            SetItemText(Dialog(), IDC_SV_KEYWORD, "error");
            Click(IDC_SV_KEYWORD_ADD);
        }),
        PostedHandled(),
        Do([&] {
            List keywords = ComboEntries(IDC_SV_KEYWORD);
            std::sort(keywords.begin(), keywords.end());
            EXPECT_EQ(keywords, (List{"ERROR", "error"}));
            // Highlight recolours the shown text with every listed keyword without reloading the
            // file.
            Click(IDC_SV_HIGHLIGHT);
        }),
        Until([&] {
            long lower = static_cast<long>(system.find("error"));
            return ColourAt(lower, lower + 5) == RGB(255, 0, 0);
        }),
        Do([&] {
            long lower = static_cast<long>(system.find("error"));
            EXPECT_EQ(ColourAt(lower, lower + 5), RGB(255, 0, 0));
            // Entry 2 is port2, after System Log and 1port.
            SelectCombo(IDC_SV_SOURCE, 2);
            Click(IDC_SV_VIEW);
        }),
        Until([] { return LogText() == "[11:00:00]: port line\n"; }),
        Do([&] {
            EXPECT_EQ(LogText(), "[11:00:00]: port line\n");
            // Another device refills the sources; the shown log stays until View.
            SelectCombo(IDC_SV_DEVICE, 1);
            // devB has no port folders, so only System Log remains.
            EXPECT_EQ(ComboEntries(IDC_SV_SOURCE), (List{"System Log"}));
            EXPECT_EQ(LogText(), "[11:00:00]: port line\n");
            Click(IDC_SV_VIEW);   // no file for devB
        }),
        NoBoxFor(300),
        Do([&] {
            // The missing file brings no message box and an empty log.
            EXPECT_EQ(LogText(), "");
            Click(IDC_SV_CLOSE);
        }),
    });
    ::CloseHandle(writer);
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    // Close ends the dialog with IDOK.
    EXPECT_EQ(result.modalResult, IDOK);
}

TEST_F(SyslogViewTest, SearchGoesOnAcrossLinesWithoutWrapping)
{
    const std::string system = "[10:00:01]: link up\n[10:00:02]: ERROR disk\n[10:00:03]: error low ERROR\n";
    // 32 and 65: the second "ERROR" follows "error low " on the third line, which starts at 43.
    long first = static_cast<long>(system.find("ERROR"));
    long second = static_cast<long>(system.rfind("ERROR"));
    CHMSyslogViewLogDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            Click(IDC_SV_VIEW);
            SetItemText(Dialog(), IDC_SV_SEARCH_TEXT, "ERROR");
            Click(IDC_SV_SEARCH);
        }),
        Until([&] { return LogSelection().cpMin == first; }),
        Do([&] {
            // The first search starts at the top and selects exactly the five characters.
            EXPECT_EQ(LogSelection().cpMin, first);
            EXPECT_EQ(LogSelection().cpMax, first + 5);
            // F3 goes on from the current selection to the next match.
            PostKey(WM_KEYDOWN, VK_F3);
        }),
        Until([&] { return LogSelection().cpMin == second; }),
        Do([&] {
            EXPECT_EQ(LogSelection().cpMin, second);
            // No further match: the dialog shows a box instead of wrapping to the top.
            Click(IDC_SV_SEARCH);
        }),
        ExpectBox("Search string not found!", IDOK),
        Do([&] {
            EXPECT_EQ(LogSelection().cpMin, second);   // stays where it was
            // Blanks alone count as no search string.
            SetItemText(Dialog(), IDC_SV_SEARCH_TEXT, "   ");
            Click(IDC_SV_SEARCH);
        }),
        ExpectBox("No Search string!", IDOK),
        Do([&] {
            // Same keys as in the configuration test; PostedHandled waits for them, and the dialog
            // must still be shown afterwards.
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            Click(IDC_SV_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
}

TEST_F(SyslogViewTest, EmptySyslogFolderGivesEmptyListsAndLog)
{
    // A folder with nothing in it, so there are no devices to list.
    std::string bare = hxtest::MakeTempFolder("syslogbare");
    bare.pop_back();
    CHMDataManager::GetInstance()->SetSyslogPath(bare.c_str());
    CHMSyslogViewLogDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            // With no device, the source list is empty as well, and View below shows nothing
            // without a box.
            EXPECT_TRUE(ComboEntries(IDC_SV_DEVICE).empty());
            EXPECT_TRUE(ComboEntries(IDC_SV_SOURCE).empty());
            Click(IDC_SV_VIEW);
        }),
        NoBoxFor(300),
        Do([&] {
            EXPECT_EQ(LogText(), "");
            Click(IDC_SV_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
}
