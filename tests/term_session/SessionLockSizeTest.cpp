// What resizing a shown session window does with the font-fitting settings of LockSize: with 2 the
// font follows every new window size and the terminal keeps its rows and columns; with 3 the
// terminal follows the window, the font follows only a maximised window and goes back to the
// settings' size when the window is restored. The terminal reports its size to the peer; the
// window's own picture shows where the last cell is drawn.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/CTelnetWrap.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using sessiontest::ClientPicture;
using sessiontest::CountNot;
using sessiontest::Session;

const DWORD kWaitMs = 20000;
// The cell picture is compared against black, so the drawn W must leave at least one pixel that is
// not black.
const COLORREF kBlack = RGB(0, 0, 0);

// The reconfiguration dialog, accepted with the font twice as large.
bool DoubleTheFont(HWND, SessionConfig* cfg, const SessionEventLog*)
{
    // Returning true accepts the dialog. Doubling the height, for example 16 to 32, is what the
    // test detects as a cell taller than 1.5 times the settings' cell.
    cfg->Font.height *= 2;
    return true;
}

using Size = sessiontest::TermSize;

class SessionLockSizeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    void TearDown() override
    {
        // The reconfigure hook is set on the class for every session, so it is cleared after each
        // test, even one that failed midway.
        CTelnetWrap::SetReconfigureDialog(nullptr);
    }

    void Open(const char* title, int lockSize)
    {
        // Defaults are changed before the session opens, so it starts at 40x12. With WindowBorder
        // 1, the client-size checks below expect the cells plus 2 pixels, one on each side.
        ASSERT_EQ(sessiontest::ChangeDefaults([&](SessionConfig& cfg) {
            cfg.LockSize = lockSize;
            cfg.TermWidth = 40;
            cfg.TermHeight = 12;
            cfg.WindowBorder = 1;
        }), "");
        m_session = sessiontest::OpenOnPeer(m_peer, title, kWaitMs);
        ASSERT_TRUE(m_session);
        m_window = m_session->GetWindow();
        // Taken right after opening, this is the cell the settings' font gives; later steps
        // measure growth and return against it.
        m_settingsCell = m_session->GetCellSize();
    }

    Size Reported() { return sessiontest::ReportedSize(m_peer, kWaitMs); }

    void Resize(int width, int height)
    {
        SetWindowPos(m_window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    RECT WindowRect()
    {
        RECT r;
        GetWindowRect(m_window, &r);
        return r;
    }

    // The cells fill the client area, centred, and the last cell shows the character put there.
    void ExpectCellsFillTheWindow(const Size& size)
    {
        const CSize cell = m_session->GetCellSize();
        // Clears the screen and writes W at the last row and column (1-based, for example
        // "\033[12;40H"). It then sends the cursor home, away from that cell.
        m_peer.Send("\033[H\033[2J\033[" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "HW\033[H");
        RECT client;
        GetClientRect(m_window, &client);
        EXPECT_LE(cell.cx * size.columns, client.right);
        EXPECT_LE(cell.cy * size.rows, client.bottom);
        // One more pixel per cell must no longer fit, so the cell is the largest that fits. For
        // example, a client 322 wide with 40 columns gives 8-pixel cells: 320 ≤ 322 but 9 × 40 + 2
        // = 362 > 322.
        EXPECT_GT((cell.cx + 1) * size.columns + 2, client.right) << "cells as wide as the window allows";
        EXPECT_GT((cell.cy + 1) * size.rows + 2, client.bottom) << "cells as high as the window allows";
        // The spare pixels are split evenly: (322 − 320) / 2 puts the first cell at x = 1.
        const POINT origin = {(client.right - cell.cx * size.columns) / 2, (client.bottom - cell.cy * size.rows) / 2};
        EXPECT_TRUE(Until([&] {
            return CountNot(ClientPicture(m_window).Cell(cell, origin, size.columns - 1, size.rows - 1), kBlack) > 0;
        }));
    }

    bool Until(const std::function<bool()>& condition) { return hxtest::WaitUntil(condition, kWaitMs); }

    sessiontest::KeptDefaults m_kept;
    LoopbackPeer m_peer;
    Session m_session;
    HWND m_window = nullptr;
    CSize m_settingsCell;
};

TEST_F(SessionLockSizeTest, FontFollowsTheWindowAndTheTerminalKeepsItsSize)
{
    Open("F", 2);
    const Size start = Reported();
    ASSERT_EQ(start.rows, 12);
    ASSERT_EQ(start.columns, 40);
    const RECT r = WindowRect();
    const int width = r.right - r.left, height = r.bottom - r.top;

    // With LockSize 2 a window 1.5 times larger must give larger cells both ways, while the size
    // reported to the peer stays 12x40.
    Resize(width * 3 / 2, height * 3 / 2);
    EXPECT_TRUE(Until([&] {
        const CSize c = m_session->GetCellSize();
        return c.cx > m_settingsCell.cx && c.cy > m_settingsCell.cy;
    }));
    EXPECT_EQ(Reported(), start);
    ExpectCellsFillTheWindow(start);

    Resize(width * 3 / 4, height * 3 / 4);
    EXPECT_TRUE(Until([&] {
        const CSize c = m_session->GetCellSize();
        return c.cx < m_settingsCell.cx && c.cy < m_settingsCell.cy;
    }));
    EXPECT_EQ(Reported(), start);
    ExpectCellsFillTheWindow(start);

    // The host asks for another size: the window stays and the font fits the new cells.
    const RECT before = WindowRect();
    const CSize cellBefore = m_session->GetCellSize();
    // This xterm window request (operation 8) asks for 6 rows by 20 columns. The window keeps its
    // size, so the cells widen. Halving the rows from 12 to 6 in the same height is expected to
    // double the cell height exactly.
    m_peer.Send("\033[8;6;20t");
    Size asked;
    asked.rows = 6;
    asked.columns = 20;
    EXPECT_TRUE(Until([&] { return Reported() == asked; }));
    EXPECT_TRUE(Until([&] { return m_session->GetCellSize().cx > cellBefore.cx; }));
    EXPECT_EQ(m_session->GetCellSize().cy, cellBefore.cy * 2);
    const RECT after = WindowRect();
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    ExpectCellsFillTheWindow(asked);

    // Maximised too.
    ShowWindow(m_window, SW_MAXIMIZE);
    // Maximising grows the cells further while the terminal stays at the host's 6x20.
    EXPECT_TRUE(Until([&] { return IsZoomed(m_window) && m_session->GetCellSize().cx > cellBefore.cx * 2; }));
    EXPECT_EQ(Reported(), asked);
    ExpectCellsFillTheWindow(asked);
}

TEST_F(SessionLockSizeTest, FontFollowsOnlyAMaximisedWindowAndComesBackOnRestore)
{
    Open("M", 3);
    const Size start = Reported();
    ASSERT_EQ(start.rows, 12);
    const RECT r = WindowRect();
    const int width = r.right - r.left, height = r.bottom - r.top;

    // An ordinary resize: the terminal follows, the font stays.
    Resize(width + 10 * m_settingsCell.cx, height + 4 * m_settingsCell.cy);
    EXPECT_TRUE(Until([&] {
        const Size now = Reported();
        return now.columns == start.columns + 10 && now.rows == start.rows + 4;
    }));
    EXPECT_EQ(m_session->GetCellSize(), m_settingsCell);
    const Size before = Reported();

    ShowWindow(m_window, SW_MAXIMIZE);
    EXPECT_TRUE(Until([&] { return IsZoomed(m_window) && m_session->GetCellSize().cx > m_settingsCell.cx; }));
    EXPECT_EQ(Reported(), before);
    ExpectCellsFillTheWindow(before);

    // Restored: the settings' font again, the same cells, the window fitted to them.
    ShowWindow(m_window, SW_RESTORE);
    // On restore the cell returns to the settings' size. The client is then cells times cell plus
    // the border: 50 columns of 8 pixels give 402.
    EXPECT_TRUE(Until([&] { return !IsZoomed(m_window) && m_session->GetCellSize() == m_settingsCell; }));
    EXPECT_EQ(Reported(), before);
    RECT client;
    EXPECT_TRUE(Until([&] {
        GetClientRect(m_window, &client);
        return client.right == m_settingsCell.cx * before.columns + 2 &&
               client.bottom == m_settingsCell.cy * before.rows + 2;
    })) << client.right << " x " << client.bottom;
}

TEST_F(SessionLockSizeTest, ANewFontFromTheSettingsTakesTheWindowWithItWhereTheFontFollowsTheWindow)
{
    for (int lockSize : {2, 3}) {
        SCOPED_TRACE(lockSize);
        Open(lockSize == 2 ? "N" : "N3", lockSize);
        const Size start = Reported();
        CTelnetWrap::SetReconfigureDialog(DoubleTheFont);
        PostMessageA(m_window, WM_SYSCOMMAND, IDM_RECONF, 0);
        // For both lock sizes a doubled font from the settings keeps the terminal's rows and
        // columns and refits the window to the new cells.
        EXPECT_TRUE(Until([&] { return m_session->GetCellSize().cy > m_settingsCell.cy * 3 / 2; }));
        const CSize cell = m_session->GetCellSize();
        EXPECT_EQ(Reported(), start);
        RECT client;
        EXPECT_TRUE(Until([&] {
            GetClientRect(m_window, &client);
            return client.right == cell.cx * start.columns + 2 && client.bottom == cell.cy * start.rows + 2;
        })) << client.right << " x " << client.bottom;
        EXPECT_EQ(m_session->GetCellSize(), cell) << "the font stays as the settings make it";
        ExpectCellsFillTheWindow(start);
        CTelnetWrap::SetReconfigureDialog(nullptr);
        // The session, connection and listener are dropped so the next round opens on fresh
        // fixture members.
        m_session.reset();
        m_peer.Close();
        m_peer.CloseListener();
    }
}

} // namespace
