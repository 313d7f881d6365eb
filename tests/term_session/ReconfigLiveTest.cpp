// A running session's reconfiguration, event log and about box against the real telnetd of
// tests/term_net/live.sh: the dialogs run on the session's own thread and are driven from the test's.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/session/SessionMessages.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_dialog/ConfigDriver.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using sessiontest::Caption;
using sessiontest::ClipboardText;
using sessiontest::Session;
using sessiontest::TelnetPort;

// Upper bound in milliseconds for every wait in this file: windows appearing, the shell's prompt,
// screen text and dialogs closing.
const DWORD kWaitMs = 30000;

// Replaces the clipboard with the text as CF_TEXT, including its terminating zero, so a later read
// can tell whether anything overwrote it; if the clipboard cannot be opened it does nothing.
void SetClipboardText(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return;
    // Emptying makes this process the clipboard's owner, which SetClipboardData needs.
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    // Once the data is set, the system owns the memory block, so it is not freed here.
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
}

// Characters as the window gets them from the keyboard, without taking the focus.
void SendChars(HWND window, const std::string& text)
{
    // The cast keeps bytes above 0x7F from being sign-extended into a large WPARAM.
    for (char c : text)
        PostMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 0);
}

// Carries the wanted title into the enumeration callback and the count back out through its
// LPARAM.
struct TitleCount {
    std::string title;
    int count;
};

// Counts only visible top-level windows whose caption equals the title exactly, and returns TRUE
// so the enumeration covers every window.
BOOL CALLBACK CountTitled(HWND hwnd, LPARAM lParam)
{
    auto* c = reinterpret_cast<TitleCount*>(lParam);
    if (IsWindowVisible(hwnd) && Caption(hwnd) == c->title)
        ++c->count;
    return TRUE;
}

// A result of 0 means a dialog has closed, and 1 means a second request made no duplicate.
int WindowsTitled(const std::string& title)
{
    TitleCount c = {title, 0};
    EnumWindows(CountTitled, reinterpret_cast<LPARAM>(&c));
    return c.count;
}

// Reads every list box item in index order, copying each into a zeroed 1024-byte buffer.
std::vector<std::string> ListLines(HWND list)
{
    std::vector<std::string> lines;
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[1024] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

class ReconfigLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    // Opens the session and waits for the shell's prompt.
    HWND Start(Session& s, const char* title)
    {
        // Connects to the live telnetd on the loopback address; an empty session makes the caller
        // see nullptr.
        s = sessiontest::Open(title, "127.0.0.1", TelnetPort(), sessiontest::Parent());
        if (!s)
            return nullptr;
        HWND window = hxtest::WaitForWindow((std::string("127.0.0.1 - ") + title).c_str(), kWaitMs);
        // Waiting for the prompt lets characters sent later reach the shell rather than the login;
        // the result is not checked here.
        if (window)
            sessiontest::ShowsPrompt(window, kWaitMs);
        return window;
    }

    HWND OpenReconfig(HWND window, const std::string& title)
    {
        // Posted rather than sent, so the test's thread does not block while the session's thread
        // shows the dialog.
        PostMessageA(window, WM_SYSCOMMAND, IDM_RECONF, 0);
        return WaitForReconfig(title);
    }

    // The dialog runs on the session's thread: its caption shows before its category tree is filled.
    static HWND WaitForReconfig(const std::string& title)
    {
        HWND dialog = hxtest::WaitForWindow((title + " Reconfiguration").c_str(), kWaitMs);
        // The cfgtest helpers act on this dialog from now on; it is set even when the wait failed.
        cfgtest::SetDialog(dialog);
        // Selecting "Session" succeeds only once the tree is filled, so a dialog whose tree never
        // fills within the wait counts as not found.
        if (dialog && !hxtest::WaitUntil([] { return cfgtest::SelectPanel("Session"); }, kWaitMs))
            return nullptr;
        return dialog;
    }
};

TEST_F(ReconfigLiveTest, ApplyResizesTheServersTerminalAndRetitlesCancelSendsNothing)
{
    // A port of zero or less means the live telnetd is not running.
    ASSERT_GT(TelnetPort(), 0);
    Session s;
    HWND window = Start(s, "R");
    ASSERT_NE(window, nullptr);

    // Cancel after changes: nothing reaches the session or the server.
    ASSERT_NE(OpenReconfig(window, "R"), nullptr);
    ASSERT_TRUE(cfgtest::SelectPanel("Window"));
    cfgtest::Type(cfgtest::FieldOf("Columns"), "120");
    cfgtest::ClickText("Cancel");
    // Cancel must close the dialog before the window is asked for its size.
    ASSERT_TRUE(hxtest::WaitUntil([] { return WindowsTitled("R Reconfiguration") == 0; }, kWaitMs));
    // "stty size" prints rows and columns, so "24 80" shows the server still has the original
    // size.
    SendChars(window, "stty size\r");
    std::string text = sessiontest::WaitForScreenText(window, {"24 80"}, kWaitMs);
    EXPECT_NE(text.find("24 80"), std::string::npos) << text;

    // Apply: the columns reach the server, the title the window. A second request while the
    // dialog is open only finds the first.
    ASSERT_NE(OpenReconfig(window, "R"), nullptr);
    // This second request reaches the window while the dialog from the line above is still open.
    PostMessageA(window, WM_SYSCOMMAND, IDM_RECONF, 0);
    // Gives the session's thread time to act on the second request before the dialogs are counted.
    hxtest::PumpMessages(300);
    EXPECT_EQ(WindowsTitled("R Reconfiguration"), 1);
    ASSERT_TRUE(cfgtest::SelectPanel("Window"));
    cfgtest::Type(cfgtest::FieldOf("Columns"), "100");
    ASSERT_TRUE(cfgtest::SelectPanel("Window/Behaviour"));
    cfgtest::Type(cfgtest::FieldOf("Window title:"), "Renamed");
    cfgtest::ClickText("Apply");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Caption(window) == "Renamed"; }, kWaitMs)) << Caption(window);
    SendChars(window, "stty size\r");
    text = sessiontest::WaitForScreenText(window, {"24 100"}, kWaitMs);
    EXPECT_NE(text.find("24 100"), std::string::npos) << text;
}

// The character set of received data chosen in the dialog decodes the very next bytes.
TEST_F(ReconfigLiveTest, ApplyingUtf8DecodesTheNextBytesAsUtf8)
{
    LoopbackPeer peer;
    Session s = sessiontest::OpenOnPeer(peer, "U", kWaitMs);
    ASSERT_TRUE(s);
    HWND window = s->GetWindow();
    // Bytes in the ANSI code page, the form in which the screen text is compared.
    const std::string hangeul949 = "\xc7\xd1\xb1\xdb";           // as the clipboard gives it back
    const std::string before = hangeul949 + "1";
    ASSERT_TRUE(peer.Send(before + "\r\n"));
    std::string text = sessiontest::WaitForScreenText(window, {before.c_str()}, kWaitMs);
    ASSERT_NE(text.find(before), std::string::npos) << text;

    ASSERT_NE(OpenReconfig(window, "U"), nullptr);
    ASSERT_TRUE(cfgtest::SelectPanel("Window/Translation"));
    HWND combo = cfgtest::FieldOf("Received data assumed to be in which character set:");
    // A start index of -1 searches the whole list from the top.
    const LRESULT row = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("UTF-8"));
    ASSERT_NE(row, CB_ERR);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL does not notify the parent, so the change notification is sent by hand for the
    // dialog to record the choice.
    SendMessageA(cfgtest::Dialog(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    cfgtest::ClickText("Apply");
    ASSERT_TRUE(hxtest::WaitUntil([] { return WindowsTitled("U Reconfiguration") == 0; }, kWaitMs));

    const std::string after = hangeul949 + "2";
    // The test expects these bytes, decoded as UTF-8, to read back as the same text as hangeul949
    // followed by "2".
    ASSERT_TRUE(peer.Send("\xed\x95\x9c\xea\xb8\x80" "2\r\n"));
    text = sessiontest::WaitForScreenText(window, {after.c_str()}, kWaitMs);
    EXPECT_NE(text.find(after), std::string::npos) << "UTF-8 bytes after Apply: " << text;
}

TEST_F(ReconfigLiveTest, EventLogListsTheConnectionAndCopiesTheSelectedLines)
{
    ASSERT_GT(TelnetPort(), 0);
    Session s;
    HWND window = Start(s, "E");
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_SYSCOMMAND, IDM_SHOWLOG, 0);
    HWND log = hxtest::WaitForWindow("E Event Log", kWaitMs);
    ASSERT_NE(log, nullptr);
    // Control IDs 1001 and 1002 are the log's list box and its Copy button.
    HWND list = GetDlgItem(log, 1001);
    std::vector<std::string> lines = ListLines(list);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Looking up host \"127.0.0.1\""), std::string::npos) << lines[0];
    for (const std::string& line : lines) {
        // Each line starts with a "yyyy-mm-dd hh:mm:ss" stamp, so it has a dash at index 4 and a
        // tab at index 19.
        ASSERT_GT(line.size(), 20u);
        EXPECT_EQ(line[4], '-');
        EXPECT_EQ(line[19], '\t') << line;   // "yyyy-mm-dd hh:mm:ss" then a tab
    }

    // With nothing selected Copy leaves the clipboard alone.
    SetClipboardText("untouched");
    SendMessageA(GetDlgItem(log, 1002), BM_CLICK, 0, 0);
    EXPECT_EQ(ClipboardText(), "untouched");

    // Sets the selection on items 0 and 1.
    SendMessageA(list, LB_SETSEL, TRUE, 0);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    SendMessageA(GetDlgItem(log, 1002), BM_CLICK, 0, 0);
    // Each selected line is copied followed by CRLF, and Copy then clears the selection.
    EXPECT_EQ(ClipboardText(), lines[0] + "\r\n" + lines[1] + "\r\n");
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 0);

    // New events reach the open window.
    size_t before = ListLines(list).size();
    // The Event Log stays open while the reconfiguration runs, so new lines must arrive in it
    // live.
    PostMessageA(window, WM_SYSCOMMAND, IDM_RECONF, 0);
    HWND dialog = WaitForReconfig("E");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(cfgtest::SelectPanel("Window"));
    cfgtest::Type(cfgtest::FieldOf("Columns"), "90");
    cfgtest::ClickText("Apply");
    EXPECT_TRUE(hxtest::WaitUntil([&] {
        std::vector<std::string> now = ListLines(list);
        // The window-size change shows as a NAWS subnegotiation of 90 columns by 24 rows in the
        // newest line.
        return now.size() > before && now.back().find("SB NAWS 90,24") != std::string::npos;
    }, kWaitMs));
    SendMessageA(log, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(hxtest::WaitUntil([] { return WindowsTitled("E Event Log") == 0; }, kWaitMs));
}

TEST_F(ReconfigLiveTest, TwoSessionsDialogsCarryTheirOwnTitles)
{
    ASSERT_GT(TelnetPort(), 0);
    Session a, b;
    HWND wa = Start(a, "alpha");
    HWND wb = Start(b, "beta");
    ASSERT_TRUE(wa && wb);
    PostMessageA(wa, WM_SYSCOMMAND, IDM_SHOWLOG, 0);
    PostMessageA(wb, WM_SYSCOMMAND, IDM_SHOWLOG, 0);
    EXPECT_NE(hxtest::WaitForWindow("alpha Event Log", kWaitMs), nullptr);
    EXPECT_NE(hxtest::WaitForWindow("beta Event Log", kWaitMs), nullptr);
    PostMessageA(wa, WM_SYSCOMMAND, IDM_RECONF, 0);
    HWND dialog = WaitForReconfig("alpha");
    EXPECT_NE(dialog, nullptr);
    // Opening alpha's dialog must not open one for beta.
    EXPECT_EQ(WindowsTitled("beta Reconfiguration"), 0);
    PostMessageA(wb, WM_SYSCOMMAND, IDM_ABOUT, 0);
    HWND about = hxtest::WaitForWindow("About beta", kWaitMs);
    EXPECT_NE(about, nullptr);
    if (about)
        SendMessageA(about, WM_COMMAND, IDOK, 0);
    // Closing the open dialogs leaves no modal window behind when the sessions end.
    if (dialog)
        SendMessageA(dialog, WM_CLOSE, 0, 0);
}

} // namespace
