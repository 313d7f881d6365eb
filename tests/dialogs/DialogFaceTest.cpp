// Every skinned dialog as it first shows on the screen: each bitmap button drawn, the face over the
// whole dialog, every value in an enabled box in the box's own text colour. The picture is the one the dialog hands the test's display, as a user would see it.
// The test's pointer stays away from the dialogs, as a user's often does. With HX_SHOT_DIR set (a
// Windows path such as Z:\tmp\shots) each capture is also kept as a bitmap.

#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMChangeDeviceDlg.h"
#include "manager/devices/HMDeviceGetParametersByManualDlg.h"
#include "manager/devices/HMDeviceGetParametersDlg.h"
#include "manager/devices/HMDeviceIdPasswordDlg.h"
#include "manager/devices/HMDeviceManualProbeDlg.h"
#include "manager/devices/HMDeviceNtAddServerDlg.h"
#include "manager/devices/HMDeviceProbeDlg.h"
#include "manager/devices/HMDeviceProbeRange.h"
#include "manager/devices/HMDeviceStatusCheckDlg.h"
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"
#include "manager/devices/HMDeviceVirtualAddPortDlg.h"
#include "manager/devices/HMMemoDlg.h"
#include "manager/shell/HMFileChangePasswordDlg.h"
#include "manager/shell/HMFileImportExportDlg.h"
#include "manager/shell/HMFileLoginDlg.h"
#include "manager/shell/HMLogViewlogDlg.h"
#include "manager/shell/HMSyslogConfigDlg.h"
#include "manager/shell/HMSyslogViewLogDlg.h"
#include "manager/shell/HMTerminalConfigDlg.h"
#include "manager/shell/HMToolsConfigDlg.h"
#include "manager/telnet/console/HMConsoleCombinationCommanderDlg.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/ScreenShot.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    bool buttons = true;   // the command sender has none: its keys go to the sessions
};

const char kDevice[] = "core1";

PortInfo StoredPort(const char* title, const char* number)
{
    PortInfo port;
    port.Reset();
    port.device_ip = "127.0.0.1";
    port.porttitle = title;
    port.port = number;
    port.benable = "1";
    return port;
}

// The records the device dialogs open on: without its device the ID and address dialogs only say
// so and close, and the port and server editors show empty lists.
void StoreDevices()
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    DeviceInfo real;
    real.name = kDevice;
    real.ip = "127.0.0.1";
    real.model = "23";
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &real));
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_REL, kDevice, StoredPort("console", "1")));
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_REL, kDevice, StoredPort("router", "2")));
    DeviceInfo lab;
    lab.name = "lab";
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_VTL, &lab));
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_VTL, "lab", StoredPort("console", "1")));
    DeviceInfo servers;
    servers.name = "servers";
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_NT, &servers));
    PortInfo server;
    server.Reset();
    server.porttitle = "files";
    server.server_ip = "127.0.0.2";
    server.benable = "8";
    server.run_proto = "3";
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_NT, "servers", server));
}

// A message box over a dialog that has just opened is a fault here (a missing record, a port
// taken): it is told and answered, so that the dialog can close. A box goes only once its loop has
// run, so each look answers one.
void AnswerBox(std::vector<std::string>* problems)
{
    HWND box = FindAnyPopup();
    if (box == nullptr)
        return;
    problems->push_back("a message box shows: " + PopupText(box));
    Answer(box, IDOK);
    ::PostMessageA(box, WM_CLOSE, 0, 0);
}

// The colour the dialog gives a control's text, asked as the control asks when it paints.
COLORREF TextColourOf(HWND dialog, HWND control, UINT message)
{
    HDC dc = ::GetDC(control);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageA(dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    COLORREF colour = ::GetTextColor(dc);
    ::ReleaseDC(control, dc);
    return colour;
}

// Each enabled edit box and drop-down list that shows a value draws it in its text colour: most of
// the ink is that colour, not the pale greys of a disabled control or of strokes smoothed away.
// The control with the focus shows its value selected and is left out.
std::vector<std::string> TextProblems(HWND dialog)
{
    std::vector<std::string> problems;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = "", text[256] = "";
        ::GetClassNameA(child, kind, sizeof kind);
        ::GetWindowTextA(child, text, sizeof text);
        bool edit = lstrcmpiA(kind, "Edit") == 0, combo = lstrcmpiA(kind, "ComboBox") == 0;
        if ((!edit && !combo) || text[0] == 0 || !::IsWindowVisible(child) || !::IsWindowEnabled(child) ||
            ::GetFocus() == child)
            continue;
        bool readOnly = edit && (::GetWindowLongA(child, GWL_STYLE) & ES_READONLY) != 0;
        uint32_t ink = shot::Pixel(TextColourOf(dialog, child, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
        shot::Image image = shot::Capture(child);
        RECT outer, client;
        ::GetWindowRect(child, &outer);
        ::GetClientRect(child, &client);
        ::MapWindowPoints(child, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
        ::OffsetRect(&client, -outer.left, -outer.top);
        ::InflateRect(&client, -2, -2);
        if (combo)
            client.right -= ::GetSystemMetrics(SM_CXVSCROLL);
        uint32_t background = image.At(client.left, client.top);
        int inked = 0, own = 0;
        for (int y = client.top; y < client.bottom; ++y) {
            for (int x = client.left; x < client.right; ++x) {
                inked += image.At(x, y) != background;
                own += image.At(x, y) == ink;
            }
        }
        if (inked == 0 || own * 2 < inked) {
            char line[400];
            snprintf(line, sizeof line, "control %d (\"%s\") draws %d of its %d ink pixels in its text colour %06X",
                     ::GetDlgCtrlID(child), text, own, inked, static_cast<unsigned>(ink));
            problems.push_back(line);
        }
    }
    return problems;
}

} // namespace

TEST(DialogFaceTest, EveryButtonAndTheWholeFaceShowAtOnce)
{
    PrepareProgram();
    StoreDevices();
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
        {"probe_range", IDB_PROBE_RANGE_FACE, [] { return new CHMDeviceProbeRange; }},
        {"upgrade_firmware", IDB_UPGRADE_FACE, [] { return new CHMDeviceUpgradeFirmwareDlg; }},
        {"id_password", IDB_ID_PASSWORD_FACE,
         [] {
             auto* dialog = new CHMDeviceIdPasswordDlg;
             dialog->SetDeviceName(kDevice);
             return dialog;
         }},
        {"change_ip", IDB_CHANGE_IP_FACE,
         [] {
             auto* dialog = new CHMChangeDeviceDlg;
             dialog->SetDevice(kDevice, "127.0.0.1");
             return dialog;
         }},
        {"virtual_ports", IDB_VIRTUAL_ADD_PORT_FACE,
         [] {
             auto* dialog = new CHMDeviceVirtualAddPortDlg;
             dialog->SetInitialName("lab");
             return dialog;
         }},
        {"nt_servers", IDB_NT_ADD_SERVER_FACE, [] { return new CHMDeviceNtAddServerDlg; }},
        {"command_sender", IDB_CMD_SENDER_FACE, [] { return new CHMConsoleCombinationCommanderDlg(nullptr); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer away from where the dialog shows: a mouse move over the dialog would draw
        // its buttons, and the user's pointer is rarely there.
        ::SetCursorPos(0, 0);
        std::unique_ptr<CDialog> dialog(c.make());
        std::vector<std::string> problems;
        std::vector<std::string> boxes;
        DWORD start = 0;
        ScriptResult result = RunScript(*dialog, {
            [&] { return ::IsWindowVisible(Dialog()) != FALSE; },
            [&] {
                // Other tests' windows may cover the dialog for a while: it is raised above them,
                // and what that uncovers is painted as at the first show (a picture missing now
                // stays missing). A fault stays for the whole wait.
                if (start == 0)
                    start = ::GetTickCount();
                AnswerBox(&boxes);
                ::SetWindowPos(Dialog(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                ::RedrawWindow(Dialog(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                problems = shot::Problems(Dialog(), c.name, c.face, c.buttons);
                for (const std::string& problem : TextProblems(Dialog()))
                    problems.push_back(problem);
                return problems.empty() || ::GetTickCount() - start > 15000;
            },
            Do([&] {
                AnswerBox(&boxes);
                ::PostMessageA(Dialog(), WM_CLOSE, 0, 0);
                dialog->EndDialog(IDCANCEL);
            }),
        }, 30000);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        for (const std::string& box : boxes)
            ADD_FAILURE() << box;
        EXPECT_TRUE(result.finished);
    }
}

