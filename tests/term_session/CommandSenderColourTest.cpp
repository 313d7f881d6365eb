// The Command Sender of the real console view over two shown sessions of different configured text
// colours: while it is open every session's text is red, and once it closes each session shows its
// own colour again, as the windows' own pictures show them.
#include "framework/Framework.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMRecords.h"
#include "manager/shell/MainFrame.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sessiontest::ClientPicture;
using sessiontest::CountOf;

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;
const DWORD kWaitMs = 30000;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kCyan = RGB(0, 255, 255);
const COLORREF kYellow = RGB(255, 255, 0);

// How many pixels of the colour the first row of text shows (a few cells, the border is one pixel).
int TextPixels(HWND window, CSize cell, COLORREF colour)
{
    const ClientPicture picture(window);
    int n = 0;
    for (int column = 0; column < 4; ++column)
        n += CountOf(picture.Cell(cell, POINT{1, 1}, column, 0), colour);
    return n;
}

struct Shown {
    HWND window;
    CSize cell;
};

// What the sessions show while the Command Sender is open, seen from a thread of its own: the test's
// thread is inside the dialog's modal loop meanwhile. Closes the dialog when done.
struct SenderWatch {
    std::vector<Shown> sessions;
    DWORD uiThread = 0;
    bool allRed = false;
    bool dialogFound = false;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    char name[32] = {};
    char caption[64] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(name) == "#32770" && std::string(caption) == "Command Sender" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI WatchSender(void* param)
{
    SenderWatch* watch = static_cast<SenderWatch*>(param);
    HWND dialog = nullptr;
    watch->dialogFound = hxtest::WaitUntil([&] {
        EnumThreadWindows(watch->uiThread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
        return dialog != nullptr;
    }, kWaitMs);
    watch->allRed = hxtest::WaitUntil([&] {
        for (const Shown& s : watch->sessions)
            if (TextPixels(s.window, s.cell, kRed) == 0 || TextPixels(s.window, s.cell, kCyan) != 0 ||
                TextPixels(s.window, s.cell, kYellow) != 0)
                return false;
        return true;
    }, kWaitMs);
    if (dialog)
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

class CommandSenderColourTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        sessiontest::PrepareSessions();
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->ShowWindow(SW_SHOW);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        g_frame->LoginOK();
        m_saved = CHMDataManager::GetInstance()->GetTerminalFontColor();
    }

    void TearDown() override
    {
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
        CHMDataManager::GetInstance()->SetTerminalFontColor(m_saved);
    }

    CHMConsoleView* Console() { return dynamic_cast<CHMConsoleView*>(g_frame->GetView(5)); }

    // Connects a session with the text colour its settings give and fills its first row with text.
    Shown Connect(LoopbackPeer& peer, const char* title, COLORREF colour)
    {
        CHMDataManager::GetInstance()->SetTerminalFontColor(colour);
        ConnectRequest request;
        request.Set("127.0.0.1", title, peer.Listen());
        Console()->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
        Shown shown = {nullptr, CSize(0, 0)};
        EXPECT_TRUE(peer.Accept(kWaitMs));
        shown.window = hxtest::WaitForWindow(("127.0.0.1 - " + std::string(title)).c_str(), kWaitMs);
        EXPECT_NE(shown.window, nullptr);
        for (int i = 0; i < Console()->GetSessionCount(); ++i)
            if (Console()->GetSession(i)->GetWindow() == shown.window)
                shown.cell = Console()->GetSession(i)->GetCellSize();
        peer.ReadFor(200);
        peer.Send("\033[H\033[2JMMMMMMMM");
        return shown;
    }

    COLORREF m_saved = 0;
};

TEST_F(CommandSenderColourTest, TextIsRedWhileTheSenderIsOpenThenEachSessionsOwnColour)
{
    LoopbackPeer first, second;
    const Shown cyan = Connect(first, "Cyan", kCyan);
    const Shown yellow = Connect(second, "Yellow", kYellow);
    ASSERT_TRUE(cyan.window && yellow.window);
    ASSERT_TRUE(hxtest::WaitUntil([&] {
        return TextPixels(cyan.window, cyan.cell, kCyan) > 0 && TextPixels(yellow.window, yellow.cell, kYellow) > 0;
    }, kWaitMs));

    SenderWatch watch;
    watch.sessions = {cyan, yellow};
    watch.uiThread = GetCurrentThreadId();
    HANDLE watcher = CreateThread(nullptr, 0, WatchSender, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    // Returns when the watcher has closed the dialog.
    Console()->SendMessage(WM_HM_CONSOLE_COMMAND_SENDER, 0, 0);
    while (MsgWaitForMultipleObjects(1, &watcher, FALSE, kWaitMs, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        hxtest::PumpMessages(10);
    CloseHandle(watcher);
    EXPECT_TRUE(watch.dialogFound);
    EXPECT_TRUE(watch.allRed);

    // Each its own colour again: not red, not white, not the other session's.
    EXPECT_TRUE(hxtest::WaitUntil([&] {
        return TextPixels(cyan.window, cyan.cell, kCyan) > 0 && TextPixels(yellow.window, yellow.cell, kYellow) > 0;
    }, kWaitMs));
    for (const Shown& s : {cyan, yellow}) {
        EXPECT_EQ(TextPixels(s.window, s.cell, kRed), 0);
        EXPECT_EQ(TextPixels(s.window, s.cell, RGB(255, 255, 255)), 0);
    }
    EXPECT_EQ(TextPixels(cyan.window, cyan.cell, kYellow), 0);
    EXPECT_EQ(TextPixels(yellow.window, yellow.cell, kCyan), 0);
}

} // namespace
