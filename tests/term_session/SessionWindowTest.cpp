// The session window as the settings and the user shape it, against a loopback peer: changed frame
// settings taking effect when applied, full screen and back by every way out, the input method's
// composition font, the icon by port, and help only where a help file lies beside the program.
#include <winsock2.h>
#include <windows.h>

#include <imm.h>

#include "manager/telnet/session/CTelnetWrap.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "res/HollixManager/resource.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

namespace {

using sessiontest::Session;

// The limit for every Until, each Reported and the opening of a session in these tests.
const DWORD kWaitMs = 20000;

// What the stand-in reconfiguration dialog changes before it is applied.
std::function<void(SessionConfig&)> g_change;

// Stands in for the reconfiguration dialog: it changes the config it is given with g_change and
// returns true, and Apply sets g_change before the session calls it.
bool ApplyChange(HWND, SessionConfig* cfg, const SessionEventLog*)
{
    g_change(*cfg);
    return true;
}

using Size = sessiontest::TermSize;

LONG Style(HWND window) { return GetWindowLongA(window, GWL_STYLE); }
LONG ExStyle(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }

RECT WorkArea()
{
    RECT r = {};
    // The primary screen less the taskbar; full-screen checks compare with the desktop's client
    // rect instead.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    // The folder keeps its trailing separator; with no separator find_last_of gives npos, npos + 1
    // wraps to 0, and the result is empty.
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

class SessionWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    void TearDown() override
    {
        CTelnetWrap::SetReconfigureDialog(nullptr);
    }

    void Open(const char* title, const std::function<void(SessionConfig&)>& defaults = nullptr)
    {
        // Destroys any earlier session and peer first, so one test can open several sessions in
        // turn.
        m_session.reset();
        m_peer.Close();
        m_peer.CloseListener();
        ASSERT_EQ(sessiontest::ChangeDefaults([&](SessionConfig& cfg) {
            cfg.TermWidth = 40;
            cfg.TermHeight = 12;
            cfg.WindowBorder = 1;
            // Runs after the 40 x 12 size and border of 1, so a test can override them.
            if (defaults)
                defaults(cfg);
        }), "");
        m_session = sessiontest::OpenOnPeer(m_peer, title, kWaitMs);
        ASSERT_TRUE(m_session);
        m_window = m_session->GetWindow();
    }

    void Apply(const std::function<void(SessionConfig&)>& change)
    {
        g_change = change;
        CTelnetWrap::SetReconfigureDialog(ApplyChange);
        SendMessageA(m_window, WM_SYSCOMMAND, IDM_RECONF, 0);
        CTelnetWrap::SetReconfigureDialog(nullptr);
    }

    Size Reported() { return sessiontest::ReportedSize(m_peer, kWaitMs); }

    // The client area holds the cells and the border, nothing more.
    bool WindowFitsTheCells()
    {
        const Size size = Reported();
        const CSize cell = m_session->GetCellSize();
        RECT client;
        GetClientRect(m_window, &client);
        // The + 2 is the border of 1 on each side set in Open: 8 x 16 cells at 40 x 12 need a
        // client area of 322 x 194.
        return client.right == cell.cx * size.columns + 2 && client.bottom == cell.cy * size.rows + 2;
    }

    bool Until(const std::function<bool()>& condition) { return hxtest::WaitUntil(condition, kWaitMs); }

    // Declared first, so it is destroyed last and restores the defaults after the session and the
    // peer are gone.
    sessiontest::KeptDefaults m_kept;
    LoopbackPeer m_peer;
    Session m_session;
    HWND m_window = nullptr;
};

struct FrameCase {
    const char* name;
    std::function<void(SessionConfig&)> change;
    std::function<bool(HWND)> shows;
};

TEST_F(SessionWindowTest, FrameSettingsTakeEffectWhenApplied)
{
    const FrameCase cases[] = {
        {"no scroll bar", [](SessionConfig& c) { c.ScrollBar = 0; },
         [](HWND w) { return !(Style(w) & WS_VSCROLL); }},
        {"scroll bar", [](SessionConfig& c) { c.ScrollBar = 1; }, [](HWND w) { return (Style(w) & WS_VSCROLL) != 0; }},
        {"always on top", [](SessionConfig& c) { c.AlwaysOnTop = 1; },
         [](HWND w) { return (ExStyle(w) & WS_EX_TOPMOST) != 0; }},
        {"not on top", [](SessionConfig& c) { c.AlwaysOnTop = 0; },
         [](HWND w) { return !(ExStyle(w) & WS_EX_TOPMOST); }},
        {"sunken edge", [](SessionConfig& c) { c.SunkenEdge = 1; },
         [](HWND w) { return (ExStyle(w) & WS_EX_CLIENTEDGE) != 0; }},
        {"flat edge", [](SessionConfig& c) { c.SunkenEdge = 0; },
         [](HWND w) { return !(ExStyle(w) & WS_EX_CLIENTEDGE); }},
        {"forbid resizing", [](SessionConfig& c) { c.LockSize = 1; },
         [](HWND w) { return !(Style(w) & (WS_THICKFRAME | WS_MAXIMIZEBOX)); }},
        {"resizing", [](SessionConfig& c) { c.LockSize = 0; },
         [](HWND w) { return (Style(w) & (WS_THICKFRAME | WS_MAXIMIZEBOX)) == (WS_THICKFRAME | WS_MAXIMIZEBOX); }},
    };
    Open("S");
    const Size start = Reported();
    ASSERT_EQ(start.columns, 40);
    // All cases run on one window in order, so each setting is followed by its opposite and every
    // style must be taken away again as well as added.
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.change);
        EXPECT_TRUE(Until([&] { return c.shows(m_window); })) << std::hex << Style(m_window) << " " << ExStyle(m_window);
        // A frame change may move the window's edges but must not alter the terminal's rows and
        // columns.
        EXPECT_EQ(Reported(), start) << "the terminal keeps its size";
        EXPECT_TRUE(Until([&] { return WindowFitsTheCells(); })) << "the window is fitted to the new frame";
    }
    // Output that scrolls does not bring a scroll bar back that the settings took away.
    Apply([](SessionConfig& c) { c.ScrollBar = 0; });
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    m_peer.Send(lines);
    // Waiting for the last line makes sure all 40 lines, more than the 12 rows, have scrolled
    // through before the style is read.
    sessiontest::WaitForScreenText(m_window, {"line 39"}, kWaitMs);
    EXPECT_FALSE(Style(m_window) & WS_VSCROLL);
}

struct WayOut {
    const char* name;
    std::function<void(HWND, LoopbackPeer&)> leave;
};

TEST_F(SessionWindowTest, FullScreenAndBackByEveryWayOut)
{
    // CSI 9 ; 0 t is the xterm request to leave the maximised state, the host's way out.
    const WayOut ways[] = {
        {"the full screen command", [](HWND w, LoopbackPeer&) { PostMessageA(w, WM_SYSCOMMAND, IDM_FULLSCREEN, 0); }},
        {"the system menu's restore", [](HWND w, LoopbackPeer&) { PostMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {"the host's restore", [](HWND, LoopbackPeer& peer) { peer.Send("\033[9;0t"); }},
    };
    Open("F");
    RECT screen;
    // The desktop window's client rect is the whole primary screen, taskbar included; full screen
    // must match it exactly.
    GetClientRect(GetDesktopWindow(), &screen);
    const RECT work = WorkArea();
    // Each way starts from the restored window the previous one left.
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        PostMessageA(m_window, WM_SYSCOMMAND, IDM_FULLSCREEN, 0);
        EXPECT_TRUE(Until([&] {
            RECT r;
            GetWindowRect(m_window, &r);
            return !(Style(m_window) & WS_CAPTION) && r.right - r.left == screen.right && r.bottom - r.top == screen.bottom;
        })) << "full screen";
        // The terminal takes the whole screen.
        EXPECT_TRUE(Until([&] { return Reported().columns > 40; }));
        way.leave(m_window, m_peer);
        // IsZoomed must be false too: leaving must restore the window rather than leave it
        // maximised with a caption.
        EXPECT_TRUE(Until([&] { return (Style(m_window) & WS_CAPTION) == WS_CAPTION && !IsZoomed(m_window); }))
            << "caption back";
        // What the screen cannot hold of the full-screen terminal is cut; the window fits the rest.
        RECT r;
        EXPECT_TRUE(Until([&] {
            GetWindowRect(m_window, &r);
            return r.right - r.left <= work.right - work.left && r.bottom - r.top <= work.bottom - work.top &&
                   WindowFitsTheCells();
        })) << r.right - r.left << " x " << r.bottom - r.top;
    }
}

TEST_F(SessionWindowTest, WhereTheFontFollowsAMaximisedWindowItShrinksToFitTheScreenAfterFullScreen)
{
    Open("L", [](SessionConfig& c) { c.LockSize = 3; });
    const CSize settingsCell = m_session->GetCellSize();
    PostMessageA(m_window, WM_SYSCOMMAND, IDM_FULLSCREEN, 0);
    // With this setting full screen grows the cell rather than only the column count.
    EXPECT_TRUE(Until([&] { return !(Style(m_window) & WS_CAPTION) && m_session->GetCellSize().cx > settingsCell.cx; }));
    // More columns than the settings' font can show on the screen.
    const RECT work = WorkArea();
    // E.g. a 1920-pixel work area with 8-pixel cells holds 240 columns, so 260 are asked for, more
    // than the settings' font can show.
    const int columns = (work.right - work.left) / settingsCell.cx + 20;
    // CSI 8 ; rows ; columns t asks the session to resize the terminal.
    m_peer.Send("\033[8;12;" + std::to_string(columns) + "t");
    EXPECT_TRUE(Until([&] { return Reported().columns == columns; }));
    PostMessageA(m_window, WM_SYSCOMMAND, IDM_FULLSCREEN, 0);
    RECT r;
    EXPECT_TRUE(Until([&] {
        GetWindowRect(m_window, &r);
        return (Style(m_window) & WS_CAPTION) == WS_CAPTION && r.right - r.left <= work.right - work.left;
    })) << r.right - r.left;
    // Leaving full screen keeps the host's column count and shrinks the cell to fit the work area
    // instead.
    EXPECT_LT(m_session->GetCellSize().cx, settingsCell.cx);
    EXPECT_EQ(Reported().columns, columns);
    EXPECT_TRUE(Until([&] { return WindowFitsTheCells(); }));
}

// A host that asks for more columns or rows than the screen can show gets what the work area holds,
// and the window stays whole on the work area.
TEST_F(SessionWindowTest, AHostsSizeRequestIsFittedToTheWorkArea)
{
    Open("W");
    const RECT work = WorkArea();
    const CSize cell = m_session->GetCellSize();
    // Ten columns and five rows past what the work area can show with the current cell.
    const int columns = (work.right - work.left) / cell.cx + 10;
    const int rows = (work.bottom - work.top) / cell.cy + 5;
    // Placed away from the work area's origin before the request, so the edge checks below see
    // where the resize leaves the window.
    SetWindowPos(m_window, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_peer.Send("\033[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t");
    // Only a change shows the request was handled; the exact count depends on the screen.
    EXPECT_TRUE(Until([&] { return Reported().columns != 40; }));
    EXPECT_TRUE(Until([&] { return WindowFitsTheCells(); }));
    const Size got = Reported();
    EXPECT_LT(got.columns, columns);
    EXPECT_LT(got.rows, rows);
    RECT r;
    GetWindowRect(m_window, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right) << r.right - r.left << " wide";
    EXPECT_LE(r.bottom, work.bottom) << r.bottom - r.top << " high";
}

// Read on the session's thread, where its input context lives.
struct CompositionFont {
    LOGFONTA font{};
    bool read = false;
};

// Runs on the session's thread as a TermCallback; read stays false when the window has no input
// context.
void ReadCompositionFont(void* window, void* out, void*)
{
    auto* result = static_cast<CompositionFont*>(out);
    HIMC context = ImmGetContext(static_cast<HWND>(window));
    if (context) {
        result->read = ImmGetCompositionFontA(context, &result->font) != FALSE;
        ImmReleaseContext(static_cast<HWND>(window), context);
    }
}

TEST_F(SessionWindowTest, InputMethodComposesInTheSessionFont)
{
    Open("I", [](SessionConfig& c) { c.Font.height = 16; });
    SendMessageA(m_window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
    CompositionFont got;
    TermCallback* callback = new TermCallback{ReadCompositionFont, m_window, &got, nullptr};
    // SendMessage returns once the session's thread has run the callback, so got is ready to
    // check.
    SendMessageA(m_window, WM_TERM_CALLBACK, 0, reinterpret_cast<LPARAM>(callback));
    ASSERT_TRUE(got.read);
    EXPECT_STREQ(got.font.lfFaceName, std::string(m_session->GetFontName()).c_str());
    // lfHeight may be negative (character height) or positive (cell height), so only its magnitude
    // is compared with the cell height.
    EXPECT_EQ(std::abs(got.font.lfHeight), m_session->GetCellSize().cy) << got.font.lfHeight;
}

TEST_F(SessionWindowTest, TheWindowIconSaysTheKindOfPort)
{
    struct PortIcon {
        int port;
        int icon;
        const char* title;
    };
    // Ports 23 and 22 have icons of their own; any other port, as 2323, gets the main frame's.
    const PortIcon cases[] = {{23, IDI_SESSION_TELNET, "port23"}, {22, IDI_SESSION_SECURE, "port22"},
                              {2323, IDR_MAINFRAME, "port2323"}};
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const PortIcon& c : cases) {
        SCOPED_TRACE(c.port);
        HICON expected = LoadIconA(instance, MAKEINTRESOURCEA(c.icon));
        ASSERT_NE(expected, nullptr) << "the program carries the icon";
        // The window class is the session's, whatever becomes of the connection.
        Session s = sessiontest::Open(c.title, "127.0.0.1", c.port, nullptr);
        WNDCLASSA wc = {};
        // The class is registered under the session's title, which is why each case has its own.
        EXPECT_TRUE(Until([&] { return GetClassInfoA(instance, c.title, &wc) != FALSE; }));
        EXPECT_EQ(wc.hIcon, expected);
        // Where the connection fails, a box titled after the session can appear; it is dismissed
        // if it comes within 2 s.
        if (HWND box = hxtest::WaitForWindow((std::string(c.title) + " Fatal Error").c_str(), 2000))
            PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
}

TEST_F(SessionWindowTest, HelpOnlyWhereAHelpFileLiesBesideTheProgram)
{
    // Only the file's presence beside the test program matters, not its contents.
    const std::string help = ProgramFolder() + "Hollix.hlp";
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "with a help file" : "without");
        if (present)
            ASSERT_TRUE(hxtest::WriteFileBytes(help, "stand-in"));
        else
            DeleteFileA(help.c_str());
        // Each round opens a fresh session after the file is written or removed.
        Open(present ? "H1" : "H0");
        PostMessageA(m_window, WM_SYSCOMMAND, IDM_RECONF, 0);
        HWND dialog = hxtest::WaitForWindow(present ? "H1 Reconfiguration" : "H0 Reconfiguration", kWaitMs);
        ASSERT_NE(dialog, nullptr);
        // Shown once it is built.
        EXPECT_TRUE(Until([&] { return IsWindowVisible(dialog) != FALSE; }));
        EXPECT_EQ((ExStyle(dialog) & WS_EX_CONTEXTHELP) != 0, present) << "the caption's help button";
        HWND button = GetDlgItem(dialog, 1005);
        EXPECT_EQ(button != nullptr && IsWindowVisible(button), present) << "the Help button";
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(Until([&] { return !IsWindow(dialog); }));
        // The help command opens the help viewer on the file.
        PostMessageA(m_window, WM_SYSCOMMAND, IDM_HELP, 0);
        // The viewer is found by its window class; its absence is waited for only 3 s.
        HWND viewer = hxtest::WaitForWindow(nullptr, present ? kWaitMs : 3000, "MS_WINHELP");
        EXPECT_EQ(viewer != nullptr, present);
        if (viewer)
            PostMessageA(viewer, WM_CLOSE, 0, 0);
    }
}

TEST_F(SessionWindowTest, ScrollAndClearScrollbackMoveTheViewAndItsBar)
{
    Open("V");
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    m_peer.Send(lines);
    sessiontest::WaitForScreenText(m_window, {"line 59"}, kWaitMs);
    auto bar = [&] {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(m_window, SB_VERT, &si);
        return si;
    };
    int bottom = 0;
    // 60 lines through a 12-row screen leave the bottom view at row 48 or later; bottom is where
    // every expected position below is reckoned from.
    EXPECT_TRUE(Until([&] { bottom = bar().nPos; return bottom >= 48; })) << bottom;
    struct Scroll {
        WPARAM request;
        std::function<int(int)> position;   // from the bottom position
    };
    // Page up moves by 6, half the rows, a line by 1; page down from the top lands at 6.
    const Scroll scrolls[] = {
        {SB_PAGEUP, [](int b) { return b - 6; }},   // half of the 12 rows
        {SB_LINEUP, [](int b) { return b - 7; }},
        {SB_LINEDOWN, [](int b) { return b - 6; }},
        {SB_TOP, [](int) { return 0; }},
        {SB_PAGEDOWN, [](int) { return 6; }},
        {SB_BOTTOM, [](int b) { return b; }},
    };
    // Each move changes the view alone (the total stays): the bar follows it, or the test stops here.
    for (const Scroll& s : scrolls) {
        SCOPED_TRACE(s.request);
        SendMessageA(m_window, WM_VSCROLL, s.request, 0);
        ASSERT_TRUE(Until([&] { return bar().nPos == s.position(bottom); }))
            << "the bar did not follow the view: at " << bar().nPos << ", the view at " << s.position(bottom);
        // nMax is the last row index: with bottom at 49, the 12 rows of the bottom view end at 60.
        EXPECT_EQ(bar().nMax, bottom + 11) << "the total changed";
    }
    PostMessageA(m_window, WM_SYSCOMMAND, IDM_CLRSB, 0);
    // Clearing the scrollback leaves only the 12 screen rows, so nMax is 11 and the position 0.
    EXPECT_TRUE(Until([&] { return bar().nMax == 11 && bar().nPos == 0; })) << bar().nMax << " " << bar().nPos;
    const std::string text = sessiontest::WaitForScreenText(m_window, {"line 59"}, kWaitMs);
    EXPECT_EQ(text.find("line 40"), std::string::npos) << "the scrolled-off lines are gone";
}

TEST_F(SessionWindowTest, KeepAlivePingsASilentConnection)
{
    Open("P", [](SessionConfig& c) { c.PingInterval = 1; });
    // A host that suppresses go-ahead gets the telnet no-operation command.
    m_peer.Send("\xFF\xFB\x03");
    // FF F1 is IAC NOP; with an interval of 1 it must come within the wait.
    EXPECT_NE(m_peer.ReadUntil("\xFF\xF1", kWaitMs).find("\xFF\xF1"), std::string::npos);
}

TEST_F(SessionWindowTest, CloseOnExitAlwaysEndsTheSessionWhenTheHostCloses)
{
    // CloseOnExit is 0 so that the test shows the host's close ends the session even then.
    Open("C", [](SessionConfig& c) { c.CloseOnExit = 0; });
    m_peer.Close();
    EXPECT_TRUE(Until([&] { return !m_session->IsRunning(); }));
    // The window goes with the session.
    EXPECT_FALSE(IsWindow(m_window));
}

} // namespace
