// A session's life against a loopback peer: remote close with CloseOnExit "never" leaves the window
// inactive with its message, the restart command reconnects only a closed session, and new
// windows step down and right in five places.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sessiontest::BoxText;
using sessiontest::Caption;
using sessiontest::Session;

const DWORD kWaitMs = 20000;

class SessionLifeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    static void SaveCloseOnExit(int closeOnExit)
    {
        ASSERT_EQ(sessiontest::ChangeDefaults([=](SessionConfig& cfg) { cfg.CloseOnExit = closeOnExit; }), "");
    }

    static Session Open(const char* title, int port)
    {
        return sessiontest::Open(title, "127.0.0.1", port, sessiontest::Parent());
    }
};

TEST_F(SessionLifeTest, RemoteCloseWithCloseOnExitNeverLeavesTheWindowInactiveAndRestartReconnects)
{
    SaveCloseOnExit(COE_NEVER);
    LoopbackPeer peer;
    const int port = peer.Listen();
    Session s = Open("N", port);
    ASSERT_TRUE(peer.Accept(kWaitMs));
    HWND window = hxtest::WaitForWindow("127.0.0.1 - N", kWaitMs);
    ASSERT_NE(window, nullptr);

    // Restart on a live session builds no second connection.
    PostMessageA(window, WM_SYSCOMMAND, IDM_RESTART, 0);
    const SOCKET live = peer.conn;
    EXPECT_FALSE(peer.Accept(1500));
    peer.conn = live;

    peer.ReadFor(300);
    peer.Close();
    HWND box = hxtest::WaitForWindow("N", kWaitMs, "#32770");
    ASSERT_NE(box, nullptr) << Caption(window);
    EXPECT_EQ(BoxText(box), "Connection closed by remote host");
    EXPECT_EQ(Caption(window), "N (inactive)");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(s->IsRunning());

    PostMessageA(window, WM_SYSCOMMAND, IDM_RESTART, 0);
    ASSERT_TRUE(peer.Accept(kWaitMs));
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Caption(window) == "127.0.0.1 - N"; }, kWaitMs)) << Caption(window);
    SaveCloseOnExit(COE_NORMAL);
}

// A host that sends and then resets the connection has not ended it cleanly: even where only a clean
// exit closes the window, the window stays, inactive, and names the reset. Each round resets at
// another moment: with the data still unread, or after it was shown.
TEST_F(SessionLifeTest, ResetAfterDataLeavesTheWindowInactiveWithItsError)
{
    SaveCloseOnExit(COE_NORMAL);
    for (int round = 0; round < 4; ++round) {
        LoopbackPeer peer;
        Session s = Open("X", peer.Listen());
        ASSERT_TRUE(peer.Accept(kWaitMs));
        HWND window = hxtest::WaitForWindow("127.0.0.1 - X", kWaitMs);
        ASSERT_NE(window, nullptr);
        peer.ReadFor(300);
        ASSERT_TRUE(peer.Send("last words\r\n"));
        if (round % 2)
            sessiontest::WaitForScreenText(window, {"last words"}, kWaitMs);
        peer.Reset();
        HWND box = hxtest::WaitForWindow("X Fatal Error", kWaitMs, "#32770");
        ASSERT_NE(box, nullptr) << "round " << round << ": " << (IsWindow(window) ? Caption(window) : "window gone");
        EXPECT_EQ(BoxText(box), "Network error: Connection reset by peer") << "round " << round;
        EXPECT_EQ(Caption(window), "X (inactive)") << "round " << round;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, kWaitMs));
        EXPECT_TRUE(s->IsRunning()) << "round " << round;
    }
}

// Sizes from the registry are bounded where the session sizes its terminal: a huge stored width
// opens a window instead of ending the program, and a window below one cell keeps one cell.
TEST_F(SessionLifeTest, HugeStoredSizesAreBounded)
{
    SessionConfig saved;
    settings_load("", 0, &saved);
    SessionConfig huge = saved;
    huge.TermWidth = 100000000;
    huge.TermHeight = 100000000;
    huge.ScrollbackLines = 1000000000;
    ASSERT_EQ(settings_save("", 0, &huge), "");
    LoopbackPeer peer;
    Session s = Open("W", peer.Listen());
    ASSERT_TRUE(peer.Accept(kWaitMs));
    HWND window = hxtest::WaitForWindow("127.0.0.1 - W", kWaitMs);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(s->IsRunning());
    ASSERT_EQ(settings_save("", 0, &saved), "");
    SetWindowPos(window, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER);
    hxtest::PumpMessages(300);
    EXPECT_TRUE(s->IsRunning());
    // A request from the console view goes through the session's own thread.
    s->RequestResize(80, 24);
    EXPECT_TRUE(s->IsRunning());
}

// While the frame is dragged the tip shows the size in cells, and goes at the end of the drag.
TEST_F(SessionLifeTest, SizeTipShowsCellsWhileSizing)
{
    LoopbackPeer peer;
    Session s = Open("S", peer.Listen());
    ASSERT_TRUE(peer.Accept(kWaitMs));
    HWND window = hxtest::WaitForWindow("127.0.0.1 - S", kWaitMs);
    ASSERT_NE(window, nullptr);
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    const CSize cell = s->GetCellSize();
    const int extraWidth = (outer.right - outer.left) - inner.right + 2;
    const int extraHeight = (outer.bottom - outer.top) - inner.bottom + 2;
    RECT wanted = {outer.left, outer.top, outer.left + extraWidth + 100 * cell.cx,
                   outer.top + extraHeight + 30 * cell.cy};
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageA(window, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&wanted));
    EXPECT_NE(FindWindowA("SizeTipClass", "100x30"), nullptr);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(FindWindowA("SizeTipClass", "100x30"), nullptr);
}

TEST_F(SessionLifeTest, NewWindowsStepDownAndRightInFivePlaces)
{
    LoopbackPeer peer;
    const int port = peer.Listen();
    std::vector<Session> sessions;
    std::vector<RECT> places;
    for (int i = 0; i < 6; ++i) {
        const std::string title = "P" + std::to_string(i);
        sessions.push_back(Open(title.c_str(), port));
        ASSERT_TRUE(peer.Accept(kWaitMs));
        HWND window = hxtest::WaitForWindow(("127.0.0.1 - " + title).c_str(), kWaitMs);
        ASSERT_NE(window, nullptr);
        RECT r;
        GetWindowRect(window, &r);
        places.push_back(r);
        peer.Close();
        hxtest::PumpMessages(50);
    }
    // The counter is shared by the process: the sixth is where the first was, five places on.
    for (int i = 1; i < 5; ++i) {
        const int step = (places[i].left - places[i - 1].left);
        if (step < 0)
            continue;   // the counter wrapped here: this one is at the corner again
        EXPECT_GT(step, 0) << i;
        EXPECT_GT(places[i].top - places[i - 1].top, 0) << i;
    }
    EXPECT_EQ(places[5].left, places[0].left);
    EXPECT_EQ(places[5].top, places[0].top);
}

} // namespace
