// Many fed sessions and hostile hosts in the real main frame: 32 sessions on loopback feeders keep
// the main window and their own windows answering, and Close All ends every thread in time; a host
// that asks for window sizes in a loop does not keep its session from reading, and Close All ends
// it; drawing at the pace of the eye still shows the last byte of a burst, and what it shows equals
// a fresh painting of the terminal; a window hidden by others shows what changed once uncovered.
#include "framework/Framework.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMRecords.h"
#include "manager/shell/MainFrame.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "manager/telnet/session/CTelnetWrap.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "res/HollixManager/resource.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;
const DWORD kWaitMs = 30000;

std::string ManagerLog()
{
    CString text;
    CHMDataManager::GetInstance()->ReadLogFile(CTime::GetCurrentTime(), &text, 0, -1);
    return static_cast<LPCSTR>(text);
}

// Listeners on loopback whose accepted connections a thread of their own feeds with the text
// given, times times every 20 ms, until the feeder is destroyed (or the session closes its end).
class Feeders {
public:
    Feeders(int count, std::string text, int times = 1) : m_text(std::move(text)), m_times(times)
    {
        for (int i = 0; i < count; ++i) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in at = {};
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            int size = sizeof at;
            bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
            listen(s, 2);
            getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
            m_listeners.push_back(s);
            m_ports.push_back(ntohs(at.sin_port));
        }
        m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }

    ~Feeders()
    {
        SetEvent(m_stop);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_stop);
        CloseHandle(m_thread);
        for (SOCKET s : m_listeners)
            closesocket(s);
        for (SOCKET s : m_connections)
            closesocket(s);
    }

    int Port(int i) const { return m_ports[static_cast<size_t>(i)]; }
    long long Sent() const { return m_sent.load(); }

private:
    static DWORD WINAPI Run(void* self)
    {
        static_cast<Feeders*>(self)->Feed();
        return 0;
    }

    // Line rate of a fast serial line: a few kilobytes to each session every 20 ms.
    void Feed()
    {
        do {
            for (SOCKET l : m_listeners) {
                u_long on = 1;
                ioctlsocket(l, FIONBIO, &on);
                SOCKET c = accept(l, nullptr, nullptr);
                if (c == INVALID_SOCKET)
                    continue;
                ioctlsocket(c, FIONBIO, &on);
                m_connections.push_back(c);
            }
            for (SOCKET c : m_connections) {
                for (int i = 0; i < m_times; ++i) {
                    const int n = send(c, m_text.data(), static_cast<int>(m_text.size()), 0);
                    if (n <= 0)
                        break;
                    m_sent += n;
                }
            }
        } while (WaitForSingleObject(m_stop, 20) == WAIT_TIMEOUT);   // the stop ends the pause at once
    }

    std::string m_text;
    int m_times;
    std::vector<SOCKET> m_listeners, m_connections;
    std::vector<int> m_ports;
    HANDLE m_stop = nullptr;
    std::atomic<long long> m_sent{0};
    HANDLE m_thread = nullptr;
};

std::string ConsoleText()
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "kernel: eth" + std::to_string(i % 4) + ": link up, 1000Mbps full duplex, flow control rx/tx\r\n";
    return text;
}

struct Ask {
    HWND window;
    bool answered;
};

DWORD WINAPI AskWindow(void* p)
{
    Ask* a = static_cast<Ask*>(p);
    DWORD_PTR result = 0;
    a->answered = SendMessageTimeoutA(a->window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
    return 0;
}

// Asks a window on another thread, so that the test's own thread keeps serving the main window.
bool Answers(HWND window)
{
    Ask ask = {window, false};
    HANDLE thread = CreateThread(nullptr, 0, AskWindow, &ask, 0, nullptr);
    hxtest::WaitUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 20000);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return ask.answered;
}

// A stand-in for the reconfiguration dialog that holds the session's thread inside it until the
// test lets it go (or a generous bound passes).
HANDLE g_entered = nullptr;
HANDLE g_release = nullptr;

bool HeldDialog(HWND, SessionConfig*, const SessionEventLog*)
{
    SetEvent(g_entered);
    WaitForSingleObject(g_release, 120000);
    return false;
}

class SessionScaleTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
        g_frame = shelltest::OpenShownMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        g_frame->LoginOK();
    }

    void TearDown() override
    {
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
    }

    static CHMConsoleView* Console() { return dynamic_cast<CHMConsoleView*>(g_frame->GetView(5)); }

    static void Connect(const char* title, int port)
    {
        ConnectRequest request;
        request.Set("127.0.0.1", title, port);
        Console()->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    }

    static bool AllWindowsMade(int count)
    {
        return hxtest::WaitUntil([&] {
            if (Console()->GetSessionCount() != count)
                return false;
            for (int i = 0; i < count; ++i)
                if (!Console()->GetSession(i)->GetWindow())
                    return false;
            return true;
        }, 120000);
    }

    // One session to a loopback peer, accepted, with its window made; null where a step failed.
    static IHMConsoleSession* OpenOne(const char* title, LoopbackPeer& peer)
    {
        Connect(title, peer.Listen());
        if (!peer.Accept(kWaitMs) || !AllWindowsMade(1))
            return nullptr;
        return Console()->GetSession(0);
    }

    // Close All ends every session in time: none is left running aside, none is logged as late.
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    static void CloseAllEndsEverySession()
    {
        const size_t late = Count(ManagerLog(), "did not end in time");
        std::vector<HWND> windows;
        for (int i = 0; i < Console()->GetSessionCount(); ++i)
            windows.push_back(Console()->GetSession(i)->GetWindow());
        Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
        EXPECT_EQ(Console()->GetSessionCount(), 0);
        EXPECT_EQ(Console()->GetDetachedCount(), 0) << "a session thread did not end in time";
        for (HWND w : windows)
            EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(Count(ManagerLog(), "did not end in time"), late) << ManagerLog();
    }
};

TEST_F(SessionScaleTest, ThirtyTwoFedSessionsKeepAnsweringAndCloseAllEndsThemAll)
{
    const int count = 32;
    Feeders feeders(count, ConsoleText());
    for (int i = 0; i < count; ++i) {
        Connect(("fed" + std::to_string(i)).c_str(), feeders.Port(i));
        hxtest::PumpMessages(50);
    }
    ASSERT_TRUE(AllWindowsMade(count)) << Console()->GetSessionCount();
    const long long before = feeders.Sent();
    ASSERT_TRUE(hxtest::WaitUntil([&] { return feeders.Sent() > before + count * 200 * 1024; }, kWaitMs))
        << "the sessions stopped reading";

    EXPECT_TRUE(Answers(g_frame->GetSafeHwnd())) << "the main window does not answer";
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(Answers(Console()->GetSession(i)->GetWindow())) << "session " << i << " does not answer";
    CloseAllEndsEverySession();
}

// Sizes too small, too large, zero and the largest number, over and over: each is a request of the
// window, and none may hold up the reading.
TEST_F(SessionScaleTest, HostAskingForSizesInALoopIsStillReadAndCloseAllEndsIt)
{
    std::string loop;
    for (int i = 0; i < 50; ++i)
        loop += "\033[8;1;1t\033[8;10000;10000t\033[8;0;0t\033[8;65535;65535t\033[8;24;80tsize loop\r\n";
    Feeders host(1, loop, 40);
    Connect("hostile", host.Port(0));
    ASSERT_TRUE(AllWindowsMade(1));
    // Far more than the sockets hold between them: it went through only if the session read it.
    const long long before = host.Sent();
    EXPECT_TRUE(hxtest::WaitUntil([&] { return host.Sent() > before + 4 * 1024 * 1024; }, kWaitMs))
        << "the session stopped reading: " << host.Sent() - before << " bytes taken";
    EXPECT_TRUE(Answers(Console()->GetSession(0)->GetWindow()));
    CloseAllEndsEverySession();
}

TEST_F(SessionScaleTest, PacedDrawingShowsTheLastByteOfABurst)
{
    LoopbackPeer peer;
    IHMConsoleSession* session = OpenOne("burst", peer);
    ASSERT_NE(session, nullptr) << "the session was not made";
    HWND window = session->GetWindow();
    peer.ReadFor(300);
    // No cursor: it would be drawn one way or another as the focus comes and goes.
    std::string burst = "\033[?25l\033[2J\033[H";
    for (int i = 0; i < 3000; ++i)
        burst += "line " + std::to_string(i) + " of a burst that scrolls the screen many times over\r\n";
    // The last byte: a reversed X at the start of the bottom row, nothing after it.
    burst += "\033[7mX";
    ASSERT_TRUE(peer.Send(burst));

    const CSize cell = session->GetCellSize();
    RECT client;
    GetClientRect(window, &client);
    // The cells start inside a border of one pixel.
    const POINT origin = {1, 1};
    const int rows = (client.bottom - 2) / cell.cy;
    const COLORREF background = sessiontest::ClientPicture(window).At(client.right / 2, client.bottom - 1);
    auto lastShown = [&] {
        sessiontest::ClientPicture picture(window);
        const std::vector<COLORREF> pixels = picture.Cell(cell, origin, 0, rows - 1);
        return sessiontest::CountNot(pixels, background) > static_cast<int>(pixels.size()) / 2;
    };
    EXPECT_TRUE(hxtest::WaitUntil(lastShown, kWaitMs)) << "the end of the burst was never drawn";

    // What the paced updates left on the window equals a painting of the whole terminal afresh.
    sessiontest::ClientPicture paced(window);
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !GetUpdateRect(window, nullptr, FALSE); }, kWaitMs));
    ASSERT_TRUE(Answers(window));
    sessiontest::ClientPicture fresh(window);
    int differ = 0;
    for (int y = 0; y < paced.Height(); ++y)
        for (int x = 0; x < paced.Width(); ++x)
            differ += paced.At(x, y) != fresh.At(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0) << "pixels the paced drawing left wrong";
    CloseAllEndsEverySession();
}

// A session thread held past the wait of Close All: Close All returns, the session is kept aside
// while its thread runs (the view's reaping leaves it), and it is deleted once the thread has ended.
TEST_F(SessionScaleTest, ASessionThreadHeldPastCloseAllIsDeletedOnlyOnceItEnds)
{
    LoopbackPeer peer;
    IHMConsoleSession* session = OpenOne("held", peer);
    ASSERT_NE(session, nullptr) << "the session was not made";
    const HWND window = session->GetWindow();
    g_entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Release {
        ~Release()
        {
            SetEvent(g_release);
            CTelnetWrap::SetReconfigureDialog(nullptr);
        }
    } release;
    CTelnetWrap::SetReconfigureDialog(HeldDialog);
    PostMessageA(window, WM_SYSCOMMAND, IDM_RECONF, 0);
    ASSERT_EQ(WaitForSingleObject(g_entered, kWaitMs), WAIT_OBJECT_0) << "the thread never reached the hold";

    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    EXPECT_EQ(Console()->GetSessionCount(), 0);
    ASSERT_EQ(Console()->GetDetachedCount(), 1) << "deleted while its thread still ran";
    EXPECT_TRUE(session->IsRunning());
    Console()->SendMessage(WM_TIMER, HM_CONSOLE_TIMER_ID, 0);
    ASSERT_EQ(Console()->GetDetachedCount(), 1) << "reaped while its thread still ran";

    SetEvent(g_release);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Console()->GetDetachedCount() == 0; }, kWaitMs))
        << "never deleted after its thread ended";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Answers(g_frame->GetSafeHwnd()));
}

// Sessions that end while their output flows, by the host's close or by ours, stop counting as
// flowing: the one left draws at the frame of a single session again.
TEST_F(SessionScaleTest, SessionsEndingWhileOutputFlowsLeaveTheFrameToThoseLeft)
{
    const DWORD frameOfOne = CTelnetWrap::CurrentFrameMs();
    const int each = 8;
    Feeders left(1, ConsoleText());
    auto byHost = std::make_unique<Feeders>(each, ConsoleText());
    Feeders byUs(each, ConsoleText());
    Connect("left", left.Port(0));
    for (int i = 0; i < each; ++i) {
        Connect(("host" + std::to_string(i)).c_str(), byHost->Port(i));
        Connect(("us" + std::to_string(i)).c_str(), byUs.Port(i));
        hxtest::PumpMessages(20);
    }
    ASSERT_TRUE(AllWindowsMade(1 + 2 * each));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return CTelnetWrap::CurrentFrameMs() > frameOfOne; }, kWaitMs))
        << "many sessions flowing draw at the frame of one";

    byHost.reset();
    for (int i = 0; i < Console()->GetSessionCount(); ++i) {
        IHMConsoleSession* s = Console()->GetSession(i);
        if (std::string(static_cast<LPCSTR>(s->GetTitle())).compare(0, 2, "us") == 0)
            s->PostQuit();
    }
    const long long before = left.Sent();
    EXPECT_TRUE(hxtest::WaitUntil([&] { return CTelnetWrap::CurrentFrameMs() == frameOfOne; }, kWaitMs))
        << "the frame stays at " << CTelnetWrap::CurrentFrameMs() << " ms, that of " << frameOfOne << " ms for one";
    EXPECT_TRUE(hxtest::WaitUntil([&] { return left.Sent() > before + 64 * 1024; }, kWaitMs))
        << "the session left stopped reading";
    CloseAllEndsEverySession();
}

// A window that other windows hide draws nothing, yet what changed meanwhile shows once it is in
// sight again, whether or not the system asks it to paint.
TEST_F(SessionScaleTest, AHiddenWindowShowsWhatChangedOnceUncovered)
{
    LoopbackPeer peer;
    IHMConsoleSession* session = OpenOne("hidden", peer);
    ASSERT_NE(session, nullptr) << "the session was not made";
    HWND window = session->GetWindow();
    peer.ReadFor(300);
    const CSize cell = session->GetCellSize();
    const POINT origin = {1, 1};
    RECT client;
    GetClientRect(window, &client);
    const COLORREF background = sessiontest::ClientPicture(window).At(client.right / 2, client.bottom - 1);
    auto reversed = [&](int column, int row) {
        const std::vector<COLORREF> pixels = sessiontest::ClientPicture(window).Cell(cell, origin, column, row);
        return sessiontest::CountNot(pixels, background) > static_cast<int>(pixels.size()) / 2;
    };
    ASSERT_TRUE(peer.Send("\033[?25l\033[2J\033[H\033[7mA\033[0m"));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return reversed(0, 0); }, kWaitMs));

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "HxSessionCover";
    RegisterClassA(&wc);
    RECT frame;
    GetWindowRect(window, &frame);
    HWND cover = CreateWindowExA(0, "HxSessionCover", "cover", WS_POPUP, frame.left - 10, frame.top - 10,
                                 frame.right - frame.left + 20, frame.bottom - frame.top + 20, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    hxtest::PumpMessages(100);
    // Behind the cover the first cell goes plain and a second one reversed; the reply to the
    // position request says the terminal took all of it.
    ASSERT_TRUE(peer.Send("\033[H \033[2;1H\033[7mB\033[0m\033[6n"));
    EXPECT_NE(peer.ReadUntil("R", kWaitMs).find("\033[2;2R"), std::string::npos);
    ASSERT_TRUE(Answers(window));

    DestroyWindow(cover);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return reversed(0, 1) && !reversed(0, 0); }, kWaitMs))
        << "what changed while the window was hidden never showed";
    CloseAllEndsEverySession();
}

} // namespace
