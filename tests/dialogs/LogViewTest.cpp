// The manager log viewer against real daily log files of the log folder.

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMLogViewlogDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

// A day's log as the data store writes it: each line enciphered.
void WriteDay(CTime day, const std::vector<std::string>& lines)
{
    // Each line is enciphered on its own and ended with CRLF, and the file goes to the path the
    // data store gives for that day, so the dialog reads it as if the program had logged it.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += std::string(EncryptString(line.c_str())) + "\r\n";
    hxtest::WriteFileBytes(std::string(CHMDataManager::GetInstance()->GetLogFilePath(day)), bytes);
}

// Moves the picker to a day with the notification the dialog answers.
void PickDay(CTime day)
{
    // Setting the picker with DTM_SETSYSTEMTIME sends the dialog no change notification, so the
    // function builds the DTN_DATETIMECHANGE the picker would send and sends it to the dialog
    // itself, which then loads that day.
    HWND picker = ::GetDlgItem(Dialog(), IDC_LV_DATE);
    SYSTEMTIME time = {};
    day.GetAsSystemTime(time);
    ::SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = picker;
    change.nmhdr.idFrom = IDC_LV_DATE;
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.st = time;
    ::SendMessageA(Dialog(), WM_NOTIFY, IDC_LV_DATE, reinterpret_cast<LPARAM>(&change));
}

// Returns the text box's selection as start and end character positions; EM_GETSEL fills both
// DWORDs through its two pointer arguments.
std::pair<int, int> Selection()
{
    DWORD start = 0;
    DWORD end = 0;
    ::SendDlgItemMessageA(Dialog(), IDC_LV_TEXT, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

class LogViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareProgram();
        today = CTime::GetCurrentTime();
        // Three days back holds a second log; five days back has its file deleted, so that day has
        // no log at all.
        other = today - CTimeSpan(3, 0, 0, 0);
        empty = today - CTimeSpan(5, 0, 0, 0);
        ::DeleteFileA(CHMDataManager::GetInstance()->GetLogFilePath(empty));
    }

    CTime today, other, empty;
};

} // namespace

TEST_F(LogViewTest, ShowsDaysAndWalksThroughOccurrences)
{
    // The viewer shows the lines joined with CRLF, which gives the expected text below.
    WriteDay(today, {"first alphaalpha", "second alpha"});
    WriteDay(other, {"another day"});
    const std::string text = "first alphaalpha\r\nsecond alpha\r\n";
    // "first " is 6 characters, so the first "alpha" is at 6 and the second at 11, touching it;
    // the first line with its CRLF is 18 characters and "second " 7 more, so the third is at 25.
    const int first = 6, third = static_cast<int>(text.find("alpha", 18));
    CHMLogViewlogDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_LV_TEXT), text);
            SetItemText(Dialog(), IDC_LV_SEARCH_TEXT, "alpha");
            Click(IDC_LV_SEARCH);
        }),
        Do([&] {
            // The first search selects 6 to 11.
            EXPECT_EQ(Selection(), std::make_pair(first, first + 5));
            PostKey(WM_KEYDOWN, VK_F3);
        }),
        PostedHandled(),
        Do([&] {
            // The next search starts one past the end of the selection: the touching one is skipped.
            EXPECT_EQ(Selection(), std::make_pair(third, third + 5));
            // Nothing follows the third occurrence, so this search ends in the not-found box.
            Click(IDC_LV_SEARCH);
        }),
        ExpectBox("Search string not found!", IDOK),
        Do([&] {
            // After a miss the selection is back at 0, so the next search starts again from the
            // top and finds the occurrence at 6.
            EXPECT_EQ(Selection(), std::make_pair(0, 0));
            Click(IDC_LV_SEARCH);
        }),
        Do([&] {
            EXPECT_EQ(Selection(), std::make_pair(first, first + 5));
            // A click into the text moves the start of the next search.
            ::SendDlgItemMessageA(Dialog(), IDC_LV_TEXT, EM_SETSEL, 15, 15);
            Click(IDC_LV_SEARCH);
        }),
        Do([&] {
            // From the click at 15 the search begins at 16, past the occurrence at 11, and finds
            // the one at 25.
            EXPECT_EQ(Selection(), std::make_pair(third, third + 5));
            SetItemText(Dialog(), IDC_LV_SEARCH_TEXT, "");
            Click(IDC_LV_SEARCH);
        }),
        ExpectBox("No Search string!", IDOK),
        Do([&] {
            PickDay(other);
            EXPECT_EQ(ItemText(Dialog(), IDC_LV_TEXT), "another day\r\n");
            // A day without a file shows no box and an empty text.
            PickDay(empty);
        }),
        NoBoxFor(300),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_LV_TEXT), "");
            // Escape, Enter and Alt+F4 are all handled without closing the dialog; only the Close
            // button ends it, with IDOK.
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            Click(IDC_LV_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDOK);
}

TEST_F(LogViewTest, DeletesTheChosenDayAfterYes)
{
    WriteDay(other, {"to be deleted"});
    CString otherPath = CHMDataManager::GetInstance()->GetLogFilePath(other);
    CHMLogViewlogDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            PickDay(empty);
            // The day with no log file gives no question within 300 ms.
            Click(IDC_LV_DELETE);   // no file: no question at all
        }),
        NoBoxFor(300),
        Do([&] {
            PickDay(other);
            Click(IDC_LV_DELETE);
        }),
        ExpectBox("Current log-file delete!", IDNO),
        Do([&] {
            // No keeps both the file and the shown text.
            EXPECT_TRUE(FileExists(otherPath));
            EXPECT_EQ(ItemText(Dialog(), IDC_LV_TEXT), "to be deleted\r\n");
            Click(IDC_LV_DELETE);
        }),
        ExpectBox("Current log-file delete!", IDYES),
        Until([&] { return !FileExists(otherPath); }),
        Do([&] {
            EXPECT_FALSE(FileExists(otherPath));
            // Yes removes the file and empties the text; Until polls because the deletion is
            // checked step by step.
            EXPECT_EQ(ItemText(Dialog(), IDC_LV_TEXT), "");
            Click(IDC_LV_CLOSE);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
}
