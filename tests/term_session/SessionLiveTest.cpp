// Real sessions against a real telnetd on loopback (started by tests/term_net/live.sh): the window
// opens with its caption, typed keys reach the shell, the output comes back through Copy All and
// the clipboard and is drawn; failures end their own session only.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using sessiontest::BoxText;
using sessiontest::Caption;
using sessiontest::ClipboardText;
using sessiontest::Foreground;
using sessiontest::Open;
using sessiontest::Parent;
using sessiontest::Session;
using sessiontest::TelnetPort;
using sessiontest::WaitForScreenText;

const DWORD kWaitMs = 30000;

// Sends one key event through SendInput, so it reaches whichever window holds the keyboard focus,
// not a chosen one. On a press, Shift goes down in the same batch just before the key. On a
// release, Shift comes up just after the key. A press followed by a release with shift set
// therefore keeps Shift held around the key.
void Key(WORD vk, bool down, bool shift = false)
{
    INPUT input[2] = {};
    int n = 0;
    if (shift && down) {
        input[n].type = INPUT_KEYBOARD;
        input[n].ki.wVk = VK_SHIFT;
        // The scan code comes from MapVirtualKeyA with map type 0 (virtual key to scan code), so a
        // window that reads scan codes sees the one matching the virtual key.
        input[n].ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_SHIFT, 0));
        ++n;
    }
    input[n].type = INPUT_KEYBOARD;
    input[n].ki.wVk = vk;
    input[n].ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input[n].ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ++n;
    SendInput(static_cast<UINT>(n), input, sizeof input[0]);
    if (shift && !down) {
        INPUT release = {};
        release.type = INPUT_KEYBOARD;
        release.ki.wVk = VK_SHIFT;
        release.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VK_SHIFT, 0));
        release.ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &release, sizeof release);
    }
}

// Types plain text of lower-case letters, digits, blanks, '-', '>' and Return with real key input.
void Type(const std::string& text)
{
    for (char c : text) {
        WORD vk = 0;
        bool shift = false;
        // Letter keys have virtual-key codes equal to their upper-case ASCII codes, so 'e' (0x65)
        // becomes 0x45. Sent without Shift, it is typed as a lower-case e. Digits need no change
        // for the same reason.
        if (c >= 'a' && c <= 'z')
            vk = static_cast<WORD>(c - 'a' + 'A');
        else if (c >= '0' && c <= '9')
            vk = static_cast<WORD>(c);
        else if (c == ' ')
            vk = VK_SPACE;
        else if (c == '-')
            vk = VK_OEM_MINUS;
        else if (c == '>') {
            // '>' is sent as Shift plus the period key, which types '>' only on a keyboard layout
            // that puts it there, such as US English.
            vk = VK_OEM_PERIOD;
            shift = true;
        } else if (c == '\r')
            vk = VK_RETURN;
        Key(vk, true, shift);
        Key(vk, false, shift);
        hxtest::PumpMessages(10);
    }
}

// Moves the real cursor to a point in the window's client area. The point is turned into screen
// coordinates and then into the 0..65535 range that MOUSEEVENTF_ABSOLUTE uses over the primary
// screen. For example, x = 959 on a 1920-pixel-wide screen gives MulDiv(959, 65535, 1919) = 32750.
void MouseTo(HWND window, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Dividing by the screen size minus one makes the last pixel map to 65535.
    input.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    hxtest::PumpMessages(100);
}

// Presses or releases the left button wherever MouseTo last put the cursor.
void MouseButton(bool down)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    hxtest::PumpMessages(100);
}

// Pixels of the window's client band [top, bottom) that differ from the colour at the client corner.
int PixelsOffBackground(HWND window, int top, int bottom)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // The reference colour is taken two pixels in from the bottom-right client corner. Whatever
    // colour the terminal paints there counts as empty.
    const COLORREF background = GetPixel(dc, client.right - 2, client.bottom - 2);
    int count = 0;
    for (int y = top; y < bottom && y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (GetPixel(dc, x, y) != background)
                ++count;
    ReleaseDC(window, dc);
    return count;
}

class SessionLiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }
};

TEST_F(SessionLiveTest, TypedCommandRunsAndItsOutputIsCopiedAndDrawn)
{
    // Without a port from the live telnetd the test fails here instead of waiting for a window.
    ASSERT_GT(TelnetPort(), 0);
    Session s = Open("T", "127.0.0.1", TelnetPort(), Parent());
    ASSERT_TRUE(s);
    HWND window = hxtest::WaitForWindow("127.0.0.1 - T", kWaitMs);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(s->GetWindow(), window);
    std::string prompt;
    sessiontest::ShowsPrompt(window, kWaitMs, &prompt);
    ASSERT_NE(prompt.find_first_of("$#"), std::string::npos) << prompt;
    // SendInput delivers to the focused window, so the session must be in the foreground before
    // Type.
    ASSERT_TRUE(Foreground(window, kWaitMs));
    // 39999 appears nowhere in the typed command, so finding it on screen shows the shell ran the
    // command rather than only echoing it.
    Type("expr 40000 - 1\r");
    std::string text = WaitForScreenText(window, {"39999"}, kWaitMs);
    ASSERT_NE(text.find("39999"), std::string::npos) << text;

    // The answer's row is drawn: its pixels are not all background.
    std::vector<std::string> lines;
    size_t start = 0;
    // The '<=' keeps the empty line after a trailing CRLF, so list indexes stay equal to screen
    // rows. For example, "a\r\n" splits into "a" and "".
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Only a line that begins with the answer counts; if several do, the last one wins.
    int row = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("39999") == 0)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0) << text;
    const CSize cell = s->GetCellSize();
    // Cells start one pixel in, so the band for row 3 with 16-pixel cells is [49, 64). Five drawn
    // digits leave far more than 10 pixels off the background.
    EXPECT_GT(PixelsOffBackground(window, row * cell.cy + 1, (row + 1) * cell.cy), 10);

    // A drag with the real mouse over the answer selects it and copies it on release.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    // The drag runs from the centre of column 0 to the centre of column 4 of the answer's row.
    // With 8x16 cells on row 3 that is (5, 57) to (37, 57), covering the five characters of 39999.
    MouseTo(window, 1 + cell.cx / 2, 1 + row * cell.cy + cell.cy / 2);
    MouseButton(true);
    MouseTo(window, 1 + 4 * cell.cx + cell.cx / 2, 1 + row * cell.cy + cell.cy / 2);
    MouseButton(false);
    EXPECT_TRUE(hxtest::WaitUntil([] { return ClipboardText() == "39999"; }, kWaitMs)) << ClipboardText();

    s->PostQuit();
    s->Stop();
    // After PostQuit and Stop the session reports that it no longer runs.
    EXPECT_FALSE(s->IsRunning());
}

TEST_F(SessionLiveTest, ARefusedPortEndsOnlyItsSessionInactive)
{
    // A port nobody listens on: take a free one and close it again.
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the system choose a free loopback port. Closing it leaves a port
    // where the connect is refused, as long as nothing else takes the port in between.
    bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int length = sizeof addr;
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length);
    const int port = ntohs(addr.sin_port);
    closesocket(probe);

    Session s = Open("R", "127.0.0.1", port, Parent());
    HWND box = hxtest::WaitForWindow("R Fatal Error", kWaitMs);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(BoxText(box).find("Network error: Connection refused"), std::string::npos) << BoxText(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    HWND window = s->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Caption(window) == "R (inactive)"; }, kWaitMs)) << Caption(window);
    // After OK the window stays, captioned inactive, and the session still runs.
    EXPECT_TRUE(s->IsRunning());
}

TEST_F(SessionLiveTest, PortZeroAndPortsBeyondSixteenBitsOpenNoWindow)
{
    // 65536 + 23 would become 23 if cut to 16 bits, so a rejection here shows the value is
    // range-checked rather than wrapped onto the telnet port.
    for (int port : {0, 65536 + 23}) {
        Session s = Open("Z", "127.0.0.1", port, Parent());
        HWND box = hxtest::WaitForWindow("Z Internal Error", kWaitMs);
        ASSERT_NE(box, nullptr) << port;
        EXPECT_EQ(BoxText(box), "Invalid Port Number");
        // An invalid port is rejected before any window exists. After OK, the session's thread
        // ends by itself.
        EXPECT_EQ(s->GetWindow(), nullptr);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(hxtest::WaitUntil([&] { return !s->IsRunning(); }, kWaitMs)) << port;
    }
}

TEST_F(SessionLiveTest, QuitWhileTheInvalidPortBoxIsOpenEndsTheThread)
{
    Session s = Open("Q", "127.0.0.1", 0, Parent());
    ASSERT_NE(hxtest::WaitForWindow("Q Internal Error", kWaitMs), nullptr);
    s->PostQuit();
    s->Stop();
    EXPECT_FALSE(s->IsRunning());
    // The 100 ms search finds no box, so the box ended with the session's thread.
    EXPECT_EQ(hxtest::WaitForWindow("Q Internal Error", 100), nullptr);
}

} // namespace
