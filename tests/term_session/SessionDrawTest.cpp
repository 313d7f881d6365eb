// Pixel probes of what a session window draws for output from a loopback peer: underline, bold in
// the bright colour, bold reverse video, a code page 949 syllable over two cells, double-height
// lines with poor man's line drawing, the hollow block cursor of a window without the focus, the
// dotted underline cursor and solid line drawing.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/CTelnetWrap.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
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
        CTelnetWrap::SetLeastFrameMs(0);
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
    // Waits for the line as the output leaves it, not for any lit pixel: a window caught before
    // its first painting, or in the middle of one, would do for that.
    EXPECT_TRUE(Until([&] {
        return CountNot(Cell(m_window, m_cell, 6, 0), kBlack) > 0 && CountNot(Cell(m_window, m_cell, 7, 0), kBlack) == 0 &&
               CountOf(Cell(m_window, m_cell, 2, 0), RGB(187, 0, 0)) > 0;
    }));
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

// The scan-line characters of the line-drawing set (o, p, r and s; q is the middle line) are drawn
// as horizontal lines, each lower than the one before.
TEST_F(SessionDrawTest, ScanLinesAreDrawnFromTopToBottom)
{
    Open("N");
    m_peer.Send("\033[H\033[2J\033(0opqrs\033(B\r\n");
    auto litRow = [&](int column) {
        const std::vector<COLORREF> c = Cell(m_window, m_cell, column, 0);
        int best = -1, bestCount = 0;
        for (int y = 0; y < m_cell.cy; ++y) {
            int count = 0;
            for (int x = 0; x < m_cell.cx; ++x)
                count += c[y * m_cell.cx + x] != kBlack ? 1 : 0;
            if (count > bestCount) {
                best = y;
                bestCount = count;
            }
        }
        return best;
    };
    // The blank after the last one is drawn too: a window caught before its first painting has
    // every cell lit.
    ASSERT_TRUE(Until([&] { return litRow(4) >= 0 && litRow(5) < 0; })) << "nothing drawn";
    int rows[5];
    for (int i = 0; i < 5; ++i)
        rows[i] = litRow(i);
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_LT(rows[i], rows[i + 1]) << "\"" << "opqrs"[i] << "\" at row " << rows[i] << ", \"" << "opqrs"[i + 1]
                                        << "\" at row " << rows[i + 1] << " of the cell";
}

// A key typed while output flows: with a frame far longer than the test's wait (output keeps the
// session flowing, so only the frame would draw it), the terminal's own echo of the key is drawn.
TEST_F(SessionDrawTest, ATypedKeysEchoIsDrawnAtOnceWhileOutputFlows)
{
    sessiontest::KeptDefaults kept;
    ASSERT_EQ(sessiontest::ChangeDefaults([&](SessionConfig& cfg) {
        cfg.LocalEcho = TRISTATE_FORCE_ON;
        cfg.LocalEdit = TRISTATE_FORCE_OFF;
    }), "");
    Open("E");
    SetForegroundWindow(m_window);
    m_peer.Send("\033[H\033[2Jready");
    ASSERT_TRUE(Until([&] { return CountNot(Cell(m_window, m_cell, 4, 0), kBlack) > 0; }));
    int ticks = 0;
    auto tick = [&] { m_peer.Send("\0337\033[3;1H" + std::to_string(++ticks) + "\0338"); };
    // Flowing: the session has read output just now, and more keeps coming. From here on the
    // frame is far longer than the test, so neither reads nor drawing come by it.
    for (int i = 0; i < 5; ++i)
        tick();
    m_peer.Send("\033[6n");
    ASSERT_NE(m_peer.ReadUntil("R", kWaitMs).find('R'), std::string::npos);
    CTelnetWrap::SetLeastFrameMs(600000);
    tick();
    PostMessageA(m_window, WM_CHAR, 'Z', 1);
    // The echo in the cell that held the cursor, and the cursor gone on from it.
    EXPECT_TRUE(Until([&] {
        tick();
        const std::vector<COLORREF> cell = Cell(m_window, m_cell, 5, 0);
        return CountOf(cell, kCursor) == 0 && CountNot(cell, kBlack) > 0;
    })) << "the echo waited for the frame";
    CTelnetWrap::SetLeastFrameMs(0);
}

// The caret only places an input method's window: while output flows it may stay behind, but once
// output stops it stands at the cursor.
TEST_F(SessionDrawTest, TheCaretStandsAtTheCursorOnceOutputStops)
{
    Open("K");
    SetForegroundWindow(m_window);
    ASSERT_TRUE(Until([&] { return m_session->HasFocus() != FALSE; }));
    // Pieces the session has each read before the next goes, so that it is flowing at the last.
    for (int piece = 0; piece < 10; ++piece) {
        std::string lines;
        for (int i = 0; i < 100; ++i)
            lines += "piece " + std::to_string(piece) + " line " + std::to_string(i) + "\r\n";
        m_peer.Send(lines + "\033[6n");
        ASSERT_NE(m_peer.ReadUntil("R", kWaitMs).find('R'), std::string::npos);
    }
    m_peer.Send("\033[5;7H\033[6n");
    ASSERT_NE(m_peer.ReadUntil("R", kWaitMs).find('R'), std::string::npos);
    const DWORD thread = GetWindowThreadProcessId(m_window, nullptr);
    GUITHREADINFO info = {};
    EXPECT_TRUE(Until([&] {
        info = GUITHREADINFO{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndCaret == m_window && info.rcCaret.left == 1 + 6 * m_cell.cx &&
               info.rcCaret.top == 1 + 4 * m_cell.cy;
    })) << "the caret stands at " << info.rcCaret.left << "," << info.rcCaret.top << ", the cursor's cell at "
        << 1 + 6 * m_cell.cx << "," << 1 + 4 * m_cell.cy;
}

// Output that scrolls fewer rows than the region holds is drawn by moving the drawn rows and
// painting only what came in. What that leaves on the window must equal a painting of the whole
// terminal afresh, with one cursor, where the terminal reports it.
class SessionScrollDrawTest : public SessionDrawTest {
protected:
    static const int kRows = 12, kColumns = 40;

    void SetUp() override
    {
        SessionDrawTest::SetUp();
        ASSERT_EQ(sessiontest::ChangeDefaults([](SessionConfig& cfg) {
            cfg.TermWidth = kColumns;
            cfg.TermHeight = kRows;
            cfg.BlinkCur = 0;
        }), "");
    }

    // Sends bytes that end by marking the bottom-right cell (reversed, or red when red is set), and
    // comes back once the terminal has read them all, the mark is on the window and the drawing is
    // over; the cursor as the terminal reports it (1-based row and column).
    POINT SendAndWait(const std::string& bytes, bool red)
    {
        m_peer.Send(bytes + "\0337\033[" + std::to_string(kRows) + ";" + std::to_string(kColumns) + "H\033[" +
                    (red ? "41" : "7") + "m \033[m\0338\033[6n");
        const std::string reply = m_peer.ReadUntil("R", kWaitMs);
        POINT cursor = {0, 0};
        const size_t at = reply.rfind("\033[");
        if (at == std::string::npos || std::sscanf(reply.c_str() + at, "\033[%ld;%ldR", &cursor.y, &cursor.x) != 2)
            ADD_FAILURE() << "no cursor report";
        const POINT origin = {1, 1};
        EXPECT_TRUE(Until([&] {
            const std::vector<COLORREF> cell =
                sessiontest::ClientPicture(m_window).Cell(m_cell, origin, kColumns - 1, kRows - 1);
            // Each step's mark differs from the last one's, which may still be on the window.
            const int reds = CountOf(cell, RGB(187, 0, 0));
            const int marked = red ? reds : (reds == 0 ? CountNot(cell, kBlack) : 0);
            return marked > static_cast<int>(cell.size()) / 2;
        })) << "the mark was never drawn";
        Sync();
        return cursor;
    }

    // Back once the session's thread has finished what it was drawing.
    void Sync()
    {
        DWORD_PTR result = 0;
        EXPECT_NE(SendMessageTimeoutA(m_window, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &result), 0);
    }

    // The cells that hold pixels of the cursor's colour, as "column,row" (0-based).
    std::vector<std::string> CursorCells(const sessiontest::ClientPicture& picture)
    {
        std::vector<std::string> cells;
        const POINT origin = {1, 1};
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (CountOf(picture.Cell(m_cell, origin, column, row), kCursor) > 0)
                    cells.push_back(std::to_string(column) + "," + std::to_string(row));
        return cells;
    }

    // The pixels in which the picture differs from a repaint of the whole window.
    int DifferFromARepaint(const sessiontest::ClientPicture& paced)
    {
        InvalidateRect(m_window, nullptr, FALSE);
        EXPECT_TRUE(Until([&] { return !GetUpdateRect(m_window, nullptr, FALSE); }));
        Sync();
        const sessiontest::ClientPicture fresh(m_window);
        int differ = 0;
        for (int y = 0; y < paced.Height(); ++y)
            for (int x = 0; x < paced.Width(); ++x)
                differ += paced.At(x, y) != fresh.At(x, y) ? 1 : 0;
        return differ;
    }

    sessiontest::KeptDefaults m_kept;
};

TEST_F(SessionScrollDrawTest, ScrolledRowsLandWhereTheyBelongWithOneCursor)
{
    struct Case {
        const char* name;
        const char* before;   // places the cursor (and the region) on the filled screen
        const char* scroll;   // output that scrolls
    };
    const Case cases[] = {
        {"one line, whole screen", "\033[12;31H", "\r\nnew 1"},
        {"five lines, whole screen", "\033[12;31H", "\r\n\r\n\r\n\r\n\r\nnew 5"},
        {"one line in a region", "\033[3;9r\033[9;31H", "\r\nin 1"},
        {"five lines in a region", "\033[3;9r\033[9;31H", "\r\n\r\n\r\n\r\n\r\nin 5"},
        {"two lines down in a region", "\033[3;9r\033[3;31H", "\033M\033Mtop"},
        {"lines inserted below the top", "\033[5;31H", "\033[2L"},
        {"lines deleted below the top", "\033[5;31H", "\033[3M"},
    };
    Open("S");
    SetForegroundWindow(m_window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fill = "\033[r\033[H\033[2J";
        for (int row = 0; row < kRows; ++row) {
            fill += "\033[" + std::to_string(row + 1) + ";1Hrow " + std::to_string(row) + " ";
            for (int i = 0; i < 20; ++i)
                fill += static_cast<char>('A' + (row * 7 + i) % 26);
        }
        SendAndWait(fill + c.before, false);
        const POINT cursor = SendAndWait(c.scroll, true);
        const sessiontest::ClientPicture paced(m_window);
        const std::vector<std::string> cursors = CursorCells(paced);
        ASSERT_EQ(cursors.size(), 1u) << "cursors drawn: " << ::testing::PrintToString(cursors);
        EXPECT_EQ(cursors[0], std::to_string(cursor.x - 1) + "," + std::to_string(cursor.y - 1))
            << "the cursor is not where the terminal says";
        EXPECT_EQ(DifferFromARepaint(paced), 0) << "pixels the moved rows left wrong";
    }
}

} // namespace
