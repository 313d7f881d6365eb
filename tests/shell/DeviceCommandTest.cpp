// The commands that open ports and start outside programs, on the real main frame with its real
// panes: the connect queue of the port list, the connect commands, Remove, and the tree's web
// interface and Connect All; the port list's cell editing and the memo dialog. Sessions are recording sessions; the remote-desktop client, the X
// server and the web browser are this program itself, copied under their names, recording the
// command line it was given.

#include "framework/Framework.h"
#include "manager/common/EditCell.h"
#include "manager/common/HMCommon.h"
#include "manager/common/ListCtrlEx.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMChangeDeviceDlg.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMPortView.h"
#include "manager/shell/MainFrame.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/shell/RecordingSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace dlgtest;

using shelltest::DeleteDataFiles;
using shelltest::StoreDevice;

namespace {

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;

const char kNoEmulator[] = "Emulator program does not exist!";
const char* const kStandIns[] = {"rdp.exe", "xserver.exe", "iexplore.exe"};

std::string Folder()
{
    return hxtest::ProgramFolder();
}

// The stand-ins may run from another folder: they find the log through the environment that the
// test program hands down.
std::string StandInLog()
{
    std::string inherited = hxtest::Env("HX_STANDIN_LOG");
    return inherited.empty() ? Folder() + "standin.log" : inherited;
}

// The arguments of this program's command line: what follows the program name, as given.
std::string Arguments()
{
    const char* line = ::GetCommandLineA();
    if (*line == '"') {
        const char* end = strchr(line + 1, '"');
        line = end != nullptr ? end + 1 : line + strlen(line);
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t')
            ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

// Run under a stand-in's name: appends "name|arguments" to the log and ends.
bool RunAsStandIn()
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    name = name != nullptr ? name + 1 : path;
    for (const char* standIn : kStandIns) {
        if (lstrcmpiA(name, standIn) != 0)
            continue;
        std::string line = std::string(standIn) + "|" + Arguments() + "\n";
        HANDLE file = ::CreateFileA(StandInLog().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            ::CloseHandle(file);
        }
        return true;
    }
    return false;
}

std::string InstallStandIn(const char* name)
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = Folder() + name;
    ::CopyFileA(self, path.c_str(), FALSE);
    return path;
}

bool SameSize(const std::string& path, const std::string& other)
{
    return hxtest::FileExists(path) && hxtest::ReadFileBytes(path).size() == hxtest::ReadFileBytes(other).size();
}

// The browser is found by name: every place the shell may take iexplore.exe from gets the stand-in
// (the system folder's file is unlinked first, as the test's prefix shares it with others), and
// the places it takes are checked to be the stand-in before any command runs.
bool InstallBrowserStandIn()
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string local = InstallStandIn("iexplore.exe");
    char system[MAX_PATH];
    ::GetSystemDirectoryA(system, MAX_PATH);
    std::string systemCopy = std::string(system) + "\\iexplore.exe";
    ::DeleteFileA(systemCopy.c_str());
    if (!::CopyFileA(self, systemCopy.c_str(), FALSE))
        return false;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe",
                          0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(local.c_str()),
                     static_cast<DWORD>(local.size() + 1));
    ::RegCloseKey(key);
    // Wine keeps its own browser for a system-folder program of that name unless told otherwise.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          &key, nullptr) == ERROR_SUCCESS) {
        static const char kNative[] = "native";
        ::RegSetValueExA(key, "iexplore.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNative), sizeof kNative);
        ::RegCloseKey(key);
    }
    char searched[MAX_PATH] = "";
    char found[MAX_PATH] = "";
    if (::SearchPathA(nullptr, "iexplore.exe", nullptr, MAX_PATH, searched, nullptr) == 0 ||
        reinterpret_cast<INT_PTR>(::FindExecutableA("iexplore.exe", nullptr, found)) <= 32)
        return false;
    return SameSize(searched, self) && SameSize(found, self);
}

bool StandInSaw(const std::string& line)
{
    return hxtest::WaitUntil(
        [&] { return hxtest::ReadFileBytes(StandInLog()).find(line + "\n") != std::string::npos; }, 20000);
}

CHMDataManager* Data()
{
    return CHMDataManager::GetInstance();
}

// Today's manager log, deciphered.
std::string ManagerLog()
{
    std::string stored = hxtest::ReadFileBytes(std::string(Data()->GetLogFilePath(CTime::GetCurrentTime())));
    std::string plain;
    size_t start = 0;
    while (start < stored.size()) {
        size_t end = stored.find('\n', start);
        if (end == std::string::npos)
            end = stored.size();
        std::string line = stored.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        plain += static_cast<LPCSTR>(DecryptString(line.c_str()));
        plain += "\n";
        start = end + 1;
    }
    return plain;
}

// A telnet port of protocol 0 at the given TCP port.
PortInfo TelnetPort(const char* title, const char* ip, const char* tcpPort)
{
    PortInfo port;
    port.Reset();
    port.benable = "1";
    port.protocol = "0";
    port.destport = tcpPort;
    port.porttitle = title;
    port.device_ip = ip;
    return port;
}

PortInfo ServerPort(const char* title, const char* server)
{
    PortInfo port;
    port.Reset();
    port.benable = *server != '\0' ? "8" : "0";
    port.run_proto = "3";
    port.porttitle = title;
    port.server_ip = server;
    return port;
}

class DeviceCommandTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        PrepareProgram();
        ::SetEnvironmentVariableA("HX_STANDIN_LOG", StandInLog().c_str());
        Data()->SetExternalTerminalUse("0");
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->ShowWindow(SW_SHOW);
        HMSetConsoleSessionFactory(RecordingSession::Make);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        DeleteDataFiles("DVI_*.dat");
        DeleteDataFiles("GRP_*.dat");
        ::DeleteFileA(StandInLog().c_str());
        g_frame->m_externalTerminal = 0;
        g_frame->LoginOK();
    }

    void TearDown() override
    {
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
    }

    static CHMDeviceView* Tree() { return dynamic_cast<CHMDeviceView*>(g_frame->GetView(1)); }
    static CHMPortView* Ports() { return dynamic_cast<CHMPortView*>(g_frame->GetView(2)); }
    static CHMConsoleView* Console() { return dynamic_cast<CHMConsoleView*>(g_frame->GetView(5)); }
    static CListCtrl* List() { return static_cast<CListCtrl*>(Ports()->GetDlgItem(IDC_PORT_LIST)); }

    static RecordingSession* Session(int index)
    {
        return static_cast<RecordingSession*>(Console()->GetSession(index));
    }

    static void Show(const char* name, LPARAM flags)
    {
        DeviceInfo device;
        device.name = name;
        Ports()->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), flags);
    }

    static void SelectRows(std::initializer_list<int> rows)
    {
        CListCtrl* list = List();
        for (int row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, 0, LVIS_SELECTED);
        for (int row : rows) {
            list->SendMessage(LVM_SETSELECTIONMARK, 0, row);
            list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    // The cell editor of the port list, null when none is open.
    static HWND Editor()
    {
        CEditCell* editor = static_cast<CListCtrlEx*>(List())->GetCurrentEditor();
        return editor != nullptr ? editor->GetSafeHwnd() : nullptr;
    }

    // A message through the view's own filter, as the message loop hands it over; whether it was
    // taken there.
    static bool Filtered(HWND window, UINT message, WPARAM wParam)
    {
        MSG msg = {};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        return Ports()->PreTranslateMessage(&msg) != FALSE;
    }

    // The row's picture in the list.
    static int RowImage(int row)
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        List()->GetItem(&item);
        return item.iImage;
    }

    static std::vector<std::string> ListColumn(int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            texts.push_back(static_cast<LPCSTR>(List()->GetItemText(row, column)));
        return texts;
    }

    // A menu command through the frame's routing with the port list as the active view.
    static void PortCommand(UINT id)
    {
        g_frame->SetActiveView(Ports(), FALSE);
        g_frame->SendMessage(WM_COMMAND, id, 0);
    }

    static void TreeCommand(UINT id)
    {
        g_frame->SetActiveView(Tree(), FALSE);
        g_frame->SendMessage(WM_COMMAND, id, 0);
    }

    static bool QueueDone()
    {
        return hxtest::WaitUntil([] { return !Ports()->IsConnectBusy(); }, 60000);
    }

    // The titles of the open sessions, in the order they were opened.
    static std::vector<std::string> SessionTitles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < Console()->GetSessionCount(); ++i) {
            RecordingSession* session = Session(i);
            titles.push_back(session != nullptr ? std::string(session->m_title) : std::string("(no session)"));
        }
        return titles;
    }

    // Stores a device of telnet ports with these titles and runs Connect All on it to the end; the
    // titles of the sessions opened, once at least the wanted number is there.
    static std::vector<std::string> ConnectAllOf(const char* name, const char* ip, std::vector<std::string> titles)
    {
        EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, name, ip));
        for (const std::string& title : titles)
            EXPECT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, name, TelnetPort(title.c_str(), ip, "4001")));
        Show(name, HM_PORT_FLAGS_REAL);
        Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
        EXPECT_TRUE(QueueDone()) << "the queue of " << name << " never ended";
        hxtest::WaitUntil([&] { return Console()->GetSessionCount() >= static_cast<int>(titles.size()); }, 20000);
        return SessionTitles();
    }
};

} // namespace

// 70 ports: the first 64 open in list order, one a tick and never two within 200 ms; a second
// Connect All while the queue runs adds nothing; a double click opens its port at once; the timer
// stops with the queue; logging out empties a running queue.
TEST_F(DeviceCommandTest, ConnectAllOpensSixtyFourPortsOneATick)
{
    // A queue shorter than the one before it, whose slots past its last still hold the earlier ports:
    // the ports open in order and none past the last, before a full queue could run past its end.
    const std::vector<std::string> five = {"f1", "f2", "f3", "f4", "f5"};
    ASSERT_EQ(ConnectAllOf("five", "10.2.1.1", five), five);
    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    const std::vector<std::string> three = {"t1", "t2", "t3"};
    ASSERT_EQ(ConnectAllOf("three", "10.2.1.2", three), three) << "the ports opened, in order";
    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);

    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "big", "10.2.0.1"));
    CPtrList ports;
    for (int i = 1; i <= 70; ++i) {
        char title[8];
        wsprintfA(title, "p%02d", i);
        ports.AddTail(new PortInfo(TelnetPort(title, "10.2.0.1", "4001")));
    }
    ASSERT_TRUE(Data()->AppendPorts(DEVICE_KIND_REL, "big", &ports));
    CHMDataManager::FreePortList(&ports);
    Show("big", HM_PORT_FLAGS_REAL);
    ASSERT_EQ(Ports()->GetRowCount(), 70);

    Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
    ASSERT_TRUE(Ports()->IsConnectBusy());
    EXPECT_EQ(Ports()->GetQueue().count, 64);
    ASSERT_TRUE(hxtest::WaitUntil([] { return Console()->GetSessionCount() >= 3; }, 20000));
    int next = Ports()->GetQueue().next;
    Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
    EXPECT_GE(Ports()->GetQueue().next, next) << "a second Connect All restarted the queue";

    NMITEMACTIVATE click = {};
    click.hdr.hwndFrom = List()->GetSafeHwnd();
    click.hdr.idFrom = IDC_PORT_LIST;
    click.hdr.code = NM_DBLCLK;
    click.iItem = 69;
    int before = Console()->GetSessionCount();
    Ports()->SendMessage(WM_NOTIFY, IDC_PORT_LIST, reinterpret_cast<LPARAM>(&click));
    ASSERT_EQ(Console()->GetSessionCount(), before + 1);
    EXPECT_EQ(std::string(Session(before)->m_title), "p70");

    ASSERT_TRUE(QueueDone());
    ASSERT_TRUE(hxtest::WaitUntil([] { return Console()->GetSessionCount() >= 65; }, 20000));
    std::vector<std::string> expected;
    for (int i = 1; i <= 64; ++i) {
        char title[8];
        wsprintfA(title, "p%02d", i);
        expected.push_back(title);
    }
    expected.insert(expected.begin() + before, "p70");
    ASSERT_EQ(SessionTitles(), expected) << "the first 64 ports in list order, the double-clicked one between";
    std::vector<RecordingSession*> queued;
    for (int i = 0; i < 65; ++i) {
        if (Session(i)->m_title != "p70")
            queued.push_back(Session(i));
    }
    ASSERT_EQ(queued.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        char title[8];
        wsprintfA(title, "p%02d", i + 1);
        EXPECT_EQ(std::string(queued[i]->m_title), title);
        EXPECT_EQ(queued[i]->m_port, 4001);
        if (i > 0) {
            EXPECT_GE(queued[i]->m_setupTick - queued[i - 1]->m_setupTick, 195u) << title;
        }
    }

    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
    ASSERT_TRUE(Ports()->IsConnectBusy()) << "Connect All works again once the queue is empty";
    ASSERT_TRUE(hxtest::WaitUntil([] { return Console()->GetSessionCount() >= 1; }, 20000));
    g_frame->Logout();
    EXPECT_FALSE(Ports()->IsConnectBusy());
    // Four periods of the queue's timer: a queue that goes on opens a session within them.
    EXPECT_FALSE(hxtest::WaitUntil([] { return Console()->GetSessionCount() > 0; }, 800))
        << "the queue went on opening sessions after logout";
}

// Remote-desktop ports start the remote-desktop client with "/v" and the server; without the
// client the message is shown and the next port still follows. XWindow Server starts the X server
// with ":[0] -query" and the server of each selected row.
TEST_F(DeviceCommandTest, ServersGoToTheOutsidePrograms)
{
    std::string rdp = InstallStandIn("rdp.exe");
    std::string xserver = InstallStandIn("xserver.exe");
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "mix", ""));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "mix", ServerPort("win", "10.3.0.7")));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "mix", ServerPort("none", "")));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "mix", TelnetPort("t1", "10.3.0.1", "4001")));
    Data()->SetRemoteAccessPath(rdp.c_str());
    Show("mix", HM_PORT_FLAGS_VIRTUAL);
    Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
    ASSERT_TRUE(QueueDone());
    EXPECT_TRUE(StandInSaw("rdp.exe|/v 10.3.0.7"));
    ASSERT_EQ(Console()->GetSessionCount(), 1);
    EXPECT_EQ(std::string(Session(0)->m_title), "t1");

    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    Data()->SetRemoteAccessPath("");
    bool done = RunSteps({
        Do([] { Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0); }),
        ExpectBox(kNoEmulator, IDOK),
        [] { return Console()->GetSessionCount() == 1; },
        [] { return !Ports()->IsConnectBusy(); },
    }, 20000);
    EXPECT_TRUE(done);

    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "xr", "10.3.1.1"));
    PortInfo withServer = TelnetPort("x1", "10.3.1.1", "4001");
    withServer.server_ip = "10.3.0.9";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "xr", withServer));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "xr", TelnetPort("x2", "10.3.1.1", "4002")));
    Data()->SetXManagerPath(xserver.c_str());
    Show("xr", HM_PORT_FLAGS_REAL);
    SelectRows({0, 1});
    PortCommand(ID_PORT_CONNECT_XWINDOW);
    EXPECT_TRUE(StandInSaw("xserver.exe|:[0] -query 10.3.0.9"));
    Data()->SetXManagerPath("");
    done = RunSteps({Do([] { g_frame->PostMessage(WM_COMMAND, ID_PORT_CONNECT_XWINDOW, 0); }),
                     ExpectBox(kNoEmulator, IDOK), NoBoxFor(500)});
    EXPECT_TRUE(done);
}

// Direct Connect opens the Server IP and Server Port cells of a protocol-1 port as "Telnet",
// always in a new session; a protocol-2 port opens nothing. Hollix Port opens the port itself and
// drops "EXTEND" from the queued copy only. Neither changes the listed records, so a later rename
// keeps the stored memo.
TEST_F(DeviceCommandTest, DirectAndHollixPortChangeOnlyTheQueuedCopies)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "dc", "10.4.0.1"));
    PortInfo one = TelnetPort("A", "10.4.0.1", "4001");
    one.protocol = "1";
    one.localport = "7001";
    one.server_ip = "10.4.0.2";
    one.destport = "2323";
    one.memo = "EXTEND";
    PortInfo two = TelnetPort("B", "10.4.0.1", "4002");
    two.protocol = "2";
    two.server_ip = "10.4.0.3";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "dc", one));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "dc", two));
    Show("dc", HM_PORT_FLAGS_REAL);
    SelectRows({0, 1});
    for (const char* expected : {"Telnet", "Telnet (1)"}) {
        PortCommand(ID_PORT_CONNECT_DIRECT);
        ASSERT_TRUE(Ports()->IsConnectBusy());
        ASSERT_TRUE(QueueDone());
        int last = Console()->GetSessionCount() - 1;
        ASSERT_GE(last, 0);
        EXPECT_EQ(std::string(Session(last)->m_title), expected);
        EXPECT_EQ(std::string(Session(last)->m_address), "10.4.0.2");
        EXPECT_EQ(Session(last)->m_port, 2323);
    }
    EXPECT_EQ(Console()->GetSessionCount(), 2) << "the protocol-2 port opened something";

    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    SelectRows({0});
    for (int i = 0; i < 2; ++i) {
        PortCommand(ID_PORT_CONNECT_HOLLIX);
        ASSERT_TRUE(QueueDone());
    }
    ASSERT_EQ(Console()->GetSessionCount(), 1) << "Hollix Port asked for a new session";
    EXPECT_EQ(std::string(Session(0)->m_title), "A");
    EXPECT_EQ(std::string(Session(0)->m_address), "10.4.0.1");
    EXPECT_EQ(Session(0)->m_port, 7001);

    ASSERT_NE(Ports()->GetRowRecord(0), nullptr);
    EXPECT_EQ(std::string(Ports()->GetRowRecord(0)->porttitle), "A");
    Ports()->RenamePort(0, "A2");
    PortInfo stored;
    stored.porttitle = "A2";
    ASSERT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "dc", &stored));
    EXPECT_EQ(std::string(stored.memo), "EXTEND");
    EXPECT_EQ(std::string(stored.device_ip), "10.4.0.1");
}

// A port number that does not fit 16 bits opens nothing (cut, it would reach another port).
TEST_F(DeviceCommandTest, PortNumbersBeyondTheLastTcpPortAreRefused)
{
    struct {
        const char* port;
        int opened;
    } cases[] = {{"70000", -1}, {"65536", -1}, {"99999999999", -1}, {"65535", 65535}, {"23", 23}};
    for (const auto& c : cases) {
        Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
        PortInfo port = TelnetPort(c.port, "10.6.0.1", c.port);
        port.MakeDisplayTexts();
        Ports()->ConnectPort(port);
        if (c.opened < 0) {
            EXPECT_EQ(Console()->GetSessionCount(), 0) << c.port;
            continue;
        }
        ASSERT_EQ(Console()->GetSessionCount(), 1) << c.port;
        EXPECT_EQ(Session(0)->m_port, c.opened);
    }
}

// Remove asks once for all selected rows; No keeps them.
TEST_F(DeviceCommandTest, RemoveOfTwoRowsAsksOnce)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "rv", ""));
    for (const char* title : {"r1", "r2", "r3"})
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "rv", TelnetPort(title, "10.7.0.1", "4001")));
    Show("rv", HM_PORT_FLAGS_VIRTUAL);
    SelectRows({0, 2});
    bool done = RunSteps({Do([] { g_frame->SetActiveView(Ports(), FALSE);
                                  g_frame->PostMessage(WM_COMMAND, ID_PORT_REMOVE, 0); }),
                          ExpectBox("Are you sure delete?", IDNO), NoBoxFor(300)});
    EXPECT_TRUE(done);
    EXPECT_EQ(Ports()->GetRowCount(), 3);
    done = RunSteps({Do([] { g_frame->PostMessage(WM_COMMAND, ID_PORT_REMOVE, 0); }),
                     ExpectBox("Are you sure delete?", IDYES), NoBoxFor(300)});
    EXPECT_TRUE(done);
    ASSERT_EQ(Ports()->GetRowCount(), 1);
    CPtrList stored;
    ASSERT_TRUE(Data()->GetPortList(DEVICE_KIND_VTL, "rv", &stored));
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(std::string(static_cast<PortInfo*>(stored.GetHead())->porttitle), "r2");
    CHMDataManager::FreePortList(&stored);
}

namespace {

class EnabledProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = FALSE;
};

bool IsEnabled(CCmdTarget* target, UINT id)
{
    EnabledProbe probe;
    probe.m_nID = id;
    target->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &probe, nullptr);
    return probe.enabled != FALSE;
}

} // namespace

// Which port commands each kind of device offers, for a telnet row, a remote-desktop row and no
// row, logged in; logged out none.
TEST_F(DeviceCommandTest, PortCommandsFollowTheViewFlags)
{
    const UINT ids[] = {ID_PORT_CONNECT_HOLLIX, ID_PORT_CONNECT_RDP, ID_PORT_CONNECT_XWINDOW,
                        ID_PORT_CONNECT_DIRECT, ID_PORT_RENAME, ID_PORT_REMOVE, ID_PORT_SET_SERVER_IP,
                        ID_PORT_SET_SERVER_PORT, ID_PORT_MEMO};
    struct Case {
        LPARAM flags;
        int row;              // 0 telnet port, 1 remote-desktop server, -1 none
        const char* enabled;  // one letter an id above: 1 enabled, 0 not
    } cases[] = {
        {HM_PORT_FLAGS_REAL, 0, "101110111"},
        {HM_PORT_FLAGS_REAL, 1, "010010101"},
        {HM_PORT_FLAGS_REAL, -1, "000000000"},
        {HM_PORT_FLAGS_VIRTUAL, 0, "101101000"},
        {HM_PORT_FLAGS_VIRTUAL, 1, "010001000"},
        {HM_PORT_FLAGS_NT, 0, "000011001"},
        {HM_PORT_FLAGS_NT, 1, "010011001"},
    };
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "en", "10.8.0.1"));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "en", ""));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "en", ""));
    for (int kind : {DEVICE_KIND_REL, DEVICE_KIND_VTL, DEVICE_KIND_NT}) {
        ASSERT_TRUE(Data()->AppendPort(kind, "en", TelnetPort("t", "10.8.0.1", "4001")));
        ASSERT_TRUE(Data()->AppendPort(kind, "en", ServerPort("s", "10.8.0.9")));
    }
    for (bool loggedIn : {true, false}) {
        if (!loggedIn)
            g_frame->Logout();
        for (const Case& c : cases) {
            Show("en", c.flags);
            if (c.row >= 0) {
                SelectRows({c.row});
                EXPECT_EQ(Ports()->GetSelectedRow(), c.row);
            }
            for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) {
                EXPECT_EQ(IsEnabled(Ports(), ids[i]), loggedIn && c.enabled[i] == '1')
                    << "flags " << std::hex << c.flags << std::dec << " row " << c.row << " command " << ids[i]
                    << " logged in " << loggedIn;
            }
        }
    }
}

// The web interface shows the notice, starts the browser with the scheme and the device's address
// and logs the access; an address with a blank reaches the browser as one quoted argument.
TEST_F(DeviceCommandTest, WebInterfaceStartsTheBrowserAndLogsTheAccess)
{
    ASSERT_TRUE(InstallBrowserStandIn()) << "iexplore.exe would not be the stand-in";

    DeviceInfo device;
    device.name = "web";
    device.ip = "10.5.0.1";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    ASSERT_EQ(std::string(Tree()->GetTree().GetItemText(Tree()->GetCurrentItem())), "web");
    struct {
        UINT id;
        const char* url;
    } cases[] = {{ID_DEVICE_WEB_HTTP, "http://10.5.0.1"}, {ID_DEVICE_WEB_HTTPS, "https://10.5.0.1"}};
    for (const auto& c : cases) {
        bool done = RunSteps({Do([&] { g_frame->SetActiveView(Tree(), FALSE);
                                       g_frame->PostMessage(WM_COMMAND, c.id, 0); }),
                              ExpectBox("does not reflect the changes", IDOK)});
        EXPECT_TRUE(done);
        EXPECT_TRUE(StandInSaw(std::string("iexplore.exe|") + c.url));
        std::string log = ManagerLog();
        EXPECT_NE(log.find(std::string("] to ") + c.url + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("] Access by ["), std::string::npos) << log;
    }

    device.ip = "10.5.0.1 x\"y";
    ASSERT_TRUE(Data()->WriteDeviceSection(DEVICE_KIND_REL, &device));
    bool done = RunSteps({Do([] { g_frame->PostMessage(WM_COMMAND, ID_DEVICE_WEB_HTTP, 0); }),
                          ExpectBox("does not reflect the changes", IDOK)});
    EXPECT_TRUE(done);
    EXPECT_TRUE(StandInSaw("iexplore.exe|\"http://10.5.0.1 x\\\"y\""));

    ASSERT_TRUE(Data()->DeleteDevice(DEVICE_KIND_REL, "web"));
    done = RunSteps({Do([] { g_frame->PostMessage(WM_COMMAND, ID_DEVICE_WEB_HTTPS, 0); }),
                     ExpectBox("does not reflect the changes", IDOK), ExpectBox("[web]Device not found!", IDOK)});
    EXPECT_TRUE(done);
}

// Connect All of the tree hands the selected device's ports to the port list's queue.
TEST_F(DeviceCommandTest, TreeConnectAllQueuesTheDevicePorts)
{
    DeviceInfo device;
    device.name = "ca";
    device.ip = "10.9.0.1";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    for (const char* title : {"c1", "c2"})
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "ca", TelnetPort(title, "10.9.0.1", "4001")));
    Tree()->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
    ASSERT_EQ(Ports()->GetRowCount(), 2);
    TreeCommand(ID_DEVICE_CONNECT_ALL);
    EXPECT_TRUE(Ports()->IsConnectBusy());
    ASSERT_TRUE(QueueDone());
    ASSERT_EQ(Console()->GetSessionCount(), 2);
    EXPECT_EQ(std::string(Session(1)->m_title), "c2");
}

namespace {

// The dialog a tree command opened, found by its caption.
HWND g_dialog = nullptr;

// The dialog a command of the view (1 the tree, 2 the port list) opened, found by its caption.
Step OpenedByView(int view, UINT command, const char* caption)
{
    auto posted = std::make_shared<bool>(false);
    return [view, command, caption, posted] {
        if (!*posted) {
            g_frame->SetActiveView(dynamic_cast<CView*>(g_frame->GetView(view)), FALSE);
            g_frame->PostMessage(WM_COMMAND, command, 0);
            *posted = true;
        }
        g_dialog = FindPopup(caption);
        return g_dialog != nullptr;
    };
}

Step OpenedByTree(UINT command, const char* caption)
{
    return OpenedByView(1, command, caption);
}

Step Gone()
{
    return [] { return !::IsWindow(g_dialog); };
}

void Press(int id)
{
    ::PostMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(g_dialog, id)));
}

void Type(int id, const char* text)
{
    ::SetDlgItemTextA(g_dialog, id, text);
}

void SelectCombo(int id, int index)
{
    HWND combo = ::GetDlgItem(g_dialog, id);
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::SendMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

void TickRow(int listId, int row)
{
    ListView_SetCheckState(::GetDlgItem(g_dialog, listId), row, TRUE);
}

void ClickHeader(int listId)
{
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = ::GetDlgItem(g_dialog, listId);
    click.hdr.idFrom = listId;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 0;
    ::SendMessageA(g_dialog, WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&click));
}

void ClickRow(int listId, int row)
{
    NMITEMACTIVATE click = {};
    click.hdr.hwndFrom = ::GetDlgItem(g_dialog, listId);
    click.hdr.idFrom = listId;
    click.hdr.code = NM_CLICK;
    click.iItem = row;
    ::SendMessageA(g_dialog, WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&click));
}

std::vector<std::string> Column(int listId, int column)
{
    HWND list = ::GetDlgItem(g_dialog, listId);
    std::vector<std::string> texts;
    int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
        char text[256] = "";
        ListView_GetItemText(list, row, column, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> StoredTitles(int kind, const char* device)
{
    CPtrList ports;
    std::vector<std::string> titles;
    Data()->GetPortList(kind, device, &ports);
    for (POSITION pos = ports.GetHeadPosition(); pos != nullptr;)
        titles.push_back(static_cast<LPCSTR>(static_cast<PortInfo*>(ports.GetNext(pos))->porttitle));
    CHMDataManager::FreePortList(&ports);
    return titles;
}

typedef std::vector<std::string> Texts;

// RunSteps that names the step it gave up on.
::testing::AssertionResult Script(std::vector<Step> steps, DWORD timeoutMs = 10000)
{
    auto reached = std::make_shared<size_t>(0);
    std::vector<Step> counted;
    for (size_t i = 0; i < steps.size(); ++i) {
        Step step = steps[i];
        counted.push_back([step, i, reached] {
            *reached = i;
            return step();
        });
    }
    if (RunSteps(counted, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gave up on step " << *reached;
}

} // namespace

// The ID and both passwords are required and trimmed; the passwords must match; the record keeps
// everything else. A device whose file went shows the message and closes.
TEST_F(DeviceCommandTest, DeviceIdAndPasswordAreStoredTrimmed)
{
    DeviceInfo device;
    device.name = "idpw";
    device.ip = "10.11.0.1";
    device.model = "2323";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    const char caption[] = " Device ID / Password";
    ::testing::AssertionResult done = Script({
        OpenedByTree(ID_DEVICE_ID_PASSWORD, caption),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_IDPW_ID), "") << "the stored ID is not shown";
            Type(IDC_IDPW_ID, "   ");
            Type(IDC_IDPW_PASSWORD, "pw");
            Type(IDC_IDPW_CONFIRM, "pw");
            Press(IDC_IDPW_OK);
        }),
        ExpectBox("Input device ID/Password.", IDOK),
        Do([] {
            Type(IDC_IDPW_ID, " admin ");
            Type(IDC_IDPW_PASSWORD, "secret  ");
            Type(IDC_IDPW_CONFIRM, "Secret");
            Press(IDC_IDPW_OK);
        }),
        ExpectBox("Sorry! passwords do not match!", IDOK),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_IDPW_ID), " admin ") << "typed text stays";
            Type(IDC_IDPW_CONFIRM, " secret");
            ::PostMessageA(::GetDlgItem(g_dialog, IDC_IDPW_CONFIRM), WM_KEYDOWN, VK_RETURN, 1);
        }),
        ExpectBox("Device ID/Password update successfully!", IDOK),
        Gone(),
    });
    EXPECT_TRUE(done);
    DeviceInfo stored;
    stored.name = "idpw";
    ASSERT_TRUE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &stored));
    EXPECT_EQ(std::string(stored.loginId), "admin");
    EXPECT_EQ(std::string(stored.loginPassword), "secret");
    EXPECT_EQ(std::string(stored.ip), "10.11.0.1");
    EXPECT_EQ(std::string(stored.model), "2323");
    EXPECT_NE(ManagerLog().find("] Device ID/Password change! idpw\n"), std::string::npos);

    ASSERT_TRUE(Data()->DeleteDevice(DEVICE_KIND_REL, "idpw"));
    done = Script({OpenedByTree(ID_DEVICE_ID_PASSWORD, caption), ExpectBox("[idpw] The device does not exist!", IDOK),
                     Gone()});
    EXPECT_TRUE(done);
    EXPECT_FALSE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &stored)) << "a cancelled dialog wrote the record";
}

// The new address needs all four fields; it then reaches the device, each of its ports by the
// port's own stored address, and their copies in virtual devices, and the port list shows them.
TEST_F(DeviceCommandTest, ChangeIpCarriesTheAddressThroughPortsAndCopies)
{
    DeviceInfo device;
    device.name = "chip";
    device.ip = "10.12.0.1";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    PortInfo own = TelnetPort("own", "10.12.0.1", "4001");
    PortInfo other = TelnetPort("other", "10.12.0.99", "4002");
    for (const PortInfo& port : {own, other}) {
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "chip", port));
    }
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "copies", ""));
    for (const PortInfo& port : {own, other}) {
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "copies", port));
    }
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "taken", "10.20.0.9"));
    std::string before = hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(DEVICE_KIND_REL, "chip")));
    const char caption[] = "Change IP";
    // Refused as typed, each leaving the device file as it was: a port no connection can use, the
    // address of another device.
    auto refused = [&](BYTE last, const char* port, const std::string& message) -> std::vector<Step> {
        return {
            Do([last, port] {
                ::SendDlgItemMessageA(g_dialog, IDC_CIP_NEW_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 20, 0, last));
                Type(IDC_CIP_NEW_PORT, port);
                Press(IDC_CIP_OK);
            }),
            ExpectBox(message, IDOK),
            Do([&before, message] {
                EXPECT_EQ(hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(DEVICE_KIND_REL, "chip"))), before)
                    << message;
            }),
        };
    };
    std::vector<Step> refusals;
    for (const char* port : {"70000", "0", "abc", ""}) {
        for (Step& step : refused(5, port, "Input a new port from 1 to 65535."))
            refusals.push_back(step);
    }
    for (Step& step : refused(9, "23", "[chip/10.20.0.9] Already exist!"))
        refusals.push_back(step);
    std::vector<Step> steps({
        OpenedByTree(ID_DEVICE_CHANGE_IP, caption),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_CIP_PORT), "23");
            EXPECT_EQ(ItemText(g_dialog, IDC_CIP_NEW_PORT), "23");
            HWND address = ::GetDlgItem(g_dialog, IDC_CIP_NEW_ADDRESS);
            ::SendMessageA(address, IPM_CLEARADDRESS, 0, 0);
            ::SetWindowTextA(::GetWindow(address, GW_CHILD), "10");
            Press(IDC_CIP_OK);
        }),
        ExpectBox("Input the whole new IP address.", IDOK),
        Do([&] {
            EXPECT_EQ(hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(DEVICE_KIND_REL, "chip"))), before);
        }),
    });
    steps.insert(steps.end(), refusals.begin(), refusals.end());
    steps.insert(steps.end(), {
        Do([&] {
            ::SendDlgItemMessageA(g_dialog, IDC_CIP_NEW_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 20, 0, 5));
            Type(IDC_CIP_NEW_PORT, "2424");
            Press(IDC_CIP_OK);
        }),
        ExpectBox("Device IP Address update successfully!", IDOK),
        Gone(),
    });
    ::testing::AssertionResult done = Script(steps);
    EXPECT_TRUE(done);
    DeviceInfo stored;
    stored.name = "chip";
    ASSERT_TRUE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &stored));
    EXPECT_EQ(std::string(stored.ip), "10.20.0.5");
    EXPECT_EQ(std::string(stored.model), "2424");
    for (int kind : {DEVICE_KIND_REL, DEVICE_KIND_VTL}) {
        CPtrList ports;
        ASSERT_TRUE(Data()->GetPortList(kind, kind == DEVICE_KIND_REL ? "chip" : "copies", &ports));
        ASSERT_EQ(ports.GetCount(), 2);
        for (POSITION pos = ports.GetHeadPosition(); pos != nullptr;)
            EXPECT_EQ(std::string(static_cast<PortInfo*>(ports.GetNext(pos))->device_ip), "10.20.0.5") << kind;
        CHMDataManager::FreePortList(&ports);
    }
    ASSERT_EQ(Ports()->GetRowCount(), 2);
    EXPECT_EQ(std::string(List()->GetItemText(1, 2)), "10.20.0.5");
    std::string log = ManagerLog();
    EXPECT_NE(log.find("] Device IP Address change! chip Before : 10.12.0.1\n"), std::string::npos) << log;

    // A device whose file went between the command and the dialog.
    CHMChangeDeviceDlg gone(g_frame);
    gone.SetDevice("gone", "10.12.0.7");
    ScriptResult result = RunScript(gone, {ExpectBox("[gone] The device does not exist!", IDOK)});
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.modalResult, IDCANCEL);
    EXPECT_NE(ManagerLog().find("] Device IP Address change fail! gone Before : 10.12.0.7\n"), std::string::npos);
}

// After Get Parameters the model field holds the device's model name, which is no port: the port
// boxes show 23, the port the Telnet command then uses, and Change takes it as it stands.
TEST_F(DeviceCommandTest, ChangeIpShowsPort23WhereTheModelFieldIsNoPort)
{
    DeviceInfo device;
    device.name = "named";
    device.ip = "10.12.1.1";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    device.model = "HX-8S";
    ASSERT_TRUE(Data()->WriteDeviceSection(DEVICE_KIND_REL, &device));
    ::testing::AssertionResult done = Script({
        OpenedByTree(ID_DEVICE_CHANGE_IP, "Change IP"),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_CIP_PORT), "23");
            EXPECT_EQ(ItemText(g_dialog, IDC_CIP_NEW_PORT), "23");
            ::SendDlgItemMessageA(g_dialog, IDC_CIP_NEW_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 12, 1, 2));
            Press(IDC_CIP_OK);
        }),
        ExpectBox("Device IP Address update successfully!", IDOK),
        Gone(),
    });
    EXPECT_TRUE(done);
    DeviceInfo stored;
    stored.name = "named";
    ASSERT_TRUE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &stored));
    EXPECT_EQ(std::string(stored.ip), "10.12.1.2");
    EXPECT_EQ(std::string(stored.model), "23");
}

// Ticked ports go to the working list of the virtual device: a clashing title gets the first free
// " (n)", a port already there is refused unless it has no port, the 64th row is the last; nothing
// is stored before Apply, and another virtual device drops what was not applied.
TEST_F(DeviceCommandTest, VirtualDevicePortsAreGatheredAndApplied)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "src", "10.13.0.1"));
    PortInfo off = TelnetPort("off", "10.13.0.1", "4009");
    off.benable = "0";
    for (const PortInfo& port : {TelnetPort("ts1", "10.13.0.1", "4001"), TelnetPort("T", "10.13.0.1", "4002"), off}) {
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "src", port));
    }
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "v1", ""));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "v2", ""));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "v1", TelnetPort("T", "10.13.0.9", "5000")));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "v1", TelnetPort("T (1)", "10.13.0.9", "5001")));
    for (int i = 0; i < 63; ++i) {
        char title[8];
        wsprintfA(title, "f%02d", i);
        char port[8];
        wsprintfA(port, "%d", 6000 + i);
        ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "v2", TelnetPort(title, "10.13.0.8", port)));
    }
    Tree()->GetTree().SelectItem(Tree()->GetVirtualItem());
    DeviceInfo virtualDevice;
    virtualDevice.name = "v1";
    ASSERT_TRUE(Tree()->AddDevice(virtualDevice, HM_NODE_VIRTUAL));
    Tree()->GetTree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    ASSERT_EQ(std::string(Tree()->GetTree().GetItemText(Tree()->GetCurrentItem())), "v1");
    std::string v1 = hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(DEVICE_KIND_VTL, "v1")));

    ::testing::AssertionResult done = Script({
        OpenedByTree(ID_DEVICE_ADD_PORT, " Virtual Device - Add Port"),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_VAP_VIRTUAL), "v1");
            EXPECT_EQ(ItemText(g_dialog, IDC_VAP_SOURCE), "src");
            EXPECT_EQ(Column(IDC_VAP_SOURCE_PORTS, 2), (Texts{"4001", "4002", "-----"}));
            ClickHeader(IDC_VAP_SOURCE_PORTS);   // ticks all three
            Press(IDC_VAP_ADD);
        }),
        Do([] {
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0), (Texts{"T", "T (1)", "ts1", "T (2)", "off"}));
            EXPECT_FALSE(ListView_GetCheckState(::GetDlgItem(g_dialog, IDC_VAP_SOURCE_PORTS), 0));
            ClickHeader(IDC_VAP_SOURCE_PORTS);
            Press(IDC_VAP_ADD);
        }),
        ExpectBox("[ts1 : 10.13.0.1 : 4001]\nPort to exist", IDOK),
        ExpectBox("[T : 10.13.0.1 : 4002]\nPort to exist", IDOK),
        Do([] {
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0), (Texts{"T", "T (1)", "ts1", "T (2)", "off", "off (1)"}));
            TickRow(IDC_VAP_PORTS, 0);
            TickRow(IDC_VAP_PORTS, 1);
            Press(IDC_VAP_DELETE);
        }),
        Do([&] {
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0), (Texts{"ts1", "T (2)", "off", "off (1)"}));
            EXPECT_EQ(hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(DEVICE_KIND_VTL, "v1"))), v1);
            SelectCombo(IDC_VAP_VIRTUAL, 1);
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0).size(), 63u);
            SelectCombo(IDC_VAP_VIRTUAL, 0);
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0), (Texts{"T", "T (1)"})) << "unapplied changes must go";
            TickRow(IDC_VAP_SOURCE_PORTS, 1);
            Press(IDC_VAP_ADD);
        }),
        Do([] { Press(IDC_VAP_APPLY); }),
        [] { return Column(IDC_VAP_PORTS, 0).size() == 3; },
        Do([] {
            SelectCombo(IDC_VAP_VIRTUAL, 1);
            ClickHeader(IDC_VAP_SOURCE_PORTS);
            Press(IDC_VAP_ADD);
        }),
        ExpectBox("Can not add the port over 64.", IDOK),
        NoBoxFor(300),
        Do([] {
            EXPECT_EQ(Column(IDC_VAP_PORTS, 0).size(), 64u);
            ClickHeader(IDC_VAP_PORTS);
            Press(IDC_VAP_DELETE);
            Press(IDC_VAP_APPLY);
            Press(IDC_VAP_CLOSE);
        }),
        Gone(),
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(StoredTitles(DEVICE_KIND_VTL, "v1"), (Texts{"T", "T (1)", "T (2)"}));
    EXPECT_EQ(StoredTitles(DEVICE_KIND_VTL, "v2"), Texts{});
    EXPECT_EQ(Ports()->GetRowCount(), 3) << "the port list shows the applied ports";
}

// Servers need a title; titles are unique, addresses too when given; the 65th is refused. A
// deleted row or another NT device forgets the row chosen for Modify.
TEST_F(DeviceCommandTest, NtServerListIsEditedAndApplied)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "n1", ""));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "n2", ""));
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_NT, "n2", ServerPort("keep", "10.14.0.9")));
    Tree()->GetTree().SelectItem(Tree()->GetNtItem());
    DeviceInfo ntDevice;
    ntDevice.name = "n1";
    ASSERT_TRUE(Tree()->AddDevice(ntDevice, HM_NODE_NT));
    Tree()->GetTree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    auto add = [](const char* title, const char* address) {
        Type(IDC_NTS_TITLE, title);
        Type(IDC_NTS_ADDRESS, address);
        ::SendMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(IDC_NTS_ADD, STN_CLICKED), 0);
    };
    ::testing::AssertionResult done = Script({
        OpenedByTree(ID_DEVICE_ADD_SERVER, "NT Device - Add Server"),
        Do([] {
            EXPECT_EQ(ItemText(g_dialog, IDC_NTS_DEVICE), "n1");
            Type(IDC_NTS_TITLE, "  ");
            Press(IDC_NTS_ADD);
        }),
        ExpectBox("Input server name", IDOK),
        Do([&] {
            add(" s1 ", "");
            add("s2", "");
            add("s3", " 10.14.0.3 ");
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 0), (Texts{"s1", "s2", "s3"}));
            Type(IDC_NTS_TITLE, "s1");
            Type(IDC_NTS_ADDRESS, "10.14.0.4");
            Press(IDC_NTS_ADD);
        }),
        ExpectBox("[s1 : 10.14.0.4]\nNT server to exist", IDOK),
        Do([] {
            Type(IDC_NTS_TITLE, "s4");
            Type(IDC_NTS_ADDRESS, "10.14.0.3");
            Press(IDC_NTS_ADD);
        }),
        ExpectBox("[s4 : 10.14.0.3]\nNT server to exist", IDOK),
        Do([] {
            ClickRow(IDC_NTS_SERVERS, 2);
            EXPECT_EQ(ItemText(g_dialog, IDC_NTS_TITLE), "s3");
            EXPECT_EQ(ItemText(g_dialog, IDC_NTS_ADDRESS), "10.14.0.3");
            Press(IDC_NTS_MODIFY);   // its own title and address
        }),
        NoBoxFor(300),
        Do([] {
            ClickRow(IDC_NTS_SERVERS, 1);
            TickRow(IDC_NTS_SERVERS, 0);
            Press(IDC_NTS_DELETE);
        }),
        Do([] {
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 0), (Texts{"s2", "s3"}));
            Type(IDC_NTS_TITLE, "changed");
            Press(IDC_NTS_MODIFY);
        }),
        ExpectBox("Select server to modify", IDOK),
        Do([&] {
            for (int i = 0; i < 62; ++i) {
                char title[8];
                wsprintfA(title, "m%02d", i);
                add(title, "");
            }
            Type(IDC_NTS_TITLE, "one more");
            Press(IDC_NTS_ADD);
        }),
        ExpectBox("Can not add the nt server over 64", IDOK),
        Do([] { Press(IDC_NTS_APPLY); }),
        Do([] {
            ClickRow(IDC_NTS_SERVERS, 0);
            SelectCombo(IDC_NTS_DEVICE, 1);
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 0), (Texts{"keep"}));
            Type(IDC_NTS_TITLE, "keep2");
            Press(IDC_NTS_MODIFY);
        }),
        ExpectBox("Select server to modify", IDOK),
        Do([] { Press(IDC_NTS_CLOSE); }),
        Gone(),
    });
    EXPECT_TRUE(done);
    CPtrList servers;
    ASSERT_TRUE(Data()->GetPortList(DEVICE_KIND_NT, "n1", &servers));
    ASSERT_EQ(servers.GetCount(), 64);
    const PortInfo* first = static_cast<PortInfo*>(servers.GetHead());
    EXPECT_EQ(std::string(first->porttitle), "s2");
    EXPECT_EQ(std::string(first->benable), "0");
    EXPECT_EQ(std::string(first->run_proto), "3");
    const PortInfo* second = static_cast<PortInfo*>(servers.GetAt(servers.FindIndex(1)));
    EXPECT_EQ(std::string(second->server_ip), "10.14.0.3");
    EXPECT_EQ(std::string(second->benable), "8");
    CHMDataManager::FreePortList(&servers);
    EXPECT_EQ(StoredTitles(DEVICE_KIND_NT, "n2"), (Texts{"keep"}));
}

// A telnet port stored before ports were checked is no port: Telnet connects to 23 and the log
// says why.
TEST_F(DeviceCommandTest, TelnetOfAStoredPortThatIsNoneConnectsTo23AndSaysSo)
{
    DeviceInfo device;
    device.name = "oldport";
    device.ip = "10.15.0.1";
    ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    DeviceInfo stored;
    stored.name = "oldport";
    ASSERT_TRUE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &stored));
    stored.model = "70000";
    ASSERT_TRUE(Data()->WriteDeviceSection(DEVICE_KIND_REL, &stored));
    int sessions = Console()->GetSessionCount();
    TreeCommand(ID_DEVICE_TELNET);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return Console()->GetSessionCount() > sessions; }, 20000));
    RecordingSession* session = Session(Console()->GetSessionCount() - 1);
    EXPECT_EQ(std::string(session->m_address), "10.15.0.1");
    EXPECT_EQ(session->m_port, 23);
    std::string log = ManagerLog();
    EXPECT_NE(log.find("[oldport] Stored telnet port \"70000\" is not a port: connecting to 23\n"), std::string::npos)
        << log;
}

// A server address is four numbers 0-255 or nothing: anything else is refused by Add and Modify,
// and Apply stores only what was taken.
TEST_F(DeviceCommandTest, NtServerAddressMustBeAnAddress)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "na", ""));
    Tree()->GetTree().SelectItem(Tree()->GetNtItem());
    DeviceInfo ntDevice;
    ntDevice.name = "na";
    ASSERT_TRUE(Tree()->AddDevice(ntDevice, HM_NODE_NT));
    Tree()->GetTree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    const char kRefusal[] = "Input server IP address like 192.168.0.1";
    std::vector<Step> steps = {OpenedByTree(ID_DEVICE_ADD_SERVER, "NT Device - Add Server")};
    for (const char* bad : {"not an ip!!", "999.1.2.3", "1.2.3", "10.0.0.1 x"}) {
        steps.push_back(Do([bad] {
            Type(IDC_NTS_TITLE, "s");
            Type(IDC_NTS_ADDRESS, bad);
            Press(IDC_NTS_ADD);
        }));
        steps.push_back(ExpectBox(kRefusal, IDOK));
    }
    steps.insert(steps.end(), {
        Do([] {
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 0), Texts{});
            Type(IDC_NTS_TITLE, "s");
            Type(IDC_NTS_ADDRESS, "10.16.0.1");
            Press(IDC_NTS_ADD);
        }),
        Do([] {
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 1), Texts{"10.16.0.1"});
            ClickRow(IDC_NTS_SERVERS, 0);
            Type(IDC_NTS_ADDRESS, "10.16.0.256");
            Press(IDC_NTS_MODIFY);
        }),
        ExpectBox(kRefusal, IDOK),
        Do([] {
            EXPECT_EQ(Column(IDC_NTS_SERVERS, 1), Texts{"10.16.0.1"});
            Press(IDC_NTS_APPLY);
        }),
        Do([] { Press(IDC_NTS_CLOSE); }),
        Gone(),
    });
    EXPECT_TRUE(Script(steps));
    CPtrList servers;
    ASSERT_TRUE(Data()->GetPortList(DEVICE_KIND_NT, "na", &servers));
    ASSERT_EQ(servers.GetCount(), 1);
    EXPECT_EQ(std::string(static_cast<PortInfo*>(servers.GetHead())->server_ip), "10.16.0.1");
    CHMDataManager::FreePortList(&servers);
}

namespace {

// A device file that the next store cannot write, or cannot read before it writes, as a user's
// system may leave it: held open by another program that lets nobody else in, lets others only read
// it, or lets others only write it. Closed when it goes.
class HeldFile {
public:
    HeldFile(const std::string& path, DWORD share)
        : m_handle(::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr))
    {
    }
    ~HeldFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Holds() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

std::string DeviceFile(int kind, const char* name)
{
    return std::string(Data()->GetDeviceFilePath(kind, name));
}

// One dialog that stores: what is selected to open it, the file its store writes, the steps that
// fill it in and press its store button, and the failure it must then report.
struct FailedStore {
    const char* what;
    std::function<void()> select;
    int view;
    UINT command;
    const char* caption;
    int kind;
    const char* device;
    std::function<void()> fillIn;
    std::function<void()> store;
    const char* failure;
    std::function<void()> close;   // none: the dialog closes by itself
};

} // namespace

// A device record that cannot be written, or cannot be read before it is written, held open by
// another program, is reported as a failure by every dialog that stores one: nothing claims success,
// the dialogs that keep a working list or a typed memo stay open with it, every data file keeps what
// it held (a change of IP that could not read the ports first must not rewrite the device alone),
// and the manager log records no change.
TEST_F(DeviceCommandTest, FailedStoresAreReportedAndLeaveTheFileAsItWas)
{
    DeviceInfo real;
    real.name = "fs";
    real.ip = "10.15.0.1";
    real.memo = "old memo";
    ASSERT_TRUE(Tree()->AddDevice(real, HM_NODE_REAL));
    ASSERT_TRUE(Data()->WriteDeviceSection(DEVICE_KIND_REL, &real));
    PortInfo port = TelnetPort("fp", "10.15.0.1", "4001");
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "fs", port));
    Tree()->GetTree().SelectItem(Tree()->GetVirtualItem());
    DeviceInfo virtualDevice;
    virtualDevice.name = "fv";
    ASSERT_TRUE(Tree()->AddDevice(virtualDevice, HM_NODE_VIRTUAL));
    Tree()->GetTree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    Tree()->GetTree().SelectItem(Tree()->GetNtItem());
    DeviceInfo ntDevice;
    ntDevice.name = "fn";
    ASSERT_TRUE(Tree()->AddDevice(ntDevice, HM_NODE_NT));
    Tree()->GetTree().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_NT, "fn", ServerPort("fsrv", "10.15.0.7")));
    auto selectDevice = [](HTREEITEM branch, const char* name) {
        return [branch, name] { Tree()->GetTree().SelectItem(Tree()->FindItemByLabel(branch, name)); };
    };
    const FailedStore dialogs[] = {
        {"device ID and password", selectDevice(Tree()->GetRealItem(), "fs"), 1, ID_DEVICE_ID_PASSWORD,
         " Device ID / Password", DEVICE_KIND_REL, "fs",
         [] {
             Type(IDC_IDPW_ID, "admin");
             Type(IDC_IDPW_PASSWORD, "pw");
             Type(IDC_IDPW_CONFIRM, "pw");
         },
         [] { Press(IDC_IDPW_OK); }, "Device ID/Password change failure!", nullptr},
        {"change of IP", selectDevice(Tree()->GetRealItem(), "fs"), 1, ID_DEVICE_CHANGE_IP, "Change IP", DEVICE_KIND_REL,
         "fs", [] { ::SendDlgItemMessageA(g_dialog, IDC_CIP_NEW_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 15, 0, 9)); },
         [] { Press(IDC_CIP_OK); }, "Device IP Address change failure!", nullptr},
        {"virtual device ports", selectDevice(Tree()->GetVirtualItem(), "fv"), 1, ID_DEVICE_ADD_PORT,
         " Virtual Device - Add Port", DEVICE_KIND_VTL, "fv",
         [] {
             TickRow(IDC_VAP_SOURCE_PORTS, 0);
             ::SendMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(IDC_VAP_ADD, STN_CLICKED), 0);
         },
         [] { Press(IDC_VAP_APPLY); }, "[fv] Virtual device port apply failure!", [] { Press(IDC_VAP_CLOSE); }},
        {"NT servers", selectDevice(Tree()->GetNtItem(), "fn"), 1, ID_DEVICE_ADD_SERVER, "NT Device - Add Server",
         DEVICE_KIND_NT, "fn",
         [] {
             Type(IDC_NTS_TITLE, "srv");
             ::SendMessageA(g_dialog, WM_COMMAND, MAKEWPARAM(IDC_NTS_ADD, STN_CLICKED), 0);
         },
         [] { Press(IDC_NTS_APPLY); }, "[fn] NT server apply failure!", [] { Press(IDC_NTS_CLOSE); }},
        {"device memo", selectDevice(Tree()->GetRealItem(), "fs"), 1, ID_DEVICE_MEMO, " Memo", DEVICE_KIND_REL, "fs",
         [] { Type(IDC_MEMO_EDIT, "new memo"); }, [] { Press(IDC_MEMO_SAVE); }, "Memo save failure!",
         [] { Press(IDC_MEMO_CLOSE); }},
        {"port memo",
         [] {
             Show("fs", HM_PORT_FLAGS_REAL);
             SelectRows({0});
         },
         2, ID_PORT_MEMO, " Memo", DEVICE_KIND_REL, "fs", [] { Type(IDC_MEMO_EDIT, "new memo"); },
         [] { Press(IDC_MEMO_SAVE); }, "Memo save failure!", [] { Press(IDC_MEMO_CLOSE); }},
        {"NT server memo",
         [] {
             Show("fn", HM_PORT_FLAGS_NT);
             SelectRows({0});
         },
         2, ID_PORT_MEMO, " Memo", DEVICE_KIND_NT, "fn", [] { Type(IDC_MEMO_EDIT, "new memo"); },
         [] { Press(IDC_MEMO_SAVE); }, "Memo save failure!", [] { Press(IDC_MEMO_CLOSE); }},
    };
    const struct {
        DWORD share;
        const char* how;
    } holds[] = {
        {0, "held without sharing"},
        {FILE_SHARE_READ, "held for others to read"},
        {FILE_SHARE_WRITE, "held for others to write"},
    };
    const std::string folder = std::string(Data()->GetProgramFolder()) + "data\\";
    for (const auto& hold : holds) {
        const DWORD share = hold.share;
        for (const FailedStore& d : dialogs) {
            SCOPED_TRACE(std::string(d.what) + ", file " + hold.how);
            d.select();
            const std::string path = DeviceFile(d.kind, d.device);
            ASSERT_FALSE(hxtest::ReadFileBytes(path).empty());
            const std::map<std::string, std::string> before = hxtest::FolderFiles(folder);
            std::unique_ptr<HeldFile> held;
            std::vector<Step> steps = {
                OpenedByView(d.view, d.command, d.caption),
                Do([&] {
                    d.fillIn();
                    held.reset(new HeldFile(path, share));
                    ASSERT_TRUE(held->Holds());
                    d.store();
                }),
                Named(std::string("a message box saying \"") + d.failure + "\"", ExpectBox(d.failure, IDOK)),
            };
            if (d.close) {
                steps.push_back(Do([&] { EXPECT_TRUE(::IsWindow(g_dialog)) << "the dialog keeps what was typed"; }));
                steps.push_back(Do(d.close));
                // The memo asks whether to save what was typed: not again.
                steps.push_back([] {
                    if (HWND box = FindPopup(kCaption))
                        Answer(box, IDNO);
                    return !::IsWindow(g_dialog);
                });
            }
            steps.push_back(Gone());
            EXPECT_TRUE(Script(steps));
            held.reset();
            EXPECT_EQ(hxtest::FolderFiles(folder), before) << "the failed store changed the data";
        }
    }
    std::string log = ManagerLog();
    EXPECT_EQ(log.find("Device ID/Password change! fs"), std::string::npos) << log;
    EXPECT_EQ(log.find("Device IP Address change! fs"), std::string::npos) << log;
}

namespace {

// Every device file of the data folder, by name, byte for byte.
std::map<std::string, std::string> DeviceFiles()
{
    std::map<std::string, std::string> files;
    std::string folder = std::string(Data()->GetProgramFolder()) + "data\\";
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "DVI_*.dat").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        files[found.cFileName] = hxtest::ReadFileBytes(folder + found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return files;
}

// Opens the cell editor of the selected row by the command and types the text into it.
Step EditorOpened(UINT command, const char* text)
{
    return Do([command, text] {
        g_frame->SetActiveView(dynamic_cast<CView*>(g_frame->GetView(2)), FALSE);
        g_frame->SendMessage(WM_COMMAND, command, 0);
        CEditCell* editor = static_cast<CListCtrlEx*>(g_frame->GetView(2)->GetDlgItem(IDC_PORT_LIST))->GetCurrentEditor();
        ASSERT_NE(editor, nullptr) << "no editor opened";
        editor->SetWindowText(text);
    });
}

// Enter in the open editor, through the view's filter, which takes it.
Step EditCommitted()
{
    return Do([] {
        CWnd* ports = g_frame->GetView(2);
        CEditCell* editor = static_cast<CListCtrlEx*>(ports->GetDlgItem(IDC_PORT_LIST))->GetCurrentEditor();
        ASSERT_NE(editor, nullptr) << "no editor to commit";
        MSG enter = {};
        enter.hwnd = editor->GetSafeHwnd();
        enter.message = WM_KEYDOWN;
        enter.wParam = VK_RETURN;
        EXPECT_TRUE(ports->PreTranslateMessage(&enter));
    });
}

// A device of the kind stored with telnet ports of these titles at the address.
void StoreWithPorts(int kind, const char* name, const char* deviceIp, const char* portIp,
                    std::initializer_list<const char*> titles)
{
    EXPECT_TRUE(StoreDevice(kind, name, deviceIp));
    for (const char* title : titles)
        EXPECT_TRUE(Data()->AppendPort(kind, name, TelnetPort(title, portIp, "4001")));
}

} // namespace

// A title that another port of the device has is refused with "Already exist!" and the row keeps
// its title; a title that is the port's own (blanks around it or not) is no rename. Neither writes:
// the port's memo stored since the list was read stays, in the device and in its virtual copy.
TEST_F(DeviceCommandTest, PortTitleOfAnotherPortIsRefusedAndItsOwnWritesNothing)
{
    StoreWithPorts(DEVICE_KIND_REL, "tt", "10.16.0.1", "10.16.0.1", {"a", "b"});
    StoreWithPorts(DEVICE_KIND_VTL, "tv", "", "10.16.0.1", {"a"});
    Show("tt", HM_PORT_FLAGS_REAL);
    SelectRows({0});
    PortInfo port;
    port.Reset();
    port.porttitle = "a";
    ASSERT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "tt", &port));
    port.memo = "stored since";
    ASSERT_TRUE(Data()->UpdatePortEverywhere("tt", "10.16.0.1", "a", port));
    const std::map<std::string, std::string> before = DeviceFiles();
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"b", true}, {"  b ", true}, {"a", false}, {" a  ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        std::vector<Step> steps = {EditorOpened(ID_PORT_RENAME, c.typed),
                                   Do([] { ::PostMessageA(Editor(), WM_KEYDOWN, VK_RETURN, 1); })};
        if (c.taken)
            steps.push_back(Named("a message box saying \"Already exist!\"", ExpectBox("Already exist!", IDOK)));
        steps.push_back(PostedHandled());
        steps.push_back(NoBoxFor(300));
        EXPECT_TRUE(Script(steps));
        EXPECT_EQ(Editor(), nullptr) << "the editor stayed open";
        EXPECT_EQ(ListColumn(1), (Texts{"a", "b"}));
        EXPECT_TRUE(DeviceFiles() == before) << "a device file changed";
    }
}

// Escape in the editor, or a right click anywhere but the editor, ends an edit of any cell with the
// cell as it was and nothing stored.
TEST_F(DeviceCommandTest, EscapeOrARightClickCancelsACellEditWithNothingStored)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "ce", "10.16.1.1"));
    PortInfo port = TelnetPort("a", "10.16.1.1", "4001");
    port.server_ip = "10.16.1.9";
    port.destport = "2300";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, "ce", port));
    Show("ce", HM_PORT_FLAGS_REAL);
    SelectRows({0});
    const std::map<std::string, std::string> before = DeviceFiles();
    const std::vector<std::string> row = {"a", "10.16.1.9", "2300"};
    const struct {
        UINT command;
        const char* typed;   // a text a commit would store
    } edits[] = {{ID_PORT_RENAME, "other"}, {ID_PORT_SET_SERVER_IP, "10.16.1.99"}, {ID_PORT_SET_SERVER_PORT, "2400"}};
    for (const auto& edit : edits) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(std::string(edit.typed) + (escape ? ", Escape" : ", right click on the list"));
            bool taken = false;
            EXPECT_TRUE(Script({EditorOpened(edit.command, edit.typed),
                                Do([&] {
                                    taken = escape ? Filtered(Editor(), WM_KEYDOWN, VK_ESCAPE)
                                                   : Filtered(List()->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON);
                                }),
                                PostedHandled(), NoBoxFor(200)}));
            EXPECT_TRUE(taken) << "the key or click went on to the list";
            EXPECT_EQ(Editor(), nullptr) << "the editor stayed open";
            EXPECT_EQ((std::vector<std::string>{ListColumn(1)[0], ListColumn(4)[0], ListColumn(5)[0]}), row);
            EXPECT_TRUE(DeviceFiles() == before) << "a device file changed";
        }
    }
}

// A row's picture carries a bit for a Server IP (2) and one for a Server Port (4) while the cell
// holds one; the device shown again has the plain picture of its enable flags.
TEST_F(DeviceCommandTest, ServerCellPicturesFollowASetAClearAndAReselect)
{
    StoreWithPorts(DEVICE_KIND_REL, "pi", "10.16.2.1", "10.16.2.1", {"a"});
    Show("pi", HM_PORT_FLAGS_REAL);
    SelectRows({0});
    ASSERT_EQ(RowImage(0), 1);
    const struct {
        UINT command;
        const char* text;
        int image;
    } steps[] = {
        {ID_PORT_SET_SERVER_IP, "10.16.2.9", 1 | 2}, {ID_PORT_SET_SERVER_PORT, "2300", 1 | 2 | 4},
        {ID_PORT_SET_SERVER_IP, "", 1 | 4},          {ID_PORT_SET_SERVER_IP, "10.16.2.8", 1 | 2 | 4},
        {ID_PORT_SET_SERVER_PORT, "", 1 | 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("set to \"") + step.text + "\"");
        EXPECT_TRUE(Script({EditorOpened(step.command, step.text),
                            EditCommitted(), NoBoxFor(100)}));
        EXPECT_EQ(RowImage(0), step.image);
    }
    Show("pi", HM_PORT_FLAGS_REAL);
    EXPECT_EQ(RowImage(0), 1);
}

// A port of a real device renamed in the list is renamed in every virtual device that holds it,
// and nowhere else; an NT device's server renamed in the list only in that NT device's own file.
TEST_F(DeviceCommandTest, RenameReachesVirtualCopiesAndAnNtRenameOnlyItsOwnFile)
{
    StoreWithPorts(DEVICE_KIND_REL, "rn", "10.16.3.1", "10.16.3.1", {"a", "b"});
    StoreWithPorts(DEVICE_KIND_REL, "other", "10.16.3.2", "10.16.3.2", {"a"});
    StoreWithPorts(DEVICE_KIND_VTL, "v1", "", "10.16.3.1", {"b", "a"});
    StoreWithPorts(DEVICE_KIND_VTL, "v2", "", "10.16.3.1", {"a"});
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "v2", TelnetPort("a", "10.16.3.2", "4001")));
    // An NT device of the same name, whose server has the same title and address as the real port.
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "rn", ""));
    PortInfo server = ServerPort("a", "10.16.3.7");
    server.device_ip = "10.16.3.1";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_NT, "rn", server));
    const std::string ntFile = DeviceFile(DEVICE_KIND_NT, "rn");
    const std::string ntBefore = hxtest::ReadFileBytes(ntFile);
    const std::string otherBefore = hxtest::ReadFileBytes(DeviceFile(DEVICE_KIND_REL, "other"));

    Show("rn", HM_PORT_FLAGS_REAL);
    SelectRows({0});
    EXPECT_TRUE(Script({EditorOpened(ID_PORT_RENAME, "a2"),
                        EditCommitted(), NoBoxFor(100)}));
    EXPECT_EQ(StoredTitles(DEVICE_KIND_REL, "rn"), (Texts{"a2", "b"}));
    EXPECT_EQ(StoredTitles(DEVICE_KIND_VTL, "v1"), (Texts{"b", "a2"}));
    EXPECT_EQ(StoredTitles(DEVICE_KIND_VTL, "v2"), (Texts{"a2", "a"})) << "the copy of the other device's port";
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(DEVICE_KIND_REL, "other")), otherBefore);
    EXPECT_EQ(hxtest::ReadFileBytes(ntFile), ntBefore);

    const std::map<std::string, std::string> others = [&] {
        std::map<std::string, std::string> files = DeviceFiles();
        files.erase(ntFile.substr(ntFile.rfind('\\') + 1));
        return files;
    }();
    Show("rn", HM_PORT_FLAGS_NT);
    SelectRows({0});
    EXPECT_TRUE(Script({EditorOpened(ID_PORT_RENAME, "n2"),
                        EditCommitted(), NoBoxFor(100)}));
    EXPECT_EQ(StoredTitles(DEVICE_KIND_NT, "rn"), (Texts{"n2"}));
    std::map<std::string, std::string> after = DeviceFiles();
    after.erase(ntFile.substr(ntFile.rfind('\\') + 1));
    EXPECT_TRUE(after == others) << "an NT rename changed another device's file";
}

// A port memo saved from the list is kept by the edits of the row's cells that follow it.
TEST_F(DeviceCommandTest, PortMemoSavedFromTheListOutlivesTheNextCellEdit)
{
    StoreWithPorts(DEVICE_KIND_REL, "mk", "10.16.7.1", "10.16.7.1", {"a"});
    Show("mk", HM_PORT_FLAGS_REAL);
    SelectRows({0});
    const struct {
        UINT command;
        const char* text;
        const char* title;   // the port's title after the edit
    } edits[] = {{ID_PORT_RENAME, "a2", "a2"}, {ID_PORT_SET_SERVER_IP, "10.16.7.9", "a2"},
                 {ID_PORT_SET_SERVER_PORT, "2300", "a2"}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.text);
        const std::string memo = std::string("memo before ") + edit.text;
        EXPECT_TRUE(Script({OpenedByView(2, ID_PORT_MEMO, " Memo"), Do([&] {
                                Type(IDC_MEMO_EDIT, memo.c_str());
                                Press(IDC_MEMO_SAVE);
                            }),
                            Named("the memo dialog closed", Gone()), EditorOpened(edit.command, edit.text),
                            EditCommitted(), NoBoxFor(100)}));
        PortInfo port;
        port.Reset();
        port.porttitle = edit.title;
        ASSERT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "mk", &port));
        EXPECT_EQ(std::string(port.memo), memo);
    }
}

// Ports cleared (the tree selected no device) leave no row selected: no command of the Port menu is
// offered for a row that is gone.
TEST_F(DeviceCommandTest, ClearingThePortsLeavesNoRowSelected)
{
    StoreWithPorts(DEVICE_KIND_REL, "cl", "10.16.4.1", "10.16.4.1", {"a", "b", "c"});
    Show("cl", HM_PORT_FLAGS_REAL);
    SelectRows({2});
    ASSERT_EQ(Ports()->GetSelectedRow(), 2);
    ASSERT_TRUE(IsEnabled(Ports(), ID_PORT_RENAME));
    Ports()->SendMessage(WM_HM_CLEAR_PORTS, 0, 0);
    EXPECT_EQ(Ports()->GetRowCount(), 0);
    EXPECT_EQ(Ports()->GetSelectedRow(), -1);
    for (UINT id : {ID_PORT_RENAME, ID_PORT_MEMO, ID_PORT_SET_SERVER_IP, ID_PORT_SET_SERVER_PORT,
                    ID_PORT_CONNECT_HOLLIX, ID_PORT_CONNECT_DIRECT, ID_PORT_CONNECT_XWINDOW})
        EXPECT_FALSE(IsEnabled(Ports(), id)) << "command " << id << " offered with no rows";
}

namespace {

const char kMemoChanged[] = "Memo data changed!\r\n\r\nSave now?";

// The question of a message box, exactly, and its answer.
Step AskedExactly(const char* question, int answer)
{
    return Named(std::string("a message box asking \"") + question + "\"", [question, answer] {
        HWND box = FindPopup(kCaption);
        if (box == nullptr)
            return false;
        char text[256] = "";
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        EXPECT_STREQ(text, question);
        EXPECT_NE(::GetDlgItem(box, IDYES), nullptr);
        EXPECT_NE(::GetDlgItem(box, IDNO), nullptr);
        Answer(box, answer);
        return true;
    });
}

// Keys typed into the dialog's edit after what it holds (a multi-line edit tells no change of a text
// set as a whole).
void TypeKeys(int id, const std::string& keys)
{
    HWND edit = ::GetDlgItem(g_dialog, id);
    ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    for (char key : keys)
        ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(key), 1);
}

// A real device added to the tree, as the memo command reaches it.
bool TreeHasDevice(const char* name, const char* ip)
{
    DeviceInfo device;
    device.name = name;
    device.ip = ip;
    return dynamic_cast<CHMDeviceView*>(g_frame->GetView(1))->AddDevice(device, HM_NODE_REAL) != FALSE;
}

std::string StoredDeviceMemo(const char* name)
{
    DeviceInfo device;
    device.name = name;
    if (!Data()->ReadDeviceSection(DEVICE_KIND_REL, &device))
        return "(unreadable)";
    return static_cast<LPCSTR>(device.memo);
}

} // namespace

// Close asks whether to save only when the memo was changed since the dialog opened, a memo shown
// at the opening being no change; Yes stores it, No keeps the stored one.
TEST_F(DeviceCommandTest, MemoAsksToSaveOnlyAfterAChange)
{
    ASSERT_TRUE(TreeHasDevice("mq", "10.16.5.1"));
    const struct {
        const char* what;
        const char* stored;
        const char* typed;   // null: nothing typed
        int answer;          // 0: no question
        const char* kept;
    } cases[] = {
        {"an empty memo, untouched", "", nullptr, 0, ""},
        {"a stored memo, untouched", "one<EN>two", nullptr, 0, "one<EN>two"},
        {"typed, not saved", "one<EN>two", " three", IDNO, "one<EN>two"},
        {"typed, saved", "one<EN>two", " three", IDYES, "one<EN>two three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(StoreDevice(DEVICE_KIND_REL, "mq", "10.16.5.1", c.stored));
        Tree()->GetTree().SelectItem(Tree()->FindItemByLabel(Tree()->GetRealItem(), "mq"));
        const std::string before = hxtest::ReadFileBytes(DeviceFile(DEVICE_KIND_REL, "mq"));
        std::vector<Step> steps = {OpenedByTree(ID_DEVICE_MEMO, " Memo"), Do([&] {
                                       if (c.typed != nullptr)
                                           TypeKeys(IDC_MEMO_EDIT, c.typed);
                                       Press(IDC_MEMO_CLOSE);
                                   })};
        steps.push_back(c.answer != 0 ? AskedExactly(kMemoChanged, c.answer) : NoBoxFor(300));
        steps.push_back(Named("the memo dialog closed", Gone()));
        EXPECT_TRUE(Script(steps));
        EXPECT_EQ(StoredDeviceMemo("mq"), c.kept);
        if (c.answer != IDYES) {
            EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(DEVICE_KIND_REL, "mq")), before);
        }
    }
}

// The memo takes 450 characters, however they come: typed into an empty memo, or after a stored one.
TEST_F(DeviceCommandTest, MemoTakesFourHundredFiftyCharacters)
{
    ASSERT_TRUE(TreeHasDevice("ml", "10.16.6.1"));
    const struct {
        size_t stored;
        size_t typed;
    } cases[] = {{0, 451}, {449, 2}, {300, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.typed) + " typed");
        const std::string stored(c.stored, 's');
        ASSERT_TRUE(StoreDevice(DEVICE_KIND_REL, "ml", "10.16.6.1", stored.c_str()));
        Tree()->GetTree().SelectItem(Tree()->FindItemByLabel(Tree()->GetRealItem(), "ml"));
        EXPECT_TRUE(Script({OpenedByTree(ID_DEVICE_MEMO, " Memo"), Do([&] {
                                TypeKeys(IDC_MEMO_EDIT, std::string(c.typed, 't'));
                                Press(IDC_MEMO_SAVE);
                            }),
                            Named("the memo dialog closed", Gone()), NoBoxFor(200)}));
        std::string expected = stored + std::string(c.typed, 't');
        expected.resize(std::min<size_t>(expected.size(), 450));
        EXPECT_EQ(StoredDeviceMemo("ml"), expected);
    }
}

int main(int argc, char** argv)
{
    if (RunAsStandIn())
        return 0;
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
