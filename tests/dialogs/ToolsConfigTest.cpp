// The tools configuration dialog against the real settings file of the program folder.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMToolsConfigDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"

#include <dlgs.h>
#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

const char kWarning[] = "If you use 'External Terminal' than can not use 'Commander Sender'!";

void ClickSwitch()
{
    ::PostMessageA(::GetDlgItem(Dialog(), IDC_TC_TERMINAL_USE), BM_CLICK, 0, 0);
}

bool IsReadOnly(int id)
{
    return (::GetWindowLongA(::GetDlgItem(Dialog(), id), GWL_STYLE) & ES_READONLY) != 0;
}

class ToolsConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        PrepareProgram();
        data = CHMDataManager::GetInstance();
        folder = hxtest::MakeTempFolder("tools");
        xmanager = folder + "Xmanager.exe";
        remote = folder + "mstsc.exe";
        terminal = folder + "term.exe";
        for (const std::string& file : {xmanager, remote, terminal})
            hxtest::WriteFileBytes(file, "MZ");
        data->SetXManagerPath("");
        data->SetRemoteAccessPath("");
        data->SetExternalTerminalPath("");
        data->SetExternalTerminalParam("old {IP}");
        data->SetExternalTerminalUse("0");
    }

    CHMDataManager* data = nullptr;
    std::string folder, xmanager, remote, terminal;
};

} // namespace

TEST_F(ToolsConfigTest, SwitchGatesTemplateAndButtonsAndWarnsOnlyWhenTicked)
{
    CHMToolsConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        NoBoxFor(300),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_TC_TERMINAL_PARAM), "old {IP}");
            EXPECT_TRUE(IsReadOnly(IDC_TC_TERMINAL_PARAM));
            MouseClick(IDC_TC_IP);   // disabled: the click never arrives
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_TC_TERMINAL_PARAM), "old {IP}");
            ClickSwitch();
        }),
        ExpectBox(kWarning, IDOK),
        Do([&] {
            EXPECT_FALSE(IsReadOnly(IDC_TC_TERMINAL_PARAM));
            SetItemText(Dialog(), IDC_TC_TERMINAL_PARAM, "");
            MouseClick(IDC_TC_IP);
        }),
        PostedHandled(),
        Do([&] { Click(IDC_TC_PORT); }),
        PostedHandled(),
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_TC_TERMINAL_PARAM), " {IP}  {PORT} ");
            ClickSwitch();   // off: no warning
        }),
        NoBoxFor(300),
        Do([&] {
            EXPECT_TRUE(IsReadOnly(IDC_TC_TERMINAL_PARAM));
            ClickSwitch();   // on again: the warning every time
        }),
        ExpectBox(kWarning, IDOK),
        Do([&] {
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            Click(IDC_TC_CANCEL);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDCANCEL);
    EXPECT_EQ(data->GetExternalTerminalUse(), 0);
    EXPECT_EQ(std::string(data->GetExternalTerminalParam()), "old {IP}");
}

// Turning the external terminal on without a program would leave ports with no terminal at all.
TEST_F(ToolsConfigTest, RefusesExternalTerminalWithoutProgram)
{
    CHMToolsConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { ClickSwitch(); }),
        ExpectBox(kWarning, IDOK),
        Do([&] { Click(IDC_TC_OK); }),
        ExpectAnyBox("Choice your External Terminal program!", IDOK),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            // A path that names no file is no program either.
            SetItemText(Dialog(), IDC_TC_TERMINAL_PATH, folder + "gone.exe");
            Click(IDC_TC_OK);
        }),
        ExpectAnyBox("Choice your External Terminal program!", IDOK),
        Do([&] { Click(IDC_TC_CANCEL); }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDCANCEL);
    EXPECT_EQ(data->GetExternalTerminalUse(), 0);
}

TEST_F(ToolsConfigTest, OkStoresTypedValuesAndKeepsWhatIsLeftEmpty)
{
    CHMToolsConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_TC_XMANAGER_BROWSE); }),
        // The system's Open chooser: type the file and take it.
        [&] {
            HWND chooser = FindAnyPopup();
            if (chooser == nullptr)
                return false;
            char title[128] = {};
            ::GetWindowTextA(chooser, title, sizeof title);
            EXPECT_STREQ(title, "Xmanager File");
            HWND name = ::GetDlgItem(chooser, cmb13);
            if (name == nullptr)
                name = ::GetDlgItem(chooser, edt1);
            ::SetWindowTextA(name, xmanager.c_str());
            Answer(chooser, IDOK);
            return true;
        },
        [] { return FindAnyPopup() == nullptr; },
        Do([&] {
            EXPECT_EQ(ItemText(Dialog(), IDC_TC_XMANAGER_PATH), xmanager);
            SetItemText(Dialog(), IDC_TC_REMOTE_PATH, "  " + remote + " ");
            ClickSwitch();
        }),
        ExpectBox(kWarning, IDOK),
        Do([&] {
            SetItemText(Dialog(), IDC_TC_TERMINAL_PATH, terminal);
            SetItemText(Dialog(), IDC_TC_TERMINAL_PARAM, "");   // keeps the stored template
            Click(IDC_TC_OK);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDOK);
    EXPECT_EQ(std::string(data->GetXManagerPath()), xmanager);
    EXPECT_EQ(std::string(data->GetRemoteAccessPath()), remote);
    EXPECT_EQ(std::string(data->GetExternalTerminalPath()), terminal);
    EXPECT_EQ(std::string(data->GetExternalTerminalParam()), "old {IP}");
    EXPECT_EQ(data->GetExternalTerminalUse(), 1);

    // Opened with the switch on: no warning, template editable.
    CHMToolsConfigDlg again;
    result = RunScript(again, {
        NoBoxFor(300),
        Do([&] {
            EXPECT_FALSE(IsReadOnly(IDC_TC_TERMINAL_PARAM));
            EXPECT_EQ(::IsDlgButtonChecked(Dialog(), IDC_TC_TERMINAL_USE), BST_CHECKED);
            Click(IDC_TC_CANCEL);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
}
