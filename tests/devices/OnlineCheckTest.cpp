// The online check: CPing against the kernel of a network namespace of the test (only lo up), the
// Online Check dialog on the test's program folder, and the periodic check of the real device tree,
// through a recording stand-in for the ping and once with the real one. Every address is loopback.

#include "framework/Framework.h"
#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/CPing.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceStatusCheckDlg.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMPingCheck.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

shelltest::TestApp theApp;

// ---- the kernel of the namespace

const char kEchoIgnore[] = "Z:\\proc\\sys\\net\\ipv4\\icmp_echo_ignore_all";

// Writes "1" or "0" into the kernel's echo-ignore switch, opened through the Z: path of /proc. It
// then reads the file back, so a write that did not take fails the test at once.
void IgnoreEchoes(bool ignore)
{
    HANDLE file = ::CreateFileA(kEchoIgnore, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // Opening for writing fails unless the process has the rights the message names, which makes
    // the missing setup the reported cause.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "the test runs in a network namespace as root";
    DWORD written = 0;
    ::WriteFile(file, ignore ? "1\n" : "0\n", 2, &written, nullptr);
    ::CloseHandle(file);
    ASSERT_EQ(hxtest::ReadFileBytes(kEchoIgnore).substr(0, 1), ignore ? "1" : "0");
}

// The namespace's count of echo requests received (Icmp InEchos of /proc/net/snmp).
long InEchos()
{
    // /proc/net/snmp has two lines that begin with "Icmp: ": the column names, then their values.
    std::string text = hxtest::ReadFileBytes("Z:\\proc\\net\\snmp");
    size_t names = text.find("Icmp: ");
    // Searches again from just past the first match to find the value line. Either line missing
    // gives -1.
    size_t values = text.find("Icmp: ", names + 1);
    if (names == std::string::npos || values == std::string::npos)
        return -1;
    // Splits one line at single blanks into fields. Both lines start with the field "Icmp:", so
    // index i of the names matches index i of the values. For example, names "Icmp: InMsgs
    // InErrors InEchos" with values "Icmp: 5 0 2" give 2.
    auto split = [&text](size_t from) {
        std::vector<std::string> fields;
        size_t end = text.find('\n', from);
        // At the end of the file, find gives npos, and substr then takes the rest of the text.
        std::string line = text.substr(from, end - from);
        size_t at = 0;
        while (at < line.size()) {
            size_t next = line.find(' ', at);
            if (next == std::string::npos)
                next = line.size();
            fields.push_back(line.substr(at, next - at));
            at = next + 1;
        }
        return fields;
    };
    std::vector<std::string> keys = split(names), counts = split(values);
    for (size_t i = 0; i < keys.size() && i < counts.size(); ++i) {
        if (keys[i] == "InEchos")
            return atol(counts[i].c_str());
    }
    return -1;
}

// ---- a window that collects what CPing posts

struct Posted {
    // message is WM_HM_PING_RESULT or WM_HM_PING_DONE. Only the field that kind of message carries
    // is filled; the other stays empty or 0.
    UINT message;
    WPARAM wParam;
    std::string text;   // of a result
    LPARAM lParam;      // of a done
};

// Filled by CollectProc on the thread that pumps the collector window's messages. Collector::Ping
// clears it before each ping and returns a copy.
std::vector<Posted> g_posted;

LRESULT CALLBACK CollectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HM_PING_RESULT) {
        // The pinger posts a heap CString in lParam. Taking it into a unique_ptr deletes it once
        // its text has been copied.
        std::unique_ptr<CString> text(reinterpret_cast<CString*>(lParam));
        g_posted.push_back({message, wParam, std::string(*text), 0});
        return 0;
    }
    if (message == WM_HM_PING_DONE) {
        g_posted.push_back({message, wParam, std::string(), lParam});
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Lives on Collector::Ping's stack; Ping waits for the thread to end before returning, which keeps
// the job valid while the thread reads it.
struct PingJob {
    std::string host;
    HWND window;
};

DWORD WINAPI PingThread(LPVOID param)
{
    PingJob* job = static_cast<PingJob*>(param);
    CPing ping;
    ping.Ping(1, job->host.c_str(), job->window);
    return 0;
}

class Collector {
public:
    // Starts Winsock and registers the class of a message-only window (HWND_MESSAGE), so the
    // pinger has a target without a visible window. When the class already exists, RegisterClassA
    // fails without being checked, and CreateWindowA uses the existing class.
    Collector()
    {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        WNDCLASSA type = {};
        type.lpfnWndProc = CollectProc;
        type.hInstance = ::GetModuleHandleA(nullptr);
        type.lpszClassName = "HxPingCollector";
        ::RegisterClassA(&type);
        m_window = ::CreateWindowA("HxPingCollector", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance,
                                   nullptr);
        g_posted.clear();
    }
    ~Collector()
    {
        ::DestroyWindow(m_window);
        ::WSACleanup();
    }

    // Pings on a thread of its own, as the tree's workers do, and collects what arrives.
    std::vector<Posted> Ping(const std::string& host)
    {
        g_posted.clear();
        PingJob job{host, m_window};
        HANDLE thread = ::CreateThread(nullptr, 0, PingThread, &job, 0, nullptr);
        // Waits up to 30 s for the ping thread to end. Its posts sit in this thread's queue,
        // because this thread owns the window, and the 50 ms pump then hands them to CollectProc.
        hxtest::WaitUntil([thread] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 30000);
        ::CloseHandle(thread);
        hxtest::PumpMessages(50);
        return g_posted;
    }

private:
    HWND m_window = nullptr;
};

// HX_NO_RAW=1 marks a run without the right to open raw sockets. The two ping tests below each
// skip in the run the other one needs.
bool NoRawRights()
{
    return hxtest::Env("HX_NO_RAW") == "1";
}

} // namespace

// ---- CPing

TEST(PingRequest, LayoutChecksumAndTheRepliesThatCount)
{
    // Expected layout of the 45-byte request: type 8 and code 0, the checksum in bytes 2-3, the
    // identifier and sequence low byte first (0x34 0x12, 0xCD 0xAB), a zero at 8, the third value
    // low byte first in bytes 9-12, and the bytes 0x20 to 0x3F in 13-44.
    std::string request = CPing::BuildRequest(0x1234, 0xABCD, 0x01020304);
    ASSERT_EQ(request.size(), 45u);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(static_cast<unsigned char>(request[4]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(request[5]), 0x12);
    EXPECT_EQ(static_cast<unsigned char>(request[6]), 0xCD);
    EXPECT_EQ(static_cast<unsigned char>(request[7]), 0xAB);
    EXPECT_EQ(request[8], 0);
    EXPECT_EQ(request.substr(9, 4), std::string("\x04\x03\x02\x01", 4));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(request[13 + i], 0x20 + i);
    // The checksum field is included in the sum, so a correctly filled request sums to zero.
    EXPECT_EQ(CPing::Checksum(reinterpret_cast<const unsigned char*>(request.data()), 45), 0)
        << "a request with its checksum sums to zero";
    const unsigned char odd[] = {0x01, 0x02, 0x03};
    // An odd length pairs bytes with the first one low: 01 02 gives 0x0201, and the lone 03 is
    // added as it stands. The sum 0x0204 is then complemented.
    EXPECT_EQ(CPing::Checksum(odd, 3), static_cast<unsigned short>(~(0x0201 + 0x03)));

    // What a raw socket reads: a 20-byte IP header, then the ICMP message.
    unsigned long target = 0x0200007F;   // 127.0.0.2 in network order
    // Builds a 20-byte header with 0x45 in its first byte and the source address at offset 12,
    // followed by a request whose type is overwritten (0 for a reply, 8 for a request).
    auto datagram = [target](char type, unsigned short id, unsigned short seq, unsigned long from) {
        std::string ip(20, '\0');
        ip[0] = 0x45;
        memcpy(&ip[12], &from, 4);
        std::string icmp = CPing::BuildRequest(id, seq, 0);
        icmp[0] = type;
        (void)target;
        return ip + icmp;
    };
    struct Case {
        std::string bytes;
        BOOL counts;
        const char* what;
    };
    // Only the first case matches on all four points: type 0, identifier 7, sequence 9 and the
    // source target. Cutting the datagram to 24 bytes leaves only 4 ICMP bytes, too few to hold
    // the identifier and sequence.
    const Case cases[] = {
        {datagram(0, 7, 9, target), TRUE, "the reply"},
        {datagram(8, 7, 9, target), FALSE, "our own request on loopback"},
        {datagram(0, 6, 9, target), FALSE, "another identifier"},
        {datagram(0, 7, 8, target), FALSE, "an earlier request's late reply"},
        {datagram(0, 7, 9, 0x0300007F), FALSE, "another host"},
        {datagram(0, 7, 9, target).substr(0, 24), FALSE, "cut short"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPing::IsReplyTo(c.bytes.data(), static_cast<int>(c.bytes.size()), target, 7, 9), c.counts)
            << c.what;
}

TEST(Ping, LoopbackAnswersUntilEchoesAreIgnoredAndAnUnknownNameIsReported)
{
    if (NoRawRights())
        GTEST_SKIP() << "needs the raw-socket right";
    Collector collector;
    std::vector<Posted> posted = collector.Ping("127.0.0.1");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_HM_PING_RESULT));
    EXPECT_EQ(posted[0].wParam, 2u);
    EXPECT_EQ(posted[0].text, "1 127.0.0.1");
    EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_HM_PING_DONE));
    EXPECT_EQ(posted[1].lParam, 1);

    // Now only our own request comes back: it is no answer.
    IgnoreEchoes(true);
    posted = collector.Ping("127.0.0.1");
    // Switched back before the assertions, so a failing assertion cannot leave echoes ignored for
    // later tests.
    IgnoreEchoes(false);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].wParam, 2u);
    EXPECT_EQ(posted[0].text, "0 127.0.0.1");
    EXPECT_EQ(posted[1].lParam, 1);

    posted = collector.Ping("no-such-device.invalid");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].text, "Host not found: no-such-device.invalid");
    EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_HM_PING_DONE));
    EXPECT_EQ(posted[1].lParam, 0);
}

// Without the raw-socket right, only one message arrives: wParam 0 with the failing call's name,
// and no done follows it.
TEST(PingWithoutRawRight, ReportsTheSocketFailureOnly)
{
    if (!NoRawRights())
        GTEST_SKIP() << "runs without the raw-socket right only";
    Collector collector;
    std::vector<Posted> posted = collector.Ping("127.0.0.1");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].text, "socket()");
}

// ---- the device tree of the real main frame

namespace {

CMainFrame* g_frame = nullptr;

// Opens the main frame once and caches it; every later SetUp reuses it. A failed open returns
// nullptr each time, and SetUp asserts on it.
CMainFrame* Frame()
{
    if (g_frame != nullptr)
        return g_frame;
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
    PrepareProgram();
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    g_frame = shelltest::OpenMainFrame(theApp);
    if (g_frame != nullptr) {
        g_frame->ShowWindow(SW_SHOW);
        g_frame->SetActiveView(static_cast<CView*>(g_frame->GetView(1)), FALSE);
    }
    return g_frame;
}

// The stand-in ping: records each host and answers from a table (absent: no answer).
CRITICAL_SECTION g_pingLock;
std::vector<std::string> g_pinged;
std::map<std::string, int> g_answers;
HANDLE g_release = nullptr;   // when set, a ping waits for it

void RecordingPing(const char* host, HWND target)
{
    // Used by the tick test: an unset event keeps every ping, and so the run, alive until the test
    // sets it.
    if (g_release != nullptr)
        ::WaitForSingleObject(g_release, 30000);
    ::EnterCriticalSection(&g_pingLock);
    g_pinged.push_back(host);
    auto answer = g_answers.find(host);
    // A host without an entry in the table answers 0.
    int answered = answer != g_answers.end() ? answer->second : 0;
    ::LeaveCriticalSection(&g_pingLock);
    CString text;
    text.Format("%d %s", answered, host);
    ::PostMessageA(target, WM_HM_PING_RESULT, 2, reinterpret_cast<LPARAM>(new CString(text)));
    ::PostMessageA(target, WM_HM_PING_DONE, 0, 1);
}

std::vector<std::string> Pinged()
{
    ::EnterCriticalSection(&g_pingLock);
    std::vector<std::string> pinged = g_pinged;
    ::LeaveCriticalSection(&g_pingLock);
    // Sorted because the workers finish in any order, which lets tests compare against a fixed
    // list.
    std::sort(pinged.begin(), pinged.end());
    return pinged;
}

class OnlineCheckTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ::InitializeCriticalSection(&g_pingLock); }

    void SetUp() override
    {
        frame = Frame();
        ASSERT_NE(frame, nullptr);
        tree = static_cast<CHMDeviceView*>(frame->GetView(1));
        data = CHMDataManager::GetInstance();
        ClearPings();
        HMSetPingFunction(RecordingPing);
        SetLogin(true);
    }

    void TearDown() override
    {
        WaitRunEnd();
        SetLogin(false);
        HMSetPingFunction(nullptr);
        CStringArray names;
        data->ListDeviceFiles(DEVICE_KIND_REL, names);
        for (int i = 0; i < names.GetSize(); ++i)
            data->DeleteDevice(DEVICE_KIND_REL, data->DeviceNameFromFileName(DEVICE_KIND_REL, names[i]));
    }

    void SetLogin(bool in) { shelltest::SetLoggedIn(frame, in); }

    static void ClearPings()
    {
        ::EnterCriticalSection(&g_pingLock);
        g_pinged.clear();
        g_answers.clear();
        ::LeaveCriticalSection(&g_pingLock);
    }

    static void Answer(const std::string& ip, int answered)
    {
        ::EnterCriticalSection(&g_pingLock);
        g_answers[ip] = answered;
        ::LeaveCriticalSection(&g_pingLock);
    }

    // A device in the store and under "Devices", as a probe leaves it (the tree's own add refuses a
    // second device of one address).
    void AddDevice(const char* name, const char* ip)
    {
        DeviceInfo device;
        device.name = name;
        device.ip = ip;
        device.mac = "00-11-22-33-44-55";
        ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &device));
        tree->GetTree().InsertItemEx(tree->GetRealItem(), TVI_LAST, name, HM_NODE_REAL_DEVICE_DATA >> 24,
                                     HM_NODE_REAL_DEVICE_DATA >> 24, HM_NODE_REAL_DEVICE_DATA);
    }

    // Returns -1 when the label is not under "Devices" or its image cannot be read.
    int Image(const char* name)
    {
        HTREEITEM item = tree->FindItemByLabel(tree->GetRealItem(), name);
        int image = -1, selected = -1;
        if (item == nullptr || !tree->GetTree().GetItemImage(item, image, selected))
            return -1;
        return image;
    }

    // One run, started the way the timer starts it.
    void Tick() { tree->SendMessage(WM_TIMER, HM_TIMER_PING_CHECK, 0); }

    void WaitRunEnd()
    {
        // Expects the run to end within 30 s, then pumps for 50 ms so results posted at the very
        // end are handled.
        EXPECT_TRUE(hxtest::WaitUntil([this] { return !tree->GetPingCheck().IsRunning(); }, 30000));
        hxtest::PumpMessages(50);
    }

    CMainFrame* frame = nullptr;
    CHMDeviceView* tree = nullptr;
    CHMDataManager* data = nullptr;
};

} // namespace

// A host that answers 1 shows image 3 and a silent one shows 10. The twins share one address and
// each is pinged, giving three pings. After the second tick, "up", deleted from the store only, is
// not pinged, so the run follows the stored list rather than the tree.
TEST_F(OnlineCheckTest, ResultsShowOnEveryDeviceOfTheAddressAndFollowTheDeviceList)
{
    AddDevice("up", "127.0.0.2");
    AddDevice("twinA", "127.0.0.5");
    AddDevice("twinB", "127.0.0.5");
    Answer("127.0.0.2", 1);
    Tick();
    ASSERT_TRUE(hxtest::WaitUntil([this] { return Image("up") == 3 && Image("twinA") == 10 && Image("twinB") == 10; },
                                  20000))
        << Image("up") << " " << Image("twinA") << " " << Image("twinB");
    WaitRunEnd();
    EXPECT_EQ(Pinged(), (std::vector<std::string>{"127.0.0.2", "127.0.0.5", "127.0.0.5"}));

    // The twins answer now; a device added since is pinged, one removed is not.
    ClearPings();
    Answer("127.0.0.5", 1);
    AddDevice("late", "127.0.0.6");
    data->DeleteDevice(DEVICE_KIND_REL, "up");
    Tick();
    ASSERT_TRUE(hxtest::WaitUntil([this] { return Image("twinA") == 3 && Image("twinB") == 3 && Image("late") == 10; },
                                  20000));
    WaitRunEnd();
    EXPECT_EQ(Pinged(), (std::vector<std::string>{"127.0.0.5", "127.0.0.5", "127.0.0.6"}));
}

// g_release is a manual-reset event that starts unset, so both pings block. The two extra ticks
// while the run is alive must start nothing, which leaves exactly two pings. After logging out, a
// tick starts no run at all.
TEST_F(OnlineCheckTest, NoTickStartsWhileTheLastRunLivesOrNobodyIsLoggedIn)
{
    AddDevice("slow1", "127.0.0.7");
    AddDevice("slow2", "127.0.0.8");
    g_release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    Tick();
    EXPECT_TRUE(tree->GetPingCheck().IsRunning());
    Tick();
    Tick();
    ::SetEvent(g_release);
    WaitRunEnd();
    ::CloseHandle(g_release);
    g_release = nullptr;
    EXPECT_EQ(Pinged().size(), 2u) << "a tick started threads beside a live run";

    ClearPings();
    SetLogin(false);
    Tick();
    EXPECT_FALSE(tree->GetPingCheck().IsRunning());
    EXPECT_TRUE(Pinged().empty());
}

// The dialog through the tree's command: its values come from and go back to the registry, its
// refusals keep it open, and the tree's timer follows: a period of 10000 ms stops it.
TEST_F(OnlineCheckTest, DialogStoresThePeriodAndTheTreeFollowsIt)
{
    AddDevice("dlg", "127.0.0.9");
    tree->GetTree().SelectItem(tree->FindItemByLabel(tree->GetRealItem(), "dlg"));
    data->SetPingCheck(TRUE);
    data->SetPingCheckTime(60000);
    // Each insert goes to the front, so the steps run as: post the command, wait for the dialog,
    // the given steps, then wait for it to close. The whole sequence must finish within 15 s.
    auto openDialog = [this](std::vector<Step> steps) {
        steps.insert(steps.begin(), [] { return FindPopup("Online Check") != nullptr; });
        steps.insert(steps.begin(), Do([this] { frame->PostMessage(WM_COMMAND, ID_DEVICE_ONLINE_CHECK, 0); }));
        steps.push_back([] { return FindPopup("Online Check") == nullptr; });
        return RunSteps(steps, 15000);
    };
    auto dialog = [] { return FindPopup("Online Check"); };
    // Posts the WM_COMMAND with the control's handle, the way a click notifies the dialog.
    auto click = [dialog](int id) {
        ::PostMessageA(dialog(), WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog(), id)));
    };
    auto readOnly = [dialog](int id) { return (::GetWindowLongA(::GetDlgItem(dialog(), id), GWL_STYLE) & ES_READONLY) != 0; };
    // A step that waits for a message box with kCaption, checks that its text contains the given
    // text and answers it.
    auto box = [](const char* text, int answer) -> Step {
        return [text, answer] {
            HWND shown = FindPopup(kCaption);
            if (shown == nullptr)
                return false;
            EXPECT_NE(PopupText(shown).find(text), std::string::npos) << PopupText(shown);
            dlgtest::Answer(shown, answer);
            return true;
        };
    };

    bool done = openDialog({
        Do([&] {
            EXPECT_EQ(::IsDlgButtonChecked(dialog(), IDC_OC_CHECK), static_cast<UINT>(BST_CHECKED));
            // The stored 60000 ms shows as 1 minute and 0 seconds.
            EXPECT_EQ(ItemText(dialog(), IDC_OC_MINUTES), "1");
            EXPECT_EQ(ItemText(dialog(), IDC_OC_SECONDS), "0");
            EXPECT_FALSE(readOnly(IDC_OC_MINUTES));
            SetItemText(dialog(), IDC_OC_MINUTES, "61");
            click(IDC_OC_OK);
        }),
        box("Please enter an integer between 0 and 60.", IDOK),
        Do([&] {
            SetItemText(dialog(), IDC_OC_MINUTES, "2");
            SetItemText(dialog(), IDC_OC_SECONDS, "x");
            click(IDC_OC_OK);
        }),
        box("Please enter an integer between 0 and 60.", IDOK),
        Do([&] {
            EXPECT_NE(dialog(), nullptr) << "a refused value closed the dialog";
            EXPECT_EQ(data->GetPingCheckTime(), 60000u) << "a refused value was stored";
            SetItemText(dialog(), IDC_OC_SECONDS, "5");
            click(IDC_OC_OK);
        }),
    });
    EXPECT_TRUE(done);
    // 2 minutes 5 seconds is 125000 ms; the store and the tree's period both take it.
    EXPECT_EQ(data->GetPingCheckTime(), 125000u);
    EXPECT_EQ(tree->GetPingPeriod(), 125000u);

    // A period the check does not run at is refused: what the dialog shows on is what runs.
    done = openDialog({
        Do([&] {
            EXPECT_EQ(ItemText(dialog(), IDC_OC_MINUTES), "2");
            EXPECT_EQ(ItemText(dialog(), IDC_OC_SECONDS), "5");
            SetItemText(dialog(), IDC_OC_MINUTES, "0");
            SetItemText(dialog(), IDC_OC_SECONDS, "10");
            // 0:10 is 10000 ms and is refused, while 0:11 is 11000 ms and is accepted. The refusal
            // leaves the stored period and the tree's period unchanged.
            click(IDC_OC_OK);
        }),
        box("Please enter a period of more than 10 seconds.", IDOK),
        Do([&] {
            EXPECT_EQ(data->GetPingCheckTime(), 125000u) << "a refused period was stored";
            EXPECT_EQ(tree->GetPingPeriod(), 125000u);
            SetItemText(dialog(), IDC_OC_SECONDS, "11");
            click(IDC_OC_OK);
        }),
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(data->GetPingCheckTime(), 11000u);
    EXPECT_EQ(tree->GetPingPeriod(), 11000u);
    // Sends the change message directly with 10000 ms, which sets the period to 0. The next
    // message restores 11000 ms.
    tree->SendMessage(WM_HM_PING_CHECK_CHANGED, 1, 10000);
    EXPECT_EQ(tree->GetPingPeriod(), 0u) << "10000 ms stops the check";
    tree->SendMessage(WM_HM_PING_CHECK_CHANGED, 1, 11000);

    // A period too short to run, stored by an older version, shows as no check.
    data->SetPingCheckTime(10000);
    done = openDialog({
        Do([&] {
            EXPECT_EQ(::IsDlgButtonChecked(dialog(), IDC_OC_CHECK), static_cast<UINT>(BST_UNCHECKED));
            click(IDC_OC_CANCEL);
        }),
    });
    EXPECT_TRUE(done);
    data->SetPingCheckTime(11000);

    // Unticked: the edits are read-only, the check stops and the period stays as stored.
    done = openDialog({
        Do([&] {
            ::PostMessageA(::GetDlgItem(dialog(), IDC_OC_CHECK), BM_CLICK, 0, 0);
        }),
        [&] { return readOnly(IDC_OC_MINUTES) && readOnly(IDC_OC_SECONDS); },
        Do([&] { click(IDC_OC_OK); }),
    });
    // Unticking and confirming stores FALSE, keeps 11000 ms and sets the tree's period to 0.
    EXPECT_TRUE(done);
    EXPECT_EQ(data->GetPingCheck(), FALSE);
    EXPECT_EQ(data->GetPingCheckTime(), 11000u);
    EXPECT_EQ(tree->GetPingPeriod(), 0u);

    // Cancel stores nothing.
    done = openDialog({
        Do([&] {
            EXPECT_EQ(::IsDlgButtonChecked(dialog(), IDC_OC_CHECK), static_cast<UINT>(BST_UNCHECKED));
            ::PostMessageA(::GetDlgItem(dialog(), IDC_OC_CHECK), BM_CLICK, 0, 0);
            click(IDC_OC_CANCEL);
        }),
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(data->GetPingCheck(), FALSE);
    // Restores the check with 60000 ms, so later tests find the defaults this test started from.
    data->SetPingCheck(TRUE);
    data->SetPingCheckTime(60000);
}

// The real ping against the namespace's kernel: both devices answer until echoes are ignored; a
// tick while logged out sends no echo request at all.
TEST_F(OnlineCheckTest, RealPingShowsTheKernelsAnswers)
{
    if (NoRawRights())
        GTEST_SKIP() << "needs the raw-socket right";
    HMSetPingFunction(nullptr);
    AddDevice("lo2", "127.0.0.2");
    AddDevice("lo3", "127.0.0.3");
    // The kernel counts each echo request, so two devices should raise the count by exactly 2
    // during one run.
    long before = InEchos();
    ASSERT_GE(before, 0);
    Tick();
    EXPECT_TRUE(hxtest::WaitUntil([this] { return Image("lo2") == 3 && Image("lo3") == 3; }, 20000));
    WaitRunEnd();
    EXPECT_EQ(InEchos(), before + 2);

    // Mark the items so that the next results show.
    tree->GetTree().SetItemImage(tree->FindItemByLabel(tree->GetRealItem(), "lo2"), 0, 0);
    tree->GetTree().SetItemImage(tree->FindItemByLabel(tree->GetRealItem(), "lo3"), 0, 0);
    // With echoes ignored, both devices stay silent and show image 10.
    IgnoreEchoes(true);
    Tick();
    EXPECT_TRUE(hxtest::WaitUntil([this] { return Image("lo2") == 10 && Image("lo3") == 10; }, 20000));
    WaitRunEnd();
    IgnoreEchoes(false);

    // A tick while logged out must leave the kernel's echo count unchanged.
    long counted = InEchos();
    SetLogin(false);
    Tick();
    WaitRunEnd();
    EXPECT_EQ(InEchos(), counted) << "a tick while logged out sent echo requests";
}
