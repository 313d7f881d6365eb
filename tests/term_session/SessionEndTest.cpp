// Sessions ending while other programs keep connecting to the display. A session's window lives in
// the X connection of the session's thread, which closes with the thread; the X server then gives
// that connection's numbers to the next client that connects (x_clients.py takes each freed slot at
// once and makes input-only windows there). Whatever this process still had to send about the
// session's window must have gone out before: sent afterwards, it meets the other client's window,
// the server answers with an error, and Wine ends the whole program on it.
#include <winsock2.h>
#include <windows.h>

#include "framework/CClientDC.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sessiontest::Session;

const DWORD kWaitMs = 20000;
const int kRounds = 8;

class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle()
    {
        if (m_h)
            CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// How many times the other clients have looked for freed slots (and taken them) so far.
long long Looks(const std::string& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Sends what this process has queued for the display: reading a pixel of the screen waits for the
// X server's answer on the connection that carries the process's drawing.
void SendQueuedDrawing()
{
    CClientDC screen(nullptr);
    ASSERT_NE(screen.GetSafeHdc(), nullptr);
    GetPixel(screen, 0, 0);
}

// Each round ends one shown session, in turn asked to quit and closed by its host, and waits until
// the other clients hold the freed slot before this process talks to the display again.
TEST(SessionEndTest, SessionsEndWhileOtherClientsTakeTheirDisplaySlots)
{
    const std::string looksFile = hxtest::UnixToWindowsPath(hxtest::Env("HX_X_CLIENT_LOOKS"));
    ASSERT_GE(Looks(looksFile), 0) << "run by x-clients.sh, which starts the other clients";
    sessiontest::PrepareSessions();
    sessiontest::KeptDefaults kept;
    ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) { cfg.CloseOnExit = COE_NORMAL; }), "");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        LoopbackPeer peer;
        Session s = sessiontest::OpenOnPeer(peer, "E", kWaitMs);
        ASSERT_TRUE(s);
        HWND window = s->GetWindow();
        const std::string line = "round " + std::to_string(round);
        ASSERT_TRUE(peer.Send(line + "\r\n"));
        EXPECT_NE(sessiontest::WaitForScreenText(window, {line.c_str()}, kWaitMs).find(line), std::string::npos);
        Handle thread(OpenThread(SYNCHRONIZE, FALSE, GetWindowThreadProcessId(window, nullptr)));
        ASSERT_NE(thread.Get(), nullptr);
        // The host's end is a half close: bytes of the session still unread must not turn it into
        // a reset, which leaves the window open with its error.
        if (round % 2)
            shutdown(peer.conn, SD_SEND);
        else
            s->PostQuit();
        ASSERT_TRUE(hxtest::WaitUntil([&] { return WaitForSingleObject(thread.Get(), 0) == WAIT_OBJECT_0; }, kWaitMs));
        EXPECT_FALSE(IsWindow(window));
        s.reset();
        const long long looks = Looks(looksFile);
        ASSERT_TRUE(hxtest::WaitUntil([&] { return Looks(looksFile) >= looks + 2; }, kWaitMs));
        SendQueuedDrawing();
    }
}

} // namespace
