// The syslog configuration dialog against the real registry key that HollixSysLog reads.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMSyslogConfigDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

// The value is under HKEY_CURRENT_USER, which the dialog writes and these helpers read back.
const char kKey[] = "SOFTWARE\\PARVANE\\HollixSysLog";

// A value that is absent or not a string reads as "<missing>", so a failed comparison shows why;
// the buffer is larger than the 4096 bytes the dialog allows.
std::string ReadPatterns()
{
    char value[8192] = {};
    DWORD size = sizeof value;
    if (::RegGetValueA(HKEY_CURRENT_USER, kKey, "SyslogPattern", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<missing>";
    return value;
}

// The call's result is ignored, so a missing value reads as 0.
DWORD ReadPeriod()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    ::RegGetValueA(HKEY_CURRENT_USER, kKey, "SyslogPeriod", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

// Reads the entries in the order the list shows them, which is how the tests see the sorting.
std::vector<std::string> ListEntries()
{
    std::vector<std::string> entries;
    HWND list = ::GetDlgItem(Dialog(), IDC_SC_PATTERN_LIST);
    int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[8192] = {};
        ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Selects an entry as a click would, with the notification the dialog answers.
void SelectEntry(int index)
{
    // LB_SETCURSEL sends no LBN_SELCHANGE by itself, hence the WM_COMMAND sent by hand.
    HWND list = ::GetDlgItem(Dialog(), IDC_SC_PATTERN_LIST);
    ::SendMessageA(list, LB_SETCURSEL, index, 0);
    ::SendMessageA(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_SC_PATTERN_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

class SyslogConfigTest : public testing::Test {
protected:
    // Each test starts with a new temporary folder as the syslog path and a period of 5, which the
    // dialog shows on opening.
    void SetUp() override
    {
        PrepareProgram();
        data = CHMDataManager::GetInstance();
        folder = hxtest::MakeTempFolder("syslogcfg");
        // Drops the last character, so the stored path and what the dialog shows are compared with
        // this same string.
        folder.pop_back();
        data->SetSyslogPath(folder.c_str());
        data->SetSyslogPeriod(5);
    }

    CHMDataManager* data = nullptr;
    std::string folder;
};

} // namespace

TEST_F(SyslogConfigTest, EditsListAndStoresWhatOkSays)
{
    // The empty piece between the separators is dropped and the rest is sorted, so the first step
    // sees a and b only.
    data->SetSyslogPattern("b;;a;");
    typedef std::vector<std::string> Entries;
    CHMSyslogConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_FOLDER), folder);
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PERIOD), "5");
            EXPECT_EQ(ListEntries(), (Entries{"a", "b"}));
            Click(IDC_SC_ADD);   // empty pattern: nothing
        }),
        Do([&] {
            EXPECT_EQ(ListEntries().size(), 2u);
            // The spaces are trimmed (the list gets "c"), and a successful Add empties the edit.
            SetItemText(Dialog(), IDC_SC_PATTERN, "  c  ");
            Click(IDC_SC_ADD);
        }),
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{"a", "b", "c"}));
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PATTERN), "");
            // Selecting copies the entry into the edit; Modify then replaces "a" by "z", which
            // sorts to the end.
            SelectEntry(0);
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PATTERN), "a");
            SetItemText(Dialog(), IDC_SC_PATTERN, "z");
            Click(IDC_SC_MODIFY);
        }),
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{"b", "c", "z"}));
            SelectEntry(0);
            SetItemText(Dialog(), IDC_SC_PATTERN, "");
            Click(IDC_SC_DELETE);   // empty pattern: nothing, even with a selection
            // Modify with an empty edit is ignored too.
            Click(IDC_SC_MODIFY);
        }),
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{"b", "c", "z"}));
            SelectEntry(0);
            Click(IDC_SC_DELETE);
        }),
        Do([&] {
            // "d;e" is one entry here, but it is joined with separators when stored, so it reads
            // back as d and e.
            EXPECT_EQ(ListEntries(), (Entries{"c", "z"}));
            // A pattern holding the separator is stored as it is.
            SetItemText(Dialog(), IDC_SC_PATTERN, "d;e");
            Click(IDC_SC_ADD);
            // Four digits cannot be typed into the period.
            HWND period = ::GetDlgItem(Dialog(), IDC_SC_PERIOD);
            ::SetWindowTextA(period, "");
            // The fourth '7' is refused, which leaves three digits.
            for (int i = 0; i < 4; ++i)
                ::SendMessageA(period, WM_CHAR, '7', 0);
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PERIOD), "777");
            // Escape, Enter and Alt+F4 are posted; once PostedHandled sees them processed, the
            // visible dialog shows that none of them closed it.
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            // The stored 30 shows that a period out of range is replaced, not kept.
            SetItemText(Dialog(), IDC_SC_PERIOD, "0");
            Click(IDC_SC_OK);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDOK);
    // Sorted entries, each followed by a separator.
    EXPECT_EQ(ReadPatterns(), "c;d;e;z;");
    EXPECT_EQ(ReadPeriod(), 30u);   // 0 is out of range
    EXPECT_EQ(std::string(data->GetSyslogPath()), folder);

    // What was stored comes back split at every separator.
    CHMSyslogConfigDlg again;
    result = RunScript(again, {
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{"c", "d", "e", "z"}));
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PERIOD), "30");
            Click(IDC_SC_CANCEL);
        }),
    });
    EXPECT_EQ(result.modalResult, IDCANCEL);
}

TEST_F(SyslogConfigTest, CancelAndCancelledFolderChooserChangeNothing)
{
    // Neither the added "new" nor the cancelled folder chooser may reach the registry when the
    // dialog is cancelled.
    data->SetSyslogPattern("keep;");
    CHMSyslogConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            SetItemText(Dialog(), IDC_SC_PATTERN, "new");
            Click(IDC_SC_ADD);
            Click(IDC_SC_BROWSE);
        }),
        [] {
            // Returning false makes the runner try this step again, until the chooser is up.
            HWND chooser = FindAnyPopup();
            if (chooser == nullptr)
                return false;
            EXPECT_NE(PopupText(chooser).find("Select folder to store syslog"), std::string::npos);
            Answer(chooser, IDCANCEL);
            return true;
        },
        [] { return FindAnyPopup() == nullptr; },
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_FOLDER), folder);
            Click(IDC_SC_CANCEL);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDCANCEL);
    EXPECT_EQ(ReadPatterns(), "keep;");
    EXPECT_EQ(ReadPeriod(), 5u);
}

// The stored value is read back through 4096 bytes: a list that would not fit is refused, never cut.
TEST_F(SyslogConfigTest, RefusesPatternsThatWouldNotFitTheStoredValue)
{
    std::string big(4000, 'x');
    data->SetSyslogPattern((big + ";").c_str());   // 4001 bytes joined
    std::string fits(93, 'f');                       // 4001 + 94 = 4095
    std::string tooLong(94, 't');                    // 4001 + 95 = 4096
    typedef std::vector<std::string> Entries;
    CHMSyslogConfigDlg dialog;
    // A refused entry leaves the list as it was and stays in the edit, so it can be shortened.
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            SetItemText(Dialog(), IDC_SC_PATTERN, tooLong);
            Click(IDC_SC_ADD);
        }),
        ExpectBox("too long", IDOK),
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{big}));
            EXPECT_EQ(ItemText(Dialog(), IDC_SC_PATTERN), tooLong);
            SetItemText(Dialog(), IDC_SC_PATTERN, fits);
            Click(IDC_SC_ADD);
        }),
        NoBoxFor(300),
        Do([&] {
            // "fits" sorts before the long entry because 'f' comes before 'x'.
            EXPECT_EQ(ListEntries(), (Entries{fits, big}));
            // Replacing the long entry by a longer one is refused as well.
            SelectEntry(1);
            // Would raise the 4001 bytes to 4002, and with the 94 of "fits" reach 4096, so the box
            // appears again.
            SetItemText(Dialog(), IDC_SC_PATTERN, big + "y");
            Click(IDC_SC_MODIFY);
        }),
        ExpectBox("too long", IDOK),
        Do([&] {
            EXPECT_EQ(ListEntries(), (Entries{fits, big}));
            Click(IDC_SC_OK);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    std::string stored = ReadPatterns();
    // 94 + 4001 bytes, the longest list the limit lets through.
    EXPECT_EQ(stored.size(), 4095u);
    EXPECT_EQ(stored, fits + ";" + big + ";");
}
