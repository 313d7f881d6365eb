// A session whose device address is a name that does not resolve ends alone with its box, while a
// session beside it goes on. Run by in-netns.sh in a network namespace of its own, so that the
// lookup never leaves the machine; the other session's peer is on its loopback.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/ShellDriver.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sessiontest::BoxText;
using sessiontest::Caption;
using sessiontest::Open;
using sessiontest::Parent;
using sessiontest::Session;

const DWORD kWaitMs = 20000;
const char kUnknownHost[] = "no-such-host.invalid";

// A line typed into the session's window reaches its peer.
bool TypedLineArrives(IHMConsoleSession* s, LoopbackPeer& peer, const std::string& line)
{
    for (char c : line + "\r")
        PostMessageA(s->GetWindow(), WM_CHAR, static_cast<unsigned char>(c), 1);
    return peer.ReadUntil(line, kWaitMs).find(line) != std::string::npos;
}

class SessionLookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
        // Lines go out as typed, whatever the peer negotiates.
        ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) {
            cfg.LocalEcho = TRISTATE_FORCE_OFF;
            cfg.LocalEdit = TRISTATE_FORCE_OFF;
        }), "");
    }
};

TEST_F(SessionLookupTest, AnUnresolvableNameEndsOnlyItsOwnSession)
{
    LoopbackPeer peer;
    const int port = peer.Listen();
    Session good = Open("G", "127.0.0.1", port, Parent());
    ASSERT_TRUE(peer.Accept(kWaitMs));
    HWND goodWindow = hxtest::WaitForWindow("127.0.0.1 - G", kWaitMs);
    ASSERT_NE(goodWindow, nullptr);

    Session bad = Open("U", kUnknownHost, 23, Parent());
    HWND box = hxtest::WaitForWindow("U Error", kWaitMs, "#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), std::string("Unable to open connection to\n") + kUnknownHost + "\nHost not found");
    // The other session works on while the box is open.
    EXPECT_TRUE(TypedLineArrives(good.get(), peer, "while-open"));

    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !bad->IsRunning(); }, kWaitMs));
    EXPECT_EQ(bad->GetWindow(), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "U"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "U (inactive)"), nullptr);

    EXPECT_TRUE(good->IsRunning());
    EXPECT_EQ(Caption(goodWindow), "127.0.0.1 - G");
    EXPECT_TRUE(TypedLineArrives(good.get(), peer, "after-close"));
}

// Close All or log-out while the box is open: the quit ends the box and the thread, which takes
// its window with it.
TEST_F(SessionLookupTest, QuitWhileItsBoxIsOpenEndsTheSession)
{
    Session s = Open("Q", kUnknownHost, 23, Parent());
    HWND box = hxtest::WaitForWindow("Q Error", kWaitMs, "#32770");
    ASSERT_NE(box, nullptr);
    HWND window = GetWindow(box, GW_OWNER);
    s->PostQuit();
    s->Stop();
    EXPECT_FALSE(s->IsRunning());
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(window != nullptr && IsWindow(window));
    EXPECT_FALSE(shelltest::LogHas(hxtest::ProgramFolder(), "did not end in time"));
}

} // namespace
