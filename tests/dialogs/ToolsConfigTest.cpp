// The tools configuration dialog against the real settings file of the program folder.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMToolsConfigDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/ScreenShot.h"
#include "tests/harness/HxTest.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace dlgtest;

namespace {

// The exact text of the box that appears each time the external terminal switch is turned on.
const char kWarning[] = "If you use 'External Terminal' than can not use 'Commander Sender'!";

// Posts the click instead of sending it, so the step returns even while the dialog's handler is
// showing its warning box, which a later step answers.
void ClickSwitch()
{
    ::PostMessageA(::GetDlgItem(Dialog(), IDC_TC_TERMINAL_USE), BM_CLICK, 0, 0);
}

// True when the control has the read-only edit style, which the template field has while the
// switch is off.
bool IsReadOnly(int id)
{
    return (::GetWindowLongA(::GetDlgItem(Dialog(), id), GWL_STYLE) & ES_READONLY) != 0;
}

class ToolsConfigTest : public testing::Test {
protected:
    // Each test gets a temporary folder holding three small files, so these paths name files that
    // exist. Each test also starts with empty paths, the template "old {IP}" and the switch off.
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
            // While the switch is off, the template must still read "old {IP}" after this click.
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
            // With the switch on and the field emptied, IP and then Port each add their
            // placeholder with a space on either side, which gives " {IP}  {PORT} ".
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
            // None of these keys may close the dialog, which is checked to be still visible
            // afterwards.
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
    // Cancel throws away both the switch change and the edited template.
    EXPECT_EQ(result.modalResult, IDCANCEL);
    EXPECT_EQ(data->GetExternalTerminalUse(), 0);
    EXPECT_EQ(std::string(data->GetExternalTerminalParam()), "old {IP}");
}

// Turning the external terminal on without a program would leave ports with no terminal at all.
TEST_F(ToolsConfigTest, RefusesExternalTerminalWithoutProgram)
{
    // OK is refused with a box while the terminal path is empty, and refused again while the path
    // names a file that does not exist. Both times the dialog stays open.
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
            // Finds the Open chooser, checks its title, types the full path into its file name
            // control and takes it. The step returns false until the chooser is open.
            HWND chooser = FindAnyPopup();
            if (chooser == nullptr)
                return false;
            char title[128] = {};
            ::GetWindowTextA(chooser, title, sizeof title);
            EXPECT_STREQ(title, "Xmanager File");
            // The combo box cmb13 is tried first. If the chooser has no such control, the edit
            // edt1 gets the path instead.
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
            // The remote path is typed with spaces around it, and the stored value is expected to
            // be trimmed.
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
    // OK with a program that exists stores the switch as on.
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

// The "Parameter" label of the face stands in line with its field as a user reads them: its
// baseline on the baseline of the text in the field, and its end just left of the field, not out at
// the dialog's edge.
TEST_F(ToolsConfigTest, ParameterLabelStandsInLineWithTheTextOfItsField)
{
    // A pixel is dark when its three channels sum to less than 300. For example, 90,90,90 sums to
    // 270 and is dark, while 128,128,128 sums to 384 and is not.
    const auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300; };
    int labelRight = -1, labelBase = -1, textBase = -1;
    RECT field = {};
    CHMToolsConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        PostedHandled(),
        Do([&] {
            // A template with no letter that reaches below the line.
            SetItemText(Dialog(), IDC_TC_TERMINAL_PARAM, "xterm -e telnet");
        }),
        PostedHandled(),
        Do([&] {
            // The capture and the field rectangle are both in window coordinates, with the frame's
            // top-left corner at 0,0. The label scan starts at the left edge of the client area,
            // so dark pixels of the window border are not taken for the label.
            const shot::Image picture = shot::Capture(Dialog());
            RECT frame;
            ::GetWindowRect(Dialog(), &frame);
            POINT client = {0, 0};
            ::ClientToScreen(Dialog(), &client);
            ::GetWindowRect(::GetDlgItem(Dialog(), IDC_TC_TERMINAL_PARAM), &field);
            ::OffsetRect(&field, -frame.left, -frame.top);
            // The label: the face's dark strokes left of the field, within the field's height.
            for (int y = field.top; y < field.bottom; ++y) {
                for (int x = client.x - frame.left; x < field.left; ++x) {
                    if (!dark(picture.At(x, y)))
                        continue;
                    // Rows are scanned top to bottom, so labelBase ends on the lowest dark row,
                    // which is the baseline for letters without descenders. labelRight keeps the
                    // rightmost dark column.
                    labelBase = y;
                    labelRight = std::max(labelRight, x);
                }
            }
            // The text inside the field, clear of its sunken edge.
            for (int y = field.top + 3; y < field.bottom - 3; ++y) {
                // The inset of 3 pixels skips the field's edge, and textBase likewise ends on the
                // lowest dark row of the text.
                for (int x = field.left + 3; x < field.right - 3; ++x) {
                    if (dark(picture.At(x, y)))
                        textBase = y;
                }
            }
            Click(IDC_TC_CANCEL);
        }),
    });
    EXPECT_TRUE(result.finished) << "step " << result.failedStep;
    ASSERT_GE(labelBase, 0) << "no label beside the field";
    ASSERT_GE(textBase, 0) << "no text in the field";
    // The two baselines may differ by one pixel. The gap between label and field must be 4 to 10
    // pixels; for example, a label ending at x 95 beside a field starting at 102 leaves 7.
    EXPECT_LE(std::abs(labelBase - textBase), 1) << "the label's baseline " << labelBase
                                                 << ", the field text's " << textBase;
    EXPECT_GE(field.left - labelRight, 4) << "the label touches its field";
    EXPECT_LE(field.left - labelRight, 10) << "the label stands apart from its field";
}
