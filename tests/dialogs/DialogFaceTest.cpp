// Every skinned dialog as it first shows on the screen: each bitmap button drawn, the face over the
// whole dialog. The picture is the one the dialog hands the test's display, as a user would see it.
// The test's pointer stays away from the dialogs, as a user's often does. With HX_SHOT_DIR set (a
// Windows path such as Z:\tmp\shots) each capture is also kept as a bitmap.

#include "manager/devices/HMDeviceGetParametersByManualDlg.h"
#include "manager/devices/HMDeviceGetParametersDlg.h"
#include "manager/devices/HMDeviceManualProbeDlg.h"
#include "manager/devices/HMDeviceProbeDlg.h"
#include "manager/devices/HMDeviceStatusCheckDlg.h"
#include "manager/devices/HMMemoDlg.h"
#include "manager/shell/HMFileChangePasswordDlg.h"
#include "manager/shell/HMFileImportExportDlg.h"
#include "manager/shell/HMFileLoginDlg.h"
#include "manager/shell/HMLogViewlogDlg.h"
#include "manager/shell/HMSyslogConfigDlg.h"
#include "manager/shell/HMSyslogViewLogDlg.h"
#include "manager/shell/HMTerminalConfigDlg.h"
#include "manager/shell/HMToolsConfigDlg.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/ScreenShot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

struct Case {
    const char* name;
    UINT face;
    std::function<CDialog*()> make;
};

} // namespace

TEST(DialogFaceTest, EveryButtonAndTheWholeFaceShowAtOnce)
{
    PrepareProgram();
    shot::Backdrop backdrop;
    const Case cases[] = {
        {"login", IDB_LOGIN_FACE, [] { return new CHMFileLoginDlg; }},
        {"password", IDB_PASSWORD_FACE, [] { return new CHMFileChangePasswordDlg; }},
        {"import_export", IDB_IMPORT_EXPORT_FACE, [] { return new CHMFileImportExportDlg; }},
        {"log_view", IDB_LOG_VIEW_FACE, [] { return new CHMLogViewlogDlg; }},
        {"tools", IDB_TOOLS_CONFIG_FACE, [] { return new CHMToolsConfigDlg; }},
        {"terminal", IDB_TERMINAL_CONFIG_FACE, [] { return new CHMTerminalConfigDlg; }},
        {"syslog_config", IDB_SYSLOG_CONFIG_FACE, [] { return new CHMSyslogConfigDlg; }},
        {"syslog_view", IDB_SYSLOG_VIEW_FACE, [] { return new CHMSyslogViewLogDlg; }},
        {"memo", IDB_MEMO_FACE, [] { return new CHMMemoDlg; }},
        {"probe", IDB_PROBE_FACE, [] { return new CHMDeviceProbeDlg; }},
        {"manual_probe", IDB_MANUAL_PROBE_FACE, [] { return new CHMDeviceManualProbeDlg; }},
        {"get_parameters", IDB_GET_PARAMETERS_FACE, [] { return new CHMDeviceGetParametersDlg; }},
        {"get_parameters_manual", IDB_GET_PARAMETERS_MANUAL_FACE, [] { return new CHMDeviceGetParametersByManualDlg; }},
        {"online_check", IDB_ONLINE_CHECK_FACE, [] { return new CHMDeviceStatusCheckDlg; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer away from where the dialog shows: a mouse move over the dialog would draw
        // its buttons, and the user's pointer is rarely there.
        ::SetCursorPos(0, 0);
        std::unique_ptr<CDialog> dialog(c.make());
        std::vector<std::string> problems;
        DWORD start = 0;
        ScriptResult result = RunScript(*dialog, {
            [&] { return ::IsWindowVisible(Dialog()) != FALSE; },
            [&] {
                // Other tests' windows may cover the dialog for a while: it is raised above them,
                // and what that uncovers is painted as at the first show (a picture missing now
                // stays missing). A fault stays for the whole wait.
                if (start == 0)
                    start = ::GetTickCount();
                ::SetWindowPos(Dialog(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                ::RedrawWindow(Dialog(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                problems = shot::Problems(Dialog(), c.name, c.face);
                return problems.empty() || ::GetTickCount() - start > 15000;
            },
            Do([&] {
                ::PostMessageA(Dialog(), WM_CLOSE, 0, 0);
                dialog->EndDialog(IDCANCEL);
            }),
        }, 30000);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        EXPECT_TRUE(result.finished);
    }
}
