// The mouse on a shown session window with real mouse input: selections by word, line and
// character land on the clipboard as text and rich text, the host's mouse reports reach the peer,
// and the paste button types the clipboard; the size tip while the border is dragged.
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

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using sessiontest::Session;

const DWORD kWaitMs = 20000;

std::string ClipboardBytes(UINT format)
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text.assign(p, GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::wstring ClipboardWide()
{
    const std::string bytes = ClipboardBytes(CF_UNICODETEXT);
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

std::string ClipboardRichText()
{
    const std::string bytes = ClipboardBytes(RegisterClipboardFormatA("Rich Text Format"));
    return bytes.substr(0, bytes.find('\0'));
}

void PutOnClipboard(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

class SessionMouseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
        ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) {
            cfg.WindowBorder = 0;
            cfg.PasteRTF = 1;
            cfg.MouseIsXterm = 0;
            cfg.LocalEcho = TRISTATE_FORCE_OFF;
            cfg.LocalEdit = TRISTATE_FORCE_OFF;
        }), "");
    }

    void SetUp() override
    {
        m_session = sessiontest::OpenOnPeer(m_peer, "M", kWaitMs);
        ASSERT_TRUE(m_session) << "no connection or no window";
        m_window = m_session->GetWindow();
        ASSERT_TRUE(sessiontest::Foreground(m_window, kWaitMs));
    }

    // Output from the host, waited for until Copy All finds the marker on the screen.
    void Show(const std::string& bytes, const wchar_t* marker)
    {
        ASSERT_TRUE(m_peer.Send(bytes));
        ASSERT_TRUE(hxtest::WaitUntil([&] {
            sessiontest::CopyAll(m_window);
            return ClipboardWide().find(marker) != std::wstring::npos;
        }, kWaitMs)) << "never shown: " << bytes;
    }

    // The screen point in the middle of a cell.
    POINT CellPoint(int column, int row)
    {
        const CSize cell = m_session->GetCellSize();
        POINT p = {column * cell.cx + cell.cx / 2, row * cell.cy + cell.cy / 2};
        ClientToScreen(m_window, &p);
        return p;
    }

    static void Mouse(DWORD flags, POINT at)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
        input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
        // The next event only once the pointer is there, or a press may land where it moved on to.
        hxtest::WaitUntil([&] {
            POINT now;
            GetCursorPos(&now);
            return std::abs(now.x - at.x) <= 1 && std::abs(now.y - at.y) <= 1;
        }, 5000);
        hxtest::PumpMessages(50);
    }

    void Clicks(int count, int column, int row, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP)
    {
        const POINT p = CellPoint(column, row);
        Mouse(0, p);
        for (int i = 0; i < count; ++i) {
            Mouse(down, p);
            Mouse(up, p);
        }
    }

    void Drag(int fromColumn, int fromRow, int toColumn, int toRow)
    {
        Mouse(0, CellPoint(fromColumn, fromRow));
        Mouse(MOUSEEVENTF_LEFTDOWN, CellPoint(fromColumn, fromRow));
        Mouse(0, CellPoint(toColumn, toRow));
        Mouse(MOUSEEVENTF_LEFTUP, CellPoint(toColumn, toRow));
    }

    // Separate gestures: past the double-click time, a click counts as a first click again.
    static void NextGesture() { hxtest::PumpMessages(GetDoubleClickTime() + 200); }

    ::testing::AssertionResult ClipboardBecomes(const std::wstring& text)
    {
        if (hxtest::WaitUntil([&] { return ClipboardWide() == text; }, kWaitMs))
            return ::testing::AssertionSuccess();
        std::string got;
        for (wchar_t c : ClipboardWide())
            got += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "<" + std::to_string(c) + ">";
        return ::testing::AssertionFailure() << "the clipboard holds " << got;
    }

    LoopbackPeer m_peer;
    Session m_session;
    HWND m_window = nullptr;
};

TEST_F(SessionMouseTest, SelectionsByWordLineAndCharacterAreCopiedAsTextAndRichText)
{
    Show("\033[2J\033[Hsay hello world {x}\r\n\xb0\xa1 second line\r\n", L"second");
    NextGesture();
    Clicks(2, 6, 0);
    EXPECT_TRUE(ClipboardBecomes(L"hello")) << "double click takes the word";
    EXPECT_NE(ClipboardRichText().find("\\f0hello}"), std::string::npos) << ClipboardRichText();
    NextGesture();
    Clicks(3, 6, 0);
    EXPECT_TRUE(ClipboardBecomes(L"say hello world {x}\r\n")) << "triple click takes the line";
    EXPECT_NE(ClipboardRichText().find("say hello world \\{x\\}\\par\r\n}"), std::string::npos) << ClipboardRichText();
    NextGesture();
    // The Hangul syllable over two cells is one character; the drag ends inside "second".
    Drag(10, 0, 5, 1);
    EXPECT_TRUE(ClipboardBecomes(L"world {x}\r\n\uAC00 sec"));
    EXPECT_NE(ClipboardRichText().find("world \\{x\\}\\par\r\n{\\uc2\\u44032\\'b0\\'a1} sec}"), std::string::npos)
        << ClipboardRichText();
}

TEST_F(SessionMouseTest, ReportsGoToTheHostWhileItAsksForThem)
{
    Show("\033[?1000hclicks\r\n", L"clicks");
    NextGesture();
    m_peer.ReadFor(100);
    Clicks(1, 0, 0);
    EXPECT_EQ(sessiontest::ReadPastNegotiation(m_peer, 12), "\033[M !!\033[M#!!");
    Show("\033[?1002hdrags\r\n", L"drags");
    Drag(2, 1, 4, 2);
    const std::string got = sessiontest::ReadPastNegotiation(m_peer, 18);
    EXPECT_EQ(got.substr(0, 6), "\033[M #\"");
    EXPECT_NE(got.find("\033[M@%#"), std::string::npos) << "a drag with the left button";
    EXPECT_EQ(got.substr(got.size() - 6), "\033[M#%#");
}

TEST_F(SessionMouseTest, TheRightButtonPastesTheClipboard)
{
    Show("ready\r\n", L"ready");
    PutOnClipboard(L"echo one\r\necho two");
    m_peer.ReadFor(100);
    Clicks(1, 3, 3, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    // A carriage return goes out as telnet has it, with a zero byte after it.
    EXPECT_EQ(sessiontest::ReadPastNegotiation(m_peer, 18), std::string("echo one\r\0echo two", 18));
}

// Xvfb runs no window manager, and Wine drags a border itself only for windows it does not leave
// to one; it reads that choice when a process starts, so the drag runs in a child of this test.
class SessionSizeTipChild : public SessionMouseTest {
protected:
    void SetUp() override
    {
        if (hxtest::Env("HX_SIZE_TIP_CHILD").empty())
            GTEST_SKIP() << "run in the child of SessionSizeTip.TipShowsTheCellsWhileTheBorderIsDragged";
        SessionMouseTest::SetUp();
    }
};

TEST(SessionSizeTip, TipShowsTheCellsWhileTheBorderIsDragged)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    SetEnvironmentVariableA("HX_SIZE_TIP_CHILD", "1");
    hxtest::Process child;
    const bool started = child.Start(std::string("\"") + self + "\" --gtest_filter=SessionSizeTipChild.*");
    // Only the child drags: this process's windows are left to a window manager.
    SetEnvironmentVariableA("HX_SIZE_TIP_CHILD", nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(child.Wait(120000));
    EXPECT_EQ(child.ExitCode(), 0u) << "the drag in the child failed (its output above)";
}

TEST_F(SessionSizeTipChild, DragTheBorder)
{
    const CSize cell = m_session->GetCellSize();
    RECT frame, client;
    GetWindowRect(m_window, &frame);
    GetClientRect(m_window, &client);
    const int extraWidth = (frame.right - frame.left) - client.right;
    const int extraHeight = (frame.bottom - frame.top) - client.bottom;
    // Aim at the middle of the last cell, so that rounding cannot cost a cell.
    const POINT corner = {frame.right - 2, frame.bottom - 2};
    const POINT target = {frame.left + extraWidth + 100 * cell.cx + cell.cx / 2 - 2,
                          frame.top + extraHeight + 30 * cell.cy + cell.cy / 2 - 2};
    NextGesture();
    Mouse(0, corner);
    Mouse(MOUSEEVENTF_LEFTDOWN, corner);
    std::string shown;
    for (int step = 1; step <= 4; ++step) {
        const POINT p = {corner.x + (target.x - corner.x) * step / 4, corner.y + (target.y - corner.y) * step / 4};
        Mouse(0, p);
    }
    EXPECT_TRUE(hxtest::WaitUntil([&] {
        char text[32] = "";
        if (HWND tip = FindWindowA("SizeTipClass", nullptr))
            GetWindowTextA(tip, text, sizeof text);
        shown = text;
        return shown == "100x30";
    }, kWaitMs)) << "the tip shows \"" << shown << "\"";
    if (HWND tip = FindWindowA("SizeTipClass", nullptr)) {
        RECT r;
        GetWindowRect(tip, &r);
        GetWindowRect(m_window, &frame);
        EXPECT_LE(std::abs(r.left - std::max(frame.left, 16L)), 1) << "beside the window's left edge";
        EXPECT_LE(r.bottom, frame.top + 40) << "near its top";
        EXPECT_TRUE(IsWindowVisible(tip));
    }
    Mouse(MOUSEEVENTF_LEFTUP, target);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return FindWindowA("SizeTipClass", nullptr) == nullptr; }, kWaitMs))
        << "the tip goes when the border is released";
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right / cell.cx, 100);
    EXPECT_EQ(client.bottom / cell.cy, 30);
}

} // namespace
