// Pixel probes of what a session window draws for output from a loopback peer: underline, bold in
// the bright colour, bold reverse video, a code page 949 syllable over two cells, double-height
// lines with poor man's line drawing, the hollow block cursor of a window without the focus, the
// dotted underline cursor and solid line drawing.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sessiontest::Session;

const DWORD kWaitMs = 20000;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kCursor = RGB(0, 255, 0);

HWND Other()
{
    static HWND other = nullptr;
    if (other)
        return other;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HxDrawOther";
    RegisterClassA(&wc);
    other = CreateWindowA("HxDrawOther", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 600, 200, 100, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
    return other;
}

// The colours of one cell (the window border is one pixel).
std::vector<COLORREF> Cell(HWND window, CSize cell, int column, int row)
{
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            pixels.push_back(GetPixel(dc, 1 + column * cell.cx + x, 1 + row * cell.cy + y));
    ReleaseDC(window, dc);
    return pixels;
}

// The colours of one cell of a line whose cells are wide times the normal width (2 on a double-width line).
std::vector<COLORREF> Cells(HWND window, CSize cell, int column, int row, int wide)
{
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(window);
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx * wide; ++x)
            pixels.push_back(GetPixel(dc, 1 + column * cell.cx * wide + x, 1 + row * cell.cy + y));
    ReleaseDC(window, dc);
    return pixels;
}

using sessiontest::CountNot;
using sessiontest::CountOf;

class SessionDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    void SetUp() override { SaveCursorType(0); }

    void TearDown() override
    {
        m_session.reset();
        ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) { cfg.FontVTMode = 4; }), "");
    }

    static void SaveCursorType(int type)
    {
        ASSERT_EQ(sessiontest::ChangeDefaults([=](SessionConfig& cfg) { cfg.CurType = type; }), "");
    }

    void Open(const char* title)
    {
        m_session = sessiontest::OpenOnPeer(m_peer, title, kWaitMs);
        ASSERT_TRUE(m_session) << "no connection or no window";
        m_window = hxtest::WaitForWindow(("127.0.0.1 - " + std::string(title)).c_str(), kWaitMs);
        ASSERT_NE(m_window, nullptr);
        m_cell = m_session->GetCellSize();
    }

    bool Until(const std::function<bool()>& condition) { return hxtest::WaitUntil(condition, kWaitMs); }

    LoopbackPeer m_peer;
    Session m_session;
    HWND m_window = nullptr;
    CSize m_cell;
};

TEST_F(SessionDrawTest, UnderlineBoldAndAWideSyllable)
{
    Open("D");
    // An underlined blank, a plain blank, red M, bold red M, then the syllable U+AC00 and X.
    m_peer.Send("\033[H\033[2J\033[4m \033[0m \033[31mM\033[1;31mM\033[0m\xb0\xa1X\r\n");
    EXPECT_TRUE(Until([&] { return CountNot(Cell(m_window, m_cell, 6, 0), kBlack) > 0; }));
    EXPECT_GE(CountNot(Cell(m_window, m_cell, 0, 0), kBlack), m_cell.cx / 2);
    EXPECT_EQ(CountNot(Cell(m_window, m_cell, 1, 0), kBlack), 0);
    EXPECT_GT(CountOf(Cell(m_window, m_cell, 2, 0), RGB(187, 0, 0)), 0);
    EXPECT_GT(CountOf(Cell(m_window, m_cell, 3, 0), RGB(255, 85, 85)), 0);
    EXPECT_EQ(CountOf(Cell(m_window, m_cell, 3, 0), RGB(187, 0, 0)), 0);
    // The syllable's glyph covers both of its cells.
    EXPECT_GT(CountNot(Cell(m_window, m_cell, 4, 0), kBlack), 0);
    EXPECT_GT(CountNot(Cell(m_window, m_cell, 5, 0), kBlack), 0);
    EXPECT_GT(CountNot(Cell(m_window, m_cell, 6, 0), kBlack), 0);
}

TEST_F(SessionDrawTest, BlockCursorIsFilledWithTheFocusAndHollowWithout)
{
    Open("B");
    m_peer.Send("\033[H\033[2J");
    SetForegroundWindow(m_window);
    EXPECT_TRUE(Until([&] { return CountOf(Cell(m_window, m_cell, 0, 0), kCursor) == m_cell.cx * m_cell.cy; }));
    SetForegroundWindow(Other());
    EXPECT_TRUE(Until([&] {
        const std::vector<COLORREF> c = Cell(m_window, m_cell, 0, 0);
        return c[0] == kCursor && c[(m_cell.cy / 2) * m_cell.cx + m_cell.cx / 2] == kBlack;
    }));
}

TEST_F(SessionDrawTest, UnderlineCursorWithoutTheFocusIsDotted)
{
    SaveCursorType(1);
    Open("U");
    m_peer.Send("\033[H\033[2J");
    SetForegroundWindow(Other());
    // One row of the cell holds the stroke: every second pixel lit, the others background.
    auto dotted = [&](const std::vector<COLORREF>& c) {
        for (int y = 0; y < m_cell.cy; ++y) {
            bool all = true;
            for (int x = 0; x + 1 < m_cell.cx && all; x += 2)
                all = c[y * m_cell.cx + x] == kCursor && c[y * m_cell.cx + x + 1] == kBlack;
            if (all)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(Until([&] { return dotted(Cell(m_window, m_cell, 0, 0)); }));
    // Solid with the focus.
    SetForegroundWindow(m_window);
    EXPECT_TRUE(Until([&] {
        const std::vector<COLORREF> c = Cell(m_window, m_cell, 0, 0);
        for (int y = 0; y < m_cell.cy; ++y)
            if (c[y * m_cell.cx] == kCursor && c[y * m_cell.cx + 1] == kCursor)
                return true;
        return false;
    }));
    SaveCursorType(0);
}

TEST_F(SessionDrawTest, ReverseSwapsBeforeBoldBrightensTheText)
{
    Open("R");
    // Bold reverse red: a red (not bright red) background under text in the bright background colour.
    m_peer.Send("\033[H\033[2J\033[1;7;31m \033[0m\r\n");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(m_window, m_cell, 0, 0), RGB(187, 0, 0)) == m_cell.cx * m_cell.cy; }))
        << "bright red: " << CountOf(Cell(m_window, m_cell, 0, 0), RGB(255, 85, 85));
}

TEST_F(SessionDrawTest, PoorMansLineDrawingDrawsBothHalvesOfADoubleHeightLine)
{
    ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) { cfg.FontVTMode = 3; }), "");
    Open("P");
    m_peer.Send("\033[H\033[2J\033#3MM\r\n\033#4MM\r\n\033[5;1H");
    for (int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "top half" : "bottom half");
        EXPECT_TRUE(Until([&] { return CountNot(Cells(m_window, m_cell, 0, row, 2), kBlack) > 0; }));
        // The glyph stays a normal height: it fits in its row.
        EXPECT_TRUE(Until([&] { return CountNot(Cells(m_window, m_cell, 1, row, 2), kBlack) > 0; }));
    }
}

// Line drawing on a light background, as full-screen programs draw their dialogs: the vertical
// stroke must be as solid as the horizontal one.
TEST_F(SessionDrawTest, LineDrawingIsSolidOnALightBackground)
{
    ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) { cfg.FontVTMode = 4; }), "");
    Open("L");
    m_peer.Send("\033[H\033[2J\033[30;47m\033(0xq\033(B \033[m\r\n");
    auto dark = [&](int column) {
        int count = 0;
        for (COLORREF c : Cell(m_window, m_cell, column, 0))
            count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96 ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(Until([&] { return dark(2) == 0; })) << "the light blank after the lines";
    EXPECT_GE(dark(1), m_cell.cx - 1) << "horizontal";
    EXPECT_GE(dark(0), m_cell.cy - 1) << "vertical (cell " << m_cell.cx << "x" << m_cell.cy << ")";
}

} // namespace
