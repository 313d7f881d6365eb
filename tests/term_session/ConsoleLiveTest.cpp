// The console view of the real main frame opening real sessions on the telnetd of
// tests/term_net/live.sh: one window per port, a second request only focuses, the Command Sender's
// keys reach every session with their own modifiers, and Close All, logout and "exit" end sessions
// without forcing a thread.
#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMRecords.h"
#include "manager/shell/MainFrame.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using sessiontest::TelnetPort;

// The suite's one application object; the main frame opened on it in SetUpTestSuite stays open
// across every test, and each test logs in and out of it.
shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;
// The bound for every wait here: windows, prompts, accepted connections, keys' effects and thread
// counts.
const DWORD kWaitMs = 30000;

// Counts this process's threads from a system-wide snapshot; the tests compare counts taken before
// and after sessions to show that ending them ends their threads too.
int ThreadCount()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    // The snapshot lists every thread in the system, so only those owned by this process are
    // counted.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

std::string ManagerLog()
{
    CString text;
    // Reads the manager log for the current time into one string; the tests search it for the
    // connect line and for "did not end in time".
    CHMDataManager::GetInstance()->ReadLogFile(CTime::GetCurrentTime(), &text, 0, -1);
    return static_cast<LPCSTR>(text);
}

// A US keyboard: the key and whether Shift goes with it.
bool KeyOf(char c, WORD* vk, bool* shift)
{
    // Index i holds the character that Shift with digit i gives, so '$' at index 4 maps to the '4'
    // key with Shift.
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    *shift = false;
    // Letter keys' virtual-key codes are the uppercase letters' codes, so 'c' gives 'C' with no
    // Shift.
    if (c >= 'a' && c <= 'z') {
        *vk = static_cast<WORD>(c - 'a' + 'A');
        return true;
    }
    // An uppercase letter uses the same code with Shift, so 'B' gives 'B' and Shift.
    if (c >= 'A' && c <= 'Z') {
        *vk = static_cast<WORD>(c);
        *shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *vk = static_cast<WORD>(c);
        return true;
    }
    for (int i = 0; i < 10; ++i)
        if (c == kShiftedDigits[i]) {
            *vk = static_cast<WORD>('0' + i);
            *shift = true;
            return true;
        }
    struct Oem {
        char plain, shifted;
        WORD vk;
    };
    // Each key with its plain and shifted character; space and Return list the same character
    // twice.
    static const Oem kOem[] = {{'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                               {'\\', '|', VK_OEM_5},   {'\'', '"', VK_OEM_7},     {' ', ' ', VK_SPACE},
                               {'\r', '\r', VK_RETURN}, {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA}};
    for (const Oem& k : kOem) {
        if (c == k.plain || c == k.shifted) {
            *vk = k.vk;
            *shift = c != k.plain;
            return true;
        }
    }
    // Any other character, such as ';', has no key here, and SenderType's assertion fails naming
    // it.
    return false;
}

// Types into the console view as the Command Sender's edit box does: each key down and up with
// this thread's Shift state set as a user holding it would have it.
void SenderType(CHMConsoleView* console, const std::string& text)
{
    for (char c : text) {
        WORD vk = 0;
        bool shift = false;
        // On an unknown character the assertion returns from this function, so the characters
        // after it are not typed.
        ASSERT_TRUE(KeyOf(c, &vk, &shift)) << c;
        BYTE state[256] = {};
        GetKeyboardState(state);
        // The key messages carry no Shift flag, so Shift goes into this thread's keyboard state
        // (high bit 0x80 marks a key down), where GetKeyState on this thread sees it.
        state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
        // The scan code goes in bits 16 to 23 of lParam, with a repeat count of 1 in the low bits.
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
        console->SendMessage(WM_HM_KEYDOWN_ALL, vk, 1 | scan);
        // 0xC0000000 sets the previous-state and transition bits, which every key-up has set.
        console->SendMessage(WM_HM_KEYUP_ALL, vk, 1 | scan | 0xC0000000);
        // Lets posted work run between keys, while this key's Shift state still stands.
        hxtest::PumpMessages(5);
    }
    // Clears Shift after the last key so that a final uppercase letter does not leave it down for
    // later keys or tests.
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = state[VK_LSHIFT] = 0;
    SetKeyboardState(state);
}

// Splits on '\n' only, so '\r' stays in the lines; "a\nb\n" gives {"a", "b"}, with no empty last
// line, and empty text gives none.
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = hxtest::ReadFileBytes(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Past the newline; after a last line with no '\n', start goes beyond the size and the
        // loop ends.
        start = end + 1;
    }
    return lines;
}

class ConsoleLiveTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WSADATA data;
        // Winsock 2.2 is started once for the whole suite.
        WSAStartup(MAKEWORD(2, 2), &data);
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        CHMDataManager::GetInstance()->InitDataFolders();
        HMInstallTelnetSessions();
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->ShowWindow(SW_SHOW);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        // A test fails at once when TelnetPort gives no port of the live telnetd.
        ASSERT_GT(TelnetPort(), 0);
        g_frame->LoginOK();
    }

    void TearDown() override
    {
        // Logout closes the sessions a test left open, as LogoutClosesEveryWindow shows, so each
        // test starts with none.
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
    }

    // The console view is the frame's view at index 5; dynamic_cast gives null if that view is of
    // another type.
    CHMConsoleView* Console() { return dynamic_cast<CHMConsoleView*>(g_frame->GetView(5)); }

    void Connect(const char* title, UINT message = WM_HM_CONNECT_PORT)
    {
        ConnectRequest request;
        request.Set("127.0.0.1", title, TelnetPort());
        // SendMessage returns only once the view has handled the request, so the request on this
        // stack outlives its use. With WM_HM_CONNECT_PORT a second request for an open title only
        // focuses its window, while WM_HM_CONNECT_EXTEND_PORT opens another session.
        Console()->SendMessage(message, reinterpret_cast<WPARAM>(&request), 0);
    }

    // Waits until every listed session shows its connected caption and its shell's prompt.
    bool AllConnected()
    {
        // Captions first, so every session has a window before its prompt is looked for; each
        // ShowsPrompt may wait kWaitMs, so three sessions can take three times that.
        if (!Captioned())
            return false;
        for (int i = 0; i < Console()->GetSessionCount(); ++i)
            if (!sessiontest::ShowsPrompt(Console()->GetSession(i)->GetWindow(), kWaitMs))
                return false;
        return true;
    }

    bool Captioned()
    {
        return hxtest::WaitUntil([&] {
            for (int i = 0; i < Console()->GetSessionCount(); ++i) {
                IHMConsoleSession* s = Console()->GetSession(i);
                char caption[300] = {};
                if (!s->GetWindow())
                    return false;
                GetWindowTextA(s->GetWindow(), caption, sizeof caption);
                if (std::string(caption) != "127.0.0.1 - " + std::string(s->GetTitle()))
                    return false;
            }
            return true;
        }, kWaitMs);
    }
};

TEST_F(ConsoleLiveTest, ConnectOpensOneWindowAndAgainOnlyFocuses)
{
    // The system starts threads of its own for the first connection and keeps them: the level to
    // come back to is the one after a first session has come and gone.
    Connect("Warm");
    ASSERT_TRUE(AllConnected());
    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    // Lets the warm-up session's closing finish before the baseline count is taken.
    hxtest::PumpMessages(500);
    const int before = ThreadCount();
    Connect("Live");
    HWND window = hxtest::WaitForWindow("127.0.0.1 - Live", kWaitMs);
    ASSERT_NE(window, nullptr);
    const std::string line = "connect try to Live ( 127.0.0.1 : " + std::to_string(TelnetPort()) + " )";
    EXPECT_NE(ManagerLog().find(line), std::string::npos) << ManagerLog();
    Connect("Live");
    EXPECT_EQ(Console()->GetSessionCount(), 1);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return GetForegroundWindow() == window; }, kWaitMs));

    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    // Close All is done when SendMessage returns: no sessions and the window destroyed, while the
    // threads may end later, hence the wait below.
    EXPECT_EQ(Console()->GetSessionCount(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(hxtest::WaitUntil([&] { return ThreadCount() <= before; }, kWaitMs)) << ThreadCount() << " " << before;
    EXPECT_EQ(ManagerLog().find("did not end in time"), std::string::npos);
}

TEST_F(ConsoleLiveTest, CommandSenderKeysReachEverySessionWithTheirOwnModifiers)
{
    const int before = ThreadCount();
    // Three sessions all titled "C", which only the extend message opens.
    for (int i = 0; i < 3; ++i)
        Connect("C", WM_HM_CONNECT_EXTEND_PORT);
    ASSERT_EQ(Console()->GetSessionCount(), 3);
    ASSERT_TRUE(AllConnected());
    // The shell writes through the Wine prefix's Linux path, and the test reads the same file back
    // as ttys.txt in the program folder.
    const std::string linuxPath = hxtest::Env("HX_PREFIX") + "/drive_c/prog/ttys.txt";
    const std::string windowsPath = hxtest::ProgramFolder() + "ttys.txt";
    // Clears earlier runs' lines so that only this run's three lines count.
    DeleteFileA(windowsPath.c_str());
    // Upper and lower case, '|', quotes, '$', '(' and ')' need Shift on some keys and not on
    // others; each shell appends "aB|c", a space and its own terminal.
    SenderType(Console(), "echo \"aB|c\" $(tty) >> " + linuxPath + "\r");
    std::vector<std::string> lines;
    EXPECT_TRUE(hxtest::WaitUntil([&] {
        lines = FileLines(windowsPath);
        return lines.size() >= 3;
    }, kWaitMs));
    // A pause after three lines, so that a fourth line from a key sent twice would still show and
    // fail the exact count.
    hxtest::PumpMessages(300);
    lines = FileLines(windowsPath);
    ASSERT_EQ(lines.size(), 3u) << hxtest::ReadFileBytes(windowsPath);
    std::set<std::string> ttys;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.substr(0, 5), "aB|c ") << l;
        ttys.insert(l.substr(5));
    }
    // Three distinct terminals show each line came from a different session.
    EXPECT_EQ(ttys.size(), 3u);

    // "exit" ends a session's shell: its window closes and the next tick reaps it.
    SenderType(Console(), "exit\r");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Console()->GetSessionCount() == 0; }, kWaitMs));
    // Logout after all sessions ended; the count must come back to its level before the three
    // connects.
    g_frame->Logout();
    EXPECT_TRUE(hxtest::WaitUntil([&] { return ThreadCount() <= before; }, kWaitMs)) << ThreadCount() << " " << before;
}

// Minimising a session is how a user leaves it out of the Command Sender's keys: with one of three
// minimised while the sender is open, what is typed reaches the other two hosts and not that one.
TEST_F(ConsoleLiveTest, CommandSenderLeavesOutMinimisedSessions)
{
    using dlgtest::Do;
    // Each peer listens on its own port and is the host one session connects to, so what each
    // session sends is read apart.
    LoopbackPeer hosts[3];
    const char* const titles[] = {"M1", "M2", "M3"};
    for (int i = 0; i < 3; ++i) {
        ConnectRequest request;
        request.Set("127.0.0.1", titles[i], hosts[i].Listen());
        Console()->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
        ASSERT_TRUE(hosts[i].Accept(kWaitMs)) << titles[i];
        ASSERT_NE(hxtest::WaitForWindow(("127.0.0.1 - " + std::string(titles[i])).c_str(), kWaitMs), nullptr);
    }
    ASSERT_EQ(Console()->GetSessionCount(), 3);
    // Session 1, titled "M2", is the one minimised.
    HWND left = Console()->GetSession(1)->GetWindow();
    HWND sender = nullptr;
    std::string received[3];
    // Appends what each host has received so far, so reads across steps build up.
    auto collect = [&] {
        for (int i = 0; i < 3; ++i)
            received[i] += hosts[i].ReadFor(0);
    };
    auto typed = [&](int i) { return received[i].find("ls\r") != std::string::npos; };
    bool done = dlgtest::RunSteps({
        Do([&] { Console()->PostMessage(WM_HM_CONSOLE_COMMAND_SENDER, 0, 0); }),
        [&] { return (sender = dlgtest::FindPopup("Command Sender")) != nullptr; },
        Do([&] { ::ShowWindow(left, SW_MINIMIZE); }),
        [&] { return IsIconic(left) != FALSE; },
        Do([&] {
            collect();
            HWND edit = GetDlgItem(sender, IDC_CMD_SENDER_EDIT);
            // 'L' and 'S' without Shift give "ls", and Return gives "\r", which typed looks for.
            for (WORD vk : {WORD('L'), WORD('S'), WORD(VK_RETURN)}) {
                const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
                PostMessageA(edit, WM_KEYDOWN, vk, 1 | scan);
                PostMessageA(edit, WM_KEYUP, vk, 1 | scan | 0xC0000000);
            }
        }),
        [&] {
            collect();
            // Waits on the first and last hosts only; the middle one is checked after the steps.
            return typed(0) && typed(2);
        },
        Do([&] {
            // The keys went to the sessions in list order: the minimised one's turn came before the last's.
            received[1] += hosts[1].ReadFor(1000);
            // IDCANCEL closes the dialog and ends the modal loop the posted message started.
            PostMessageA(sender, WM_COMMAND, IDCANCEL, 0);
        }),
        [&] { return dlgtest::FindPopup("Command Sender") == nullptr; },
    }, kWaitMs);
    EXPECT_TRUE(done);
    EXPECT_TRUE(typed(0)) << "the first session's host received: " << received[0];
    EXPECT_TRUE(typed(2)) << "the last session's host received: " << received[2];
    EXPECT_FALSE(typed(1)) << "the minimised session's host received the keys: " << received[1];
}

// Tile with five shown sessions: three windows in the first column, two in the second.
TEST_F(ConsoleLiveTest, TileAndCascadeArrangeTheShownSessions)
{
    for (const char* title : {"A1", "A2", "A3", "A4", "A5"})
        Connect(title);
    ASSERT_TRUE(Captioned());
    Console()->SendMessage(WM_HM_CONSOLE_TILE_VERT, 0, 0);
    // Windows grouped by left edge; std::map orders the edges, so begin() is the leftmost column.
    std::map<LONG, int> columns;
    for (int i = 0; i < Console()->GetSessionCount(); ++i) {
        RECT r;
        GetWindowRect(Console()->GetSession(i)->GetWindow(), &r);
        columns[r.left]++;
    }
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.begin()->second, 3);
    EXPECT_EQ(columns.rbegin()->second, 2);

    Console()->SendMessage(WM_HM_CONSOLE_MINIMIZE_ALL, 0, 0);
    for (int i = 0; i < Console()->GetSessionCount(); ++i)
        EXPECT_TRUE(hxtest::WaitUntil([&] { return IsIconic(Console()->GetSession(i)->GetWindow()) != FALSE; }, kWaitMs));
    Console()->SendMessage(WM_HM_CONSOLE_RESTORE_ALL, 0, 0);
    for (int i = 0; i < Console()->GetSessionCount(); ++i)
        EXPECT_FALSE(IsIconic(Console()->GetSession(i)->GetWindow()));

    // Cascade: each window 80 x 24 cells, the first at the area's corner, the next one step on.
    Console()->SendMessage(WM_HM_CONSOLE_CASCADE, 0, 0);
    // Screen coordinates, as the sessions' GetWindowRect gives, so corners compare directly.
    CRect area;
    Console()->GetWindowRect(&area);
    RECT first, second, client;
    GetWindowRect(Console()->GetSession(0)->GetWindow(), &first);
    GetWindowRect(Console()->GetSession(1)->GetWindow(), &second);
    EXPECT_EQ(first.left, area.left);
    EXPECT_EQ(first.top, area.top);
    // Each cascade step moves a window 20 pixels right and 23 down.
    EXPECT_EQ(second.left - first.left, 20);
    EXPECT_EQ(second.top - first.top, 23);
    GetClientRect(Console()->GetSession(0)->GetWindow(), &client);
    const CSize cell = Console()->GetSession(0)->GetCellSize();
    // Whole cells only: with 8-pixel cells the client width must be 640 to 647.
    EXPECT_EQ(client.right / cell.cx, 80);
    EXPECT_EQ(client.bottom / cell.cy, 24);
}

// A syslog line that matched a pattern names a device and a port: the frame opens that port's
// terminal, as when HollixSysLog hands the line over.
TEST_F(ConsoleLiveTest, DetectedLineOpensThePortsTerminal)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    DeviceInfo device;
    device.name = "dev1";
    device.ip = "127.0.0.1";
    // Device "dev1" on the loopback address, with an enabled port titled "Console 1" on the
    // telnetd and a disabled one titled "Console 2".
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &device));
    PortInfo port;
    port.Reset();
    port.benable = "1";
    port.protocol = "0";
    port.run_proto = "0";
    port.destport = std::to_string(TelnetPort()).c_str();
    port.porttitle = "Console 1";
    port.device_ip = "127.0.0.1";
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_REL, "dev1", port));

    port.porttitle = "Console 2";
    port.benable = "0";
    ASSERT_TRUE(data->AppendPort(DEVICE_KIND_REL, "dev1", port));

    // The answer tells the detection dialog why nothing opened.
    auto forward = [](const char* device, const char* title) {
        // The record goes whole as the copy-data payload, and SendMessage returns the frame's
        // answer code for it.
        HMCopyDataRecord record;
        record.Set(HMCD_DETECTED_LINE, device, title);
        COPYDATASTRUCT cds = {0, sizeof record, &record};
        return g_frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    };
    // "2" names no port title on dev1, dev9 is no stored device, Console 2 is disabled, and none
    // of these three opens a session.
    EXPECT_EQ(forward("dev1", "2"), HM_DETECTED_NO_PORT);
    EXPECT_EQ(forward("dev9", "Console 1"), HM_DETECTED_NO_DEVICE);
    EXPECT_EQ(forward("dev1", "Console 2"), HM_DETECTED_NOT_OPENABLE);
    EXPECT_EQ(Console()->GetSessionCount(), 0);
    EXPECT_EQ(forward("dev1", "Console 1"), HM_DETECTED_OPENED);
    EXPECT_NE(hxtest::WaitForWindow("127.0.0.1 - Console 1", kWaitMs), nullptr);
    EXPECT_EQ(Console()->GetSessionCount(), 1);
    // Deletes the device so that later tests do not find its ports.
    data->DeleteDevice(DEVICE_KIND_REL, "dev1");
}

TEST_F(ConsoleLiveTest, LogoutClosesEveryWindow)
{
    for (const char* title : {"L1", "L2"})
        Connect(title);
    ASSERT_TRUE(AllConnected());
    std::vector<HWND> windows;
    for (int i = 0; i < Console()->GetSessionCount(); ++i)
        windows.push_back(Console()->GetSession(i)->GetWindow());
    // Logout is done when it returns: no sessions and each window destroyed, with no wait needed.
    g_frame->Logout();
    EXPECT_EQ(Console()->GetSessionCount(), 0);
    for (HWND w : windows)
        EXPECT_FALSE(IsWindow(w));
}

} // namespace
