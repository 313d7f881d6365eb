// The discovery and upgrade dialogs on the real main frame, opened by the device tree's commands,
// against device stand-ins on 127.0.0.2 to .4 in a network namespace of the test's own
// (with-devices.sh): probes go to the stand-ins, replies and adds reach the real tree and data store.

#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/TextProgressCtrl.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/shell/ShellDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace dlgtest;

namespace {

// The application object the main frame is opened with; at namespace scope it exists before
// SetUpTestSuite runs.
shelltest::TestApp theApp;

// Deadline for the broadcast test's steps, which hold two probes, two adds and their boxes.
const DWORD kProbeRunMs = 40000;   // a broadcast probe takes about 11 s

// The stand-ins' shared folder, as this program sees it.
std::string DeviceFolder()
{
    // HX_DEVICE_DIR converted to a Windows path, with a trailing backslash so file names can be
    // appended directly.
    return hxtest::UnixToWindowsPath(hxtest::Env("HX_DEVICE_DIR")) + "\\";
}

void SetMode(const char* address, const char* mode)
{
    // The mode file's text, such as answer, late or silent, sets how the device at that address
    // replies to probes; SetUp resets all three to answer.
    hxtest::WriteFileBytes(DeviceFolder() + address + ".mode", mode);
}

std::vector<std::string> Requests()
{
    std::istringstream in(hxtest::ReadFileBytes(DeviceFolder() + "requests.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void ClearRequests()
{
    // Emptied in SetUp so each test sees only its own requests.
    hxtest::WriteFileBytes(DeviceFolder() + "requests.log", "");
}

bool Disabled(HWND dialog, int id)
{
    // A control with no permanent MFC object, or no control at all, counts as disabled, so a check
    // for enabled fails without crashing.
    CHMBmpButton* button = static_cast<CHMBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, id)));
    return button == nullptr || button->IsDisabled();
}

int Progress(HWND dialog)
{
    auto* bar = static_cast<CTextProgressCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_PROBE_PROGRESS)));
    // -1 when the dialog has no progress bar object.
    return bar != nullptr ? bar->GetPos() : -1;
}

int Rows(HWND dialog, int id)
{
    return static_cast<int>(::SendDlgItemMessageA(dialog, id, LVM_GETITEMCOUNT, 0, 0));
}

std::string Cell(HWND dialog, int id, int row, int column)
{
    // Zeroed so a failed request returns an empty string; the text read is bounded by the 256
    // chars.
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendDlgItemMessageA(dialog, id, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

bool Checked(HWND dialog, int id, int row)
{
    UINT state = static_cast<UINT>(::SendDlgItemMessageA(dialog, id, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15; with list-view check boxes index 2 means ticked
    // and 1 unticked.
    return (state >> 12) == 2;
}

void ClickHeader(HWND dialog, int id, int column)
{
    // Sent rather than posted because the notice lives on this stack frame; the dialog's handler
    // has run when this returns.
    NMLISTVIEW notice = {};
    notice.hdr.hwndFrom = ::GetDlgItem(dialog, id);
    notice.hdr.idFrom = static_cast<UINT_PTR>(id);
    notice.hdr.code = LVN_COLUMNCLICK;
    notice.iItem = -1;
    notice.iSubItem = column;
    ::SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notice));
}

// Posts the click, so the handler runs later from the loop RunSteps pumps and a box it opens does
// not block the step that clicked; its effects must be waited for in a later step.
void ClickIn(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

int CountLog(const std::string& text)
{
    // Counts lines of the manager log that contain the text anywhere; SetUp does not clear the
    // log, so counts are either unique to a test or compared with a count taken before.
    std::vector<std::string> lines = shelltest::ManagerLogLines(hxtest::ProgramFolder());
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// A box of the program's title whose text holds the words; answered with OK.
Step BoxWith(const std::string& words)
{
    // The step reports false until a box with the program's caption is open, so RunSteps keeps
    // polling; a box with other words still gets answered, with a failed expectation.
    return [words] {
        HWND box = FindPopup(kCaption);
        if (box == nullptr)
            return false;
        EXPECT_NE(PopupText(box).find(words), std::string::npos) << PopupText(box);
        Answer(box, IDOK);
        return true;
    };
}

class DeviceDialogsTest : public testing::Test {
protected:
    // Runs once for the suite: MFC and the program are prepared, sockets started, the three group
    // files created if missing, the external terminal turned off, and the main frame opened with
    // view 1, the device tree, active.
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        PrepareProgram();
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);   // as the program's start does
        CHMDataManager* data = CHMDataManager::GetInstance();
        for (const char* name : {"GRP_DVI_REL.dat", "GRP_DVI_VTL.dat", "GRP_DVI_NT.dat"}) {
            std::string path = std::string(data->GetDataFilePath(name));
            // Existing files are kept; only missing ones are created empty.
            if (!hxtest::FileExists(path))
                hxtest::WriteFileBytes(path, "");
        }
        data->SetExternalTerminalUse("0");
        // A failed ASSERT here only returns from this function; frame then stays null and each
        // SetUp fails on it.
        frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOW);
        tree = static_cast<CHMDeviceView*>(frame->GetView(1));
        ASSERT_NE(tree, nullptr);
        frame->SetActiveView(tree, FALSE);
    }

    void SetUp() override
    {
        ASSERT_NE(frame, nullptr);
        shelltest::SetLoggedIn(frame, true);
        frame->SetActiveView(tree, FALSE);
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
            SetMode(address, "answer");
        ClearRequests();
        _putenv("HM_TEST_BROADCAST_ADDR=127.255.255.255");
    }

    // Posted for the same reason as ClickIn: a modal dialog the command opens must not block the
    // caller.
    static void PostCommand(UINT command) { frame->PostMessage(WM_COMMAND, command, 0); }

    // A step that opens the dialog by the command and keeps its window in *dialog.
    static Step Open(UINT command, const char* caption, HWND* dialog)
    {
        // posted is one static for every step Open makes, since they share this lambda; it is
        // reset once the dialog is found, so the next Open posts its command again. Until a window
        // with the caption appears the step returns false and is polled again.
        return [=] {
            static bool posted = false;
            if (!posted) {
                PostCommand(command);
                posted = true;
            }
            *dialog = FindPopup(caption);
            if (*dialog == nullptr)
                return false;
            posted = false;
            return true;
        };
    }

    // Searched under the real-devices item; null when no item has the label.
    static HTREEITEM TreeItem(const char* label) { return tree->FindItemByLabel(tree->GetRealItem(), label); }

    // Shared by all tests of the suite and set once in SetUpTestSuite.
    static CMainFrame* frame;
    static CHMDeviceView* tree;
};

CMainFrame* DeviceDialogsTest::frame = nullptr;
CHMDeviceView* DeviceDialogsTest::tree = nullptr;

} // namespace

// A silent network, then two devices, the later answer first; Add puts the ticked devices in the
// tree and the data store ("(none)" gives the address as the name) and logs only what was added.
TEST_F(DeviceDialogsTest, BroadcastProbeListsAnswersAndAddsTheTickedDevices)
{
    // runProbe gives three steps: click Start, wait until Start is disabled, then check that Close
    // and Add are disabled while the probe runs.
    HWND dialog = nullptr;
    auto runProbe = [&dialog] {
        return std::vector<Step>{
            Do([&] { ClickIn(dialog, IDC_PROBE_START); }),
            Named("the probe starts: Start is disabled", [&] { return Disabled(dialog, IDC_PROBE_START); }),
            Do([&] {
                EXPECT_TRUE(Disabled(dialog, IDC_PROBE_CLOSE));
                EXPECT_TRUE(Disabled(dialog, IDC_PROBE_ADD));
            }),
        };
    };
    std::vector<Step> steps = {Open(ID_DEVICE_PROBE, "Probe", &dialog),
                               Do([] { _putenv("HM_TEST_BROADCAST_ADDR=127.0.0.9"); })};
    for (const Step& step : runProbe())
        steps.push_back(step);
    steps.push_back(Named("the probe ends: Start is enabled again", [&] { return !Disabled(dialog, IDC_PROBE_START); }));
    steps.push_back(Do([&] {
        EXPECT_EQ(Rows(dialog, IDC_PROBE_LIST), 0) << "a silent network";
        EXPECT_TRUE(Disabled(dialog, IDC_PROBE_ADD));
        EXPECT_FALSE(Disabled(dialog, IDC_PROBE_CLOSE));
        // Back to the broadcast address for the second probe, with .3 answering late and .4
        // silent, so only .2 and .3 answer, in that order.
        _putenv("HM_TEST_BROADCAST_ADDR=127.255.255.255");
        SetMode("127.0.0.3", "late");
        SetMode("127.0.0.4", "silent");
    }));
    for (const Step& step : runProbe())
        steps.push_back(step);
    steps.push_back(Named("the probe ends: Start is enabled again", [&] { return !Disabled(dialog, IDC_PROBE_START); }));
    steps.push_back(Do([&] {
        ASSERT_EQ(Rows(dialog, IDC_PROBE_LIST), 2);
        // Row 0 is the later answer, from .3; its name "(none)" is listed as received.
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 0), "(none)");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 1), "127.0.0.3");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 2), "00-0a-1b-2c-3d-03");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 3), "V2.0.3");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 1, 0), "HX-Two");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 1, 1), "127.0.0.2");
        EXPECT_FALSE(Disabled(dialog, IDC_PROBE_ADD));
        // Clicks on the first column's header tick every row, untick every row, and tick them
        // again before Add.
        ClickHeader(dialog, IDC_PROBE_LIST, 0);
        EXPECT_TRUE(Checked(dialog, IDC_PROBE_LIST, 0) && Checked(dialog, IDC_PROBE_LIST, 1));
        ClickHeader(dialog, IDC_PROBE_LIST, 0);
        EXPECT_FALSE(Checked(dialog, IDC_PROBE_LIST, 0) || Checked(dialog, IDC_PROBE_LIST, 1));
        ClickHeader(dialog, IDC_PROBE_LIST, 0);
        ClickIn(dialog, IDC_PROBE_ADD);
    }));
    // Polls until both rows are in the tree; the device named "(none)" appears under its address.
    steps.push_back([] { return TreeItem("HX-Two") != nullptr && TreeItem("127.0.0.3") != nullptr; });
    // Added again: the tree refuses both, and nothing more is logged.
    steps.push_back(Do([&] { ClickIn(dialog, IDC_PROBE_ADD); }));
    // One box per ticked row, each answered OK in turn.
    steps.push_back(BoxWith("Already exist!"));
    steps.push_back(BoxWith("Already exist!"));
    steps.push_back(Do([&] { ClickIn(dialog, IDC_PROBE_CLOSE); }));
    steps.push_back(Named("the dialog closes", [] { return FindPopup("Probe") == nullptr; }));
    EXPECT_TRUE(RunSteps(steps, kProbeRunMs));

    std::vector<std::string> requests = Requests();
    // Exactly one probe reached .2 from the broadcast, and none from the probe to 127.0.0.9.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "127.0.0.2 probe 127.255.255.255"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "127.0.0.2 probe 127.0.0.9"), 0);
    DeviceInfo device;
    device.name = "127.0.0.3";
    ASSERT_TRUE(CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &device));
    EXPECT_STREQ(device.ip, "127.0.0.3");
    EXPECT_STREQ(device.mac, "00-0a-1b-2c-3d-03");
    EXPECT_STREQ(device.version, "V2.0.3");
    // A device added by broadcast probe gets "root" as its login ID.
    EXPECT_STREQ(device.loginId, "root");
    // One ADD line per device, so the refused second Add logged nothing.
    EXPECT_EQ(CountLog("Probe! 00-0a-1b-2c-3d-03 ADD "), 1);
    EXPECT_EQ(CountLog("Probe! 00-0a-1b-2c-3d-02 ADD "), 1);
}

// Another program holds port 2002: the dialog says so and cannot start, instead of listing nothing.
TEST_F(DeviceDialogsTest, ProbeSaysWhenThePortIsTaken)
{
    // Bound on all addresses at port 2002 before the dialog opens, so the dialog finds the port
    // taken.
    SOCKET holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(2002);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    HWND dialog = nullptr;
    bool done = RunSteps({
        Open(ID_DEVICE_PROBE, "Probe", &dialog),
        BoxWith("UDP port 2002 is already in use"),
        Do([&] {
            // Start stays disabled; the click is posted anyway and PostedHandled waits until it
            // has been handled, showing that it started nothing.
            EXPECT_TRUE(Disabled(dialog, IDC_PROBE_START));
            ClickIn(dialog, IDC_PROBE_START);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_FALSE(Disabled(dialog, IDC_PROBE_CLOSE));
            ClickIn(dialog, IDC_PROBE_CLOSE);
        }),
        [] { return FindPopup("Probe") == nullptr; },
    });
    EXPECT_TRUE(done);
    ::closesocket(holder);
    // No request reached any device.
    EXPECT_TRUE(Requests().empty());
}

namespace {

void SetAddress(HWND dialog, int id, BYTE a, BYTE b, BYTE c, BYTE d)
{
    ::SendDlgItemMessageA(dialog, id, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
}

std::string AddressText(HWND dialog, int id)
{
    DWORD address = 0;
    // IPM_GETADDRESS returns how many of the four fields are filled; a partly filled address gives
    // an empty string.
    int filled = static_cast<int>(::SendDlgItemMessageA(dialog, id, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
    if (filled != 4)
        return "";
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(FIRST_IPADDRESS(address)),
                  static_cast<int>(SECOND_IPADDRESS(address)), static_cast<int>(THIRD_IPADDRESS(address)),
                  static_cast<int>(FOURTH_IPADDRESS(address)));
    return text;
}

} // namespace

// A probe of one address fills the fields and the port; the typed port reaches the model field; a
// name that cannot be a device file is refused with a reason and not logged as added.
TEST_F(DeviceDialogsTest, ManualProbeFillsTheFieldsAndAddsWithTheTelnetPort)
{
    HWND dialog = nullptr;
    const std::string added = "Probe! 00-0a-1b-2c-3d-04 ADD ";
    // The manager log is kept between tests, so the added lines are counted against this starting
    // value.
    int addedBefore = CountLog(added);
    bool done = RunSteps({
        Open(ID_DEVICE_PROBE_MANUAL, "Add device by manual", &dialog),
        Do([&] {
            EXPECT_TRUE(Disabled(dialog, IDC_PROBE_ADD));
            // Probes .4 alone; the next step waits until its reply fills the name.
            SetAddress(dialog, IDC_MANUAL_TARGET, 127, 0, 0, 4);
            ClickIn(dialog, IDC_PROBE_START);
        }),
        [&] { return ItemText(dialog, IDC_MANUAL_NAME) == "HX-Four"; },
        Do([&] {
            EXPECT_EQ(AddressText(dialog, IDC_MANUAL_FOUND), "127.0.0.4");
            EXPECT_EQ(ItemText(dialog, IDC_MANUAL_MAC), "00-0a-1b-2c-3d-04");
            EXPECT_EQ(ItemText(dialog, IDC_MANUAL_VERSION), "V2.0.4");
            // Port 23 is filled in together with the reply's fields.
            EXPECT_EQ(ItemText(dialog, IDC_MANUAL_PORT), "23");
            EXPECT_FALSE(Disabled(dialog, IDC_PROBE_ADD));
            // A version of only spaces counts as blank and disables Add; restoring it enables Add
            // again.
            SetItemText(dialog, IDC_MANUAL_VERSION, "  ");
            EXPECT_TRUE(Disabled(dialog, IDC_PROBE_ADD)) << "a blank version";
            SetItemText(dialog, IDC_MANUAL_VERSION, "V2.0.4");
            EXPECT_FALSE(Disabled(dialog, IDC_PROBE_ADD));
            // The typed port is what the stored device holds in its model field after the run.
            SetItemText(dialog, IDC_MANUAL_PORT, "2323");
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        [] { return TreeItem("HX-Four") != nullptr; },
        Do([&] {
            // A name with a slash is refused by a box, and neither a tree item nor a log line
            // follows.
            SetItemText(dialog, IDC_MANUAL_NAME, "bad/name");
            SetAddress(dialog, IDC_MANUAL_FOUND, 127, 0, 0, 9);
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        BoxWith("cannot be used as a device name"),
        // A telnet port that no connection can use is refused where it is typed.
        Do([&] {
            SetItemText(dialog, IDC_MANUAL_NAME, "BadPort");
            // 70000, 0 and a non-number are each refused with the same box; the port is set back
            // to 23 afterwards.
            SetItemText(dialog, IDC_MANUAL_PORT, "70000");
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        BoxWith("Input a telnet port from 1 to 65535."),
        Do([&] {
            SetItemText(dialog, IDC_MANUAL_PORT, "0");
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        BoxWith("Input a telnet port from 1 to 65535."),
        Do([&] {
            SetItemText(dialog, IDC_MANUAL_PORT, "ab");
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        BoxWith("Input a telnet port from 1 to 65535."),
        Do([&] { SetItemText(dialog, IDC_MANUAL_PORT, "23"); }),
        // A device file whose tree item was lost: added again, it keeps its ID, password and memo.
        Do([&] {
            DeviceInfo orphan;
            orphan.name = "Orphan";
            orphan.ip = "10.9.9.9";
            orphan.loginId = "admin";
            orphan.loginPassword = "secret";
            orphan.memo = "keep me";
            // A device section is written with no tree item; adding the same name from the dialog
            // keeps its login ID, password and memo and takes the new address .8.
            CHMDataManager::GetInstance()->WriteDeviceSection(DEVICE_KIND_REL, &orphan);
            SetItemText(dialog, IDC_MANUAL_NAME, "Orphan");
            SetAddress(dialog, IDC_MANUAL_FOUND, 127, 0, 0, 8);
            ClickIn(dialog, IDC_PROBE_ADD);
        }),
        [] { return TreeItem("Orphan") != nullptr; },
        Do([&] { ClickIn(dialog, IDC_PROBE_CLOSE); }),
        [] { return FindPopup("Add device by manual") == nullptr; },
    });
    EXPECT_TRUE(done);
    DeviceInfo device;
    device.name = "HX-Four";
    ASSERT_TRUE(CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &device));
    EXPECT_STREQ(device.model, "2323");
    EXPECT_STREQ(device.ip, "127.0.0.4");
    EXPECT_EQ(TreeItem("bad/name"), nullptr);
    EXPECT_EQ(TreeItem("BadPort"), nullptr);
    EXPECT_FALSE(hxtest::FileExists(std::string(CHMDataManager::GetInstance()->GetDeviceFilePath(DEVICE_KIND_REL, "BadPort"))));
    DeviceInfo orphan;
    orphan.name = "Orphan";
    ASSERT_TRUE(CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &orphan));
    EXPECT_STREQ(orphan.ip, "127.0.0.8");
    EXPECT_STREQ(orphan.loginId, "admin");
    EXPECT_STREQ(orphan.loginPassword, "secret");
    EXPECT_STREQ(orphan.memo, "keep me");
    EXPECT_EQ(CountLog(added), addedBefore + 2);   // HX-Four and the orphan share the MAC
    std::vector<std::string> requests = Requests();
    // The single probe of .4; adding by hand sends nothing more.
    EXPECT_EQ(requests, std::vector<std::string>{"127.0.0.4 probe 127.0.0.4"});
}

namespace {

// Leaves exactly these real devices in the data store, in name order.
void StoreOnlyDevices(const std::vector<std::pair<const char*, const char*>>& devices)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    CPtrList stored;
    // Every stored real device is deleted by name before the list is freed, since the names are
    // read from its entries; then each given device is written with the same MAC.
    data->GetDeviceList(DEVICE_KIND_REL, &stored);
    for (POSITION pos = stored.GetHeadPosition(); pos != nullptr;)
        data->DeleteDevice(DEVICE_KIND_REL, static_cast<DeviceInfo*>(stored.GetNext(pos))->name);
    CHMDataManager::FreeDeviceList(&stored);
    for (const auto& named : devices) {
        DeviceInfo device;
        device.name = named.first;
        device.ip = named.second;
        device.mac = "00-0a-1b-2c-3d-ff";
        data->WriteDeviceSection(DEVICE_KIND_REL, &device);
    }
}

void SetOneAddressField(HWND dialog, int id, const char* text)
{
    ::SendDlgItemMessageA(dialog, id, IPM_CLEARADDRESS, 0, 0);
    // Clears the address and types only into its first edit field, leaving an address with fewer
    // than four fields.
    HWND field = ::FindWindowExA(::GetDlgItem(dialog, id), nullptr, "Edit", nullptr);
    ::SetWindowTextA(field, text);
}

// An OK reply that no command asked for, from the stand-in at the address.
void SendOkFrom(const char* device, UINT port)
{
    // The port goes into the .ok-to file of the device at that address, which picks the port its
    // OK reply is sent to.
    hxtest::WriteFileBytes(DeviceFolder() + device + ".ok-to", std::to_string(port));
}

} // namespace

// Refusals send nothing; with the second of three rows ticked the one command goes out at the
// second tick and the run ends at the fourth; the stand-in checks the sum, and its OK reply, like
// one nobody asked for, gives a line in the dialog and one in the manager log.
TEST_F(DeviceDialogsTest, UpgradeSendsOneCommandPerTickedRowAndLogsEveryOk)
{
    // Three rows, U1 to U3 at .2 to .4.
    StoreOnlyDevices({{"U1", "127.0.0.2"}, {"U2", "127.0.0.3"}, {"U3", "127.0.0.4"}});
    HWND dialog = nullptr;
    // Each time is set on every poll of its step, so it keeps the time of the poll that returned
    // true.
    DWORD started = 0, answered = 0, ended = 0;
    auto logHas = [&dialog](const std::string& text) {
        return ItemText(dialog, IDC_UPGRADE_LOG).find(text) != std::string::npos;
    };
    bool done = RunSteps({
        Open(ID_DEVICE_UPGRADE, "Upgrade firmware", &dialog),
        Do([&] {
            // The log is written in the dialog's font, not a larger one.
            EXPECT_EQ(::SendMessageA(::GetDlgItem(dialog, IDC_UPGRADE_LOG), WM_GETFONT, 0, 0),
                      ::SendMessageA(dialog, WM_GETFONT, 0, 0));
            ASSERT_EQ(Rows(dialog, IDC_UPGRADE_LIST), 3);
            EXPECT_EQ(Cell(dialog, IDC_UPGRADE_LIST, 1, 1), "127.0.0.3");
            // A file name of only spaces is refused with a box and sends nothing.
            SetItemText(dialog, IDC_UPGRADE_FILE, "   ");
            SetAddress(dialog, IDC_UPGRADE_SERVER, 127, 0, 0, 1);
            ClickIn(dialog, IDC_PROBE_START);
        }),
        BoxWith("Input hash filename of firmware."),
        Do([&] {
            SetItemText(dialog, IDC_UPGRADE_FILE, "fw_hash.bin");
            // Only the first address field set: refused as having no server address.
            SetOneAddressField(dialog, IDC_UPGRADE_SERVER, "10");
            ClickIn(dialog, IDC_PROBE_START);
        }),
        BoxWith("Input server ip."),
        Do([&] {
            // A 234-character name is refused as too long, the same length the command builder
            // refuses.
            SetItemText(dialog, IDC_UPGRADE_FILE, std::string(234, 'f'));
            SetAddress(dialog, IDC_UPGRADE_SERVER, 127, 0, 0, 1);
            ClickIn(dialog, IDC_PROBE_START);
        }),
        BoxWith("too long"),
        Do([&] {
            // Surrounding spaces are trimmed: the request shows fw_hash.bin.
            SetItemText(dialog, IDC_UPGRADE_FILE, " fw_hash.bin ");
            LVITEMA item = {};
            item.stateMask = LVIS_STATEIMAGEMASK;
            // State image 2 ticks row 1, the second row, at .3.
            item.state = INDEXTOSTATEIMAGEMASK(2);
            ::SendDlgItemMessageA(dialog, IDC_UPGRADE_LIST, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
            ClickIn(dialog, IDC_PROBE_START);
        }),
        [&] {
            started = ::GetTickCount();
            return Disabled(dialog, IDC_PROBE_START);
        },
        [&] {
            answered = ::GetTickCount();
            return logHas("[127.0.0.3] OK-Code received!\r\n");
        },
        [&] {
            ended = ::GetTickCount();
            return !Disabled(dialog, IDC_PROBE_START);
        },
        Do([&] {
            EXPECT_FALSE(Disabled(dialog, IDC_PROBE_CLOSE));
            auto* upgrade = static_cast<CHMDeviceUpgradeFirmwareDlg*>(CWnd::FromHandlePermanent(dialog));
            // The dialog's own local port, where it listens for OK replies.
            SendOkFrom("127.0.0.4", upgrade->LocalPort());
        }),
        [&] { return logHas("[127.0.0.4] OK-Code received!\r\n"); },
        Do([&] { ClickIn(dialog, IDC_PROBE_CLOSE); }),
        [] { return FindPopup("Upgrade firmware") == nullptr; },
    });
    EXPECT_TRUE(done);
    // Measured from the poll that saw Start disabled; the second row's command goes out at the
    // second tick, at least 900 ms later.
    EXPECT_GE(answered - started, 900u) << "the second row waits for the second tick";
    EXPECT_GE(ended - started, 2900u) << "every row takes a tick, the end comes at the fourth";
    // 34 is the command length, 23 + the 11 bytes of fw_hash.bin; only the ticked row got a
    // command.
    EXPECT_EQ(Requests(), std::vector<std::string>{"127.0.0.3 upgrade 127.0.0.1 fw_hash.bin sum-ok 34"});
    // The answered OK and the unasked one are each logged once.
    EXPECT_EQ(CountLog("Firmware upgrade! OK-Code from 127.0.0.3"), 1);
    EXPECT_EQ(CountLog("Firmware upgrade! OK-Code from 127.0.0.4"), 1);
}

// Hosts .2 to .4 probed in order, each once, the silent .3 in between; the answers listed, the
// later on top. The last host is corrected as the edit shows it, and a start at .255 runs to 100.
TEST_F(DeviceDialogsTest, ProbeByRangeAsksEachHostInOrder)
{
    // .3 stays silent, so the run waits for its timer before probing .4.
    SetMode("127.0.0.3", "silent");
    HWND dialog = nullptr;
    auto startRun = [&dialog](BYTE host, const char* last) {
        return std::vector<Step>{
            Do([&dialog, host, last] {
                // The start address gives the first host; the last host is typed as text for the
                // dialog to correct.
                SetAddress(dialog, IDC_RANGE_START_ADDRESS, 127, 0, 0, host);
                SetItemText(dialog, IDC_RANGE_LAST_HOST, last);
                ClickIn(dialog, IDC_PROBE_START);
            }),
            Named("the probe starts: Start is disabled", [&dialog] { return Disabled(dialog, IDC_PROBE_START); }),
            Named("the probe ends: Start is enabled again", [&dialog] { return !Disabled(dialog, IDC_PROBE_START); }),
        };
    };
    std::vector<Step> steps = {Open(ID_DEVICE_PROBE_RANGE, "Probe by Territory", &dialog)};
    for (const Step& step : startRun(2, "4"))
        steps.push_back(step);
    // Polls until both answers are listed.
    steps.push_back([&] { return Rows(dialog, IDC_PROBE_LIST) == 2; });
    steps.push_back(Do([&] {
        // .4 answered later and stands on top.
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 0), "HX-Four");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 0, 1), "127.0.0.4");
        EXPECT_EQ(Cell(dialog, IDC_PROBE_LIST, 1, 0), "HX-Two");
        EXPECT_EQ(Progress(dialog), 100);
        // Each host was probed once, at its own address, in order.
        EXPECT_EQ(Requests(), (std::vector<std::string>{"127.0.0.2 probe 127.0.0.2", "127.0.0.3 probe 127.0.0.3",
                                                        "127.0.0.4 probe 127.0.0.4"}));
    }));
    // A last host of 300 is corrected to 255 in the edit.
    for (const Step& step : startRun(254, "300"))
        steps.push_back(step);
    steps.push_back(Do([&] { EXPECT_EQ(ItemText(dialog, IDC_RANGE_LAST_HOST), "255"); }));
    // A start at .255 with last host 1 probes .255 alone; the edit shows 255 and progress reaches
    // 100.
    for (const Step& step : startRun(255, "1"))
        steps.push_back(step);
    steps.push_back(Do([&] {
        EXPECT_EQ(ItemText(dialog, IDC_RANGE_LAST_HOST), "255");
        EXPECT_EQ(Progress(dialog), 100);
        ClickIn(dialog, IDC_RANGE_CLOSE);
    }));
    steps.push_back(Named("the dialog closes", [] { return FindPopup("Probe by Territory") == nullptr; }));
    // 20 s leaves room for the waits of hosts that do not answer.
    EXPECT_TRUE(RunSteps(steps, 20000));
}

// The four commands stand in the tree's device popup and in the main Device menu, and reach the
// tree through the frame only while someone is logged in.
TEST_F(DeviceDialogsTest, CommandsStandInBothMenusAndFollowTheLogin)
{
    struct Command {
        UINT id;
        const char* caption;
        int closeId;
    };
    const Command commands[] = {
        {ID_DEVICE_PROBE, "Probe", IDC_PROBE_CLOSE},
        {ID_DEVICE_PROBE_RANGE, "Probe by Territory", IDC_RANGE_CLOSE},
        {ID_DEVICE_PROBE_MANUAL, "Add device by manual", IDC_PROBE_CLOSE},
        {ID_DEVICE_UPGRADE, "Upgrade firmware", IDC_PROBE_CLOSE},
    };
    // The tree popup is loaded from the program's resources; its submenu 1 is the device popup,
    // and submenu 2 of the frame's menu is the Device menu.
    HMENU popups = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_TREE_POPUP));
    HMENU treeDevice = ::GetSubMenu(popups, 1);
    HMENU mainDevice = ::GetSubMenu(::GetMenu(frame->GetSafeHwnd()), 2);
    for (const Command& c : commands) {
        // GetMenuState returns -1 for an id not in the menu.
        EXPECT_NE(::GetMenuState(treeDevice, c.id, MF_BYCOMMAND), static_cast<UINT>(-1)) << c.caption;
        EXPECT_NE(::GetMenuState(mainDevice, c.id, MF_BYCOMMAND), static_cast<UINT>(-1)) << c.caption;
    }
    ::DestroyMenu(popups);
    // Logged out first: each posted command is handled without opening a dialog. Logged in: each
    // dialog opens and is closed by its close control. The loop leaves the frame logged in.
    for (bool loggedIn : {false, true}) {
        if (loggedIn)
            frame->LoginOK();
        else
            frame->Logout();
        frame->SetActiveView(tree, FALSE);
        for (const Command& c : commands) {
            HWND dialog = nullptr;
            bool done = loggedIn ? RunSteps({Open(c.id, c.caption, &dialog), Do([&] { ClickIn(dialog, c.closeId); }),
                                             [&] { return FindPopup(c.caption) == nullptr; }})
                                 : RunSteps({Do([&] { PostCommand(c.id); }), PostedHandled(),
                                             [&] { return FindPopup(c.caption) == nullptr; }});
            EXPECT_TRUE(done) << c.caption << (loggedIn ? " logged in" : " logged out");
        }
    }
}
