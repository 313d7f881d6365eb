// The bell, the caption flash, the visual bell, blinking and the remote palette of a shown session,
// on a clock the test moves by hand: what each Beep and BeepInd setting does, the gap between two
// sounds, the bell overload, and the colours an escape sequence changes and resets, as the window's
// pixels show them.
#include <winsock2.h>
#include <windows.h>

#include "manager/datastore/HMDataManager.h"
#include "manager/telnet/session/CTelnetWrap.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionPicture.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using sessiontest::ClientPicture;
using sessiontest::CountNot;
using sessiontest::CountOf;
using sessiontest::Session;

const DWORD kWaitMs = 20000;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kCursor = RGB(0, 255, 0);
const COLORREF kRed = RGB(187, 0, 0);

std::atomic<unsigned long> g_now{1000000};
std::atomic<int> g_plain{0}, g_tone{0}, g_files{0};
std::atomic<bool> g_filePlays{true};
std::atomic<int> g_ncActivates{0};
std::atomic<HWND> g_watched{nullptr};

unsigned long TestClock() { return g_now.load(); }
void Advance(unsigned long ms) { g_now += ms; }

void PlainSound() { ++g_plain; }
void ToneSound() { ++g_tone; }
bool FileSound(const char*)
{
    ++g_files;
    return g_filePlays.load();
}
const CTelnetWrap::BellSounds kRecorder = {PlainSound, ToneSound, FileSound};

// Each caption flash is an activation message to the window (the caption drawn the other way).
LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && msg->message == WM_NCACTIVATE && msg->hwnd == g_watched.load())
        ++g_ncActivates;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Settings {
    int beep = 0;
    int beepInd = 0;
    int overload = 0;
    int blinkText = 0;
    int blinkCursor = 0;
};

class SessionBellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
        CTelnetWrap::SetClock(TestClock);
        CTelnetWrap::SetBellSounds(&kRecorder);
        settings_load("", 0, &s_saved);
    }

    static void TearDownTestSuite()
    {
        settings_save("", 0, &s_saved);
        CTelnetWrap::SetClock(nullptr);
        CTelnetWrap::SetBellSounds(nullptr);
    }

    void TearDown() override
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        m_session.reset();
        settings_save("", 0, &s_saved);
    }

    void Open(const char* title, const Settings& s)
    {
        ASSERT_EQ(sessiontest::ChangeDefaults([&](SessionConfig& cfg) {
            cfg.Beep = s.beep;
            cfg.BeepInd = s.beepInd;
            cfg.BellOverload = s.overload ? 1 : 0;
            cfg.BellOverloadN = 3;
            cfg.BellOverloadT = 2000;
            cfg.BellOverloadS = 5000;
            cfg.BlinkText = s.blinkText;
            cfg.BlinkCur = s.blinkCursor;
            cfg.CurType = 0;
            lstrcpynA(cfg.BellWaveFile.path, "C:\\bells\\ring.wav", sizeof cfg.BellWaveFile.path);
        }), "");
        g_plain = g_tone = g_files = 0;
        g_filePlays = true;
        m_session = sessiontest::OpenOnPeer(m_peer, title, kWaitMs);
        ASSERT_TRUE(m_session);
        m_window = m_session->GetWindow();
        m_cell = m_session->GetCellSize();
        m_peer.Send("\033[H\033[2J");
        Settle();
    }

    // The session has read everything sent so far and has been idle since: two answered reports,
    // the second asked only after the first came back.
    void Settle()
    {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m_peer.Send("\033[6n"));
            ASSERT_NE(m_peer.ReadUntil("R", kWaitMs).find('R'), std::string::npos);
        }
    }

    void Bell()
    {
        m_peer.Send("\a");
        Settle();
    }

    void WatchCaption()
    {
        g_watched = m_window;
        g_ncActivates = 0;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchActivation, nullptr,
                                   GetWindowThreadProcessId(m_window, nullptr));
        ASSERT_NE(m_hook, nullptr);
    }

    void Unfocus()
    {
        ASSERT_TRUE(sessiontest::Foreground(sessiontest::Parent(), kWaitMs));
        ASSERT_TRUE(Until([&] { return !m_session->HasFocus(); }));
        Settle();
    }

    void Focus()
    {
        ASSERT_TRUE(sessiontest::Foreground(m_window, kWaitMs));
        ASSERT_TRUE(Until([&] { return m_session->HasFocus() != FALSE; }));
        Settle();
    }

    std::vector<COLORREF> Cell(int column, int row)
    {
        const POINT origin = {1, 1};
        return ClientPicture(m_window).Cell(m_cell, origin, column, row);
    }

    bool Until(const std::function<bool()>& condition) { return hxtest::WaitUntil(condition, kWaitMs); }

    // As Until, taking the focus back whenever a window of another test program took it meanwhile.
    bool FocusedUntil(const std::function<bool()>& condition)
    {
        return hxtest::WaitUntil([&] {
            if (!m_session->HasFocus())
                SetForegroundWindow(m_window);
            return m_session->HasFocus() && condition();
        }, kWaitMs);
    }

    static SessionConfig s_saved;
    LoopbackPeer m_peer;
    Session m_session;
    HWND m_window = nullptr;
    HHOOK m_hook = nullptr;
    CSize m_cell;
};

SessionConfig SessionBellTest::s_saved{};

TEST_F(SessionBellTest, EachBeepSettingSoundsItsOwnWay)
{
    struct Case {
        int beep;
        int plain, tone, files;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 1}, {4, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beep);
        Open("S", Settings{c.beep});
        Focus();
        Bell();
        EXPECT_EQ(g_plain.load(), c.plain);
        EXPECT_EQ(g_tone.load(), c.tone);
        EXPECT_EQ(g_files.load(), c.files);
        m_session.reset();
        m_peer.Close();
        m_peer.CloseListener();
    }
}

TEST_F(SessionBellTest, TwoBellsCloserThanFiftyMillisecondsSoundOnce)
{
    for (int beep : {1, 4}) {
        SCOPED_TRACE(beep);
        Open("G", Settings{beep});
        Focus();
        std::atomic<int>& sounds = beep == 1 ? g_plain : g_tone;
        m_peer.Send("\a\a");
        Settle();
        EXPECT_EQ(sounds.load(), 1);
        Advance(49);
        Bell();
        EXPECT_EQ(sounds.load(), 1);
        Advance(1);
        Bell();
        EXPECT_EQ(sounds.load(), 2);
        m_session.reset();
        m_peer.Close();
        m_peer.CloseListener();
    }
}

TEST_F(SessionBellTest, AnUnplayableSoundFileSaysSoOnceAndFallsBackToTheDefaultSound)
{
    Open("W", Settings{3});
    Focus();
    g_filePlays = false;
    m_peer.Send("\a");
    HWND box = hxtest::WaitForWindow("W Sound Error", kWaitMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sessiontest::BoxText(box), "Unable to play sound file\nC:\\bells\\ring.wav\nUsing default sound instead");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    Settle();
    EXPECT_EQ(g_files.load(), 1);
    Advance(100);
    Bell();
    EXPECT_EQ(g_files.load(), 1);
    EXPECT_EQ(g_plain.load(), 1);
    EXPECT_EQ(FindWindowA(nullptr, "W Sound Error"), nullptr);
}

TEST_F(SessionBellTest, AFloodOfBellsGoesQuietUntilTheBellRestsLongEnough)
{
    Open("O", Settings{1, 0, 1});
    Focus();
    // The third bell within two seconds overloads: it and the ones after it are silent.
    for (int i = 0; i < 5; ++i) {
        Bell();
        Advance(100);
    }
    EXPECT_EQ(g_plain.load(), 2);
    Advance(4800);
    Bell();
    EXPECT_EQ(g_plain.load(), 2) << "the overload ends only after five seconds without a bell";
    Advance(5000);
    Bell();
    EXPECT_EQ(g_plain.load(), 3);
}

TEST_F(SessionBellTest, TheVisualBellInvertsTheScreenUntilAPaintAHundredMillisecondsOn)
{
    Open("V", Settings{2});
    Focus();
    const COLORREF foreground = CHMDataManager::GetInstance()->GetTerminalFontColor();
    ASSERT_NE(foreground, kBlack);
    ASSERT_TRUE(Until([&] { return CountNot(Cell(10, 5), kBlack) == 0; }));
    m_peer.Send("\a");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(10, 5), foreground) == m_cell.cx * m_cell.cy; }));
    // The clock stands: the screen stays inverted however often the session paints.
    Settle();
    EXPECT_EQ(CountOf(Cell(10, 5), foreground), m_cell.cx * m_cell.cy);
    Advance(100);
    EXPECT_TRUE(Until([&] { return CountNot(Cell(10, 5), kBlack) == 0; }));
}

TEST_F(SessionBellTest, TheCaptionFlashesAsBeepIndSaysWhileTheWindowHasNoFocus)
{
    struct Case {
        int beepInd;
        int afterBell, afterTwoPeriods;
    };
    // Disabled: never; flashing: again after each 450 ms; steady: once, and it stays.
    const Case cases[] = {{0, 0, 0}, {1, 1, 3}, {2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beepInd);
        Open("F", Settings{0, c.beepInd});
        Unfocus();
        WatchCaption();
        Bell();
        EXPECT_EQ(g_ncActivates.load(), c.afterBell);
        Advance(451);
        Settle();
        Advance(451);
        Settle();
        EXPECT_EQ(g_ncActivates.load(), c.afterTwoPeriods);
        // The focus ends the flashing for good.
        Focus();
        const int settled = g_ncActivates.load();
        Advance(1000);
        Settle();
        EXPECT_EQ(g_ncActivates.load(), settled);
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
        m_session.reset();
        m_peer.Close();
        m_peer.CloseListener();
    }
}

TEST_F(SessionBellTest, BlinkingTextHidesAndShowsOnTheClockOnlyWithTheFocus)
{
    Open("T", Settings{0, 0, 0, 1});
    Focus();
    m_peer.Send("\033[5mBBBB\033[0m\r\n");
    Settle();
    auto shown = [&] { return CountNot(Cell(1, 0), kBlack) > 0; };
    const bool first = shown();
    Advance(451);
    EXPECT_TRUE(FocusedUntil([&] { return shown() != first; }));
    Advance(451);
    EXPECT_TRUE(FocusedUntil([&] { return shown() == first; }));
    Advance(449);
    Settle();
    EXPECT_EQ(shown(), first) << "less than the text blink period changes nothing";
    // Without the focus blinking text stays visible.
    Unfocus();
    for (int i = 0; i < 3; ++i) {
        Advance(451);
        Settle();
        EXPECT_TRUE(Until(shown));
    }
}

TEST_F(SessionBellTest, TheBlinkingCursorFollowsTheCaretBlinkTimeAndOutputShowsItAtOnce)
{
    Open("C", Settings{0, 0, 0, 0, 1});
    Focus();
    const unsigned long period = GetCaretBlinkTime();
    auto cursorShown = [&] { return CountOf(Cell(0, 0), kCursor) == m_cell.cx * m_cell.cy; };
    auto cursorHidden = [&] { return CountNot(Cell(0, 0), kBlack) == 0; };
    ASSERT_TRUE(FocusedUntil([&] { return cursorShown() || cursorHidden(); }));
    if (cursorShown()) {
        Advance(period);
        ASSERT_TRUE(FocusedUntil(cursorHidden));
    }
    // (Nothing is sent to wait on here: output would show the cursor.)
    Advance(period);
    EXPECT_TRUE(FocusedUntil(cursorShown));
    Advance(period);
    ASSERT_TRUE(FocusedUntil(cursorHidden));
    // Output shows the cursor at once, with the clock standing.
    m_peer.Send("\033[H");
    EXPECT_TRUE(FocusedUntil(cursorShown));
    // Without the focus the cursor is a hollow box that does not blink.
    Unfocus();
    auto hollow = [&] {
        const std::vector<COLORREF> c = Cell(0, 0);
        return c[0] == kCursor && c[(m_cell.cy / 2) * m_cell.cx + m_cell.cx / 2] == kBlack;
    };
    EXPECT_TRUE(Until(hollow));
    for (int i = 0; i < 2; ++i) {
        Advance(period);
        Settle();
        EXPECT_TRUE(hollow());
    }
}

TEST_F(SessionBellTest, APaletteSequenceRecoloursTheTextAndAResetBringsTheConfiguredColoursBack)
{
    Open("P", Settings{});
    // Plain text in the configured colours first.
    CHMDataManager* data = CHMDataManager::GetInstance();
    m_peer.Send("\033[2;1HMMMM\033[H");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(1, 1), data->GetTerminalFontColor()) > 0; }));
    EXPECT_EQ(CountNot(Cell(10, 1), data->GetTerminalBackColor()), 0);
    m_peer.Send("\033[31mMMMM\033[0m");
    ASSERT_TRUE(Until([&] { return CountOf(Cell(1, 0), kRed) > 0; }));
    // Remote index 1 is the red of the text; index 9 its bright form, which this text does not use.
    m_peer.Send("\033]P1ff8000\033]P900ff00");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(1, 0), RGB(255, 128, 0)) > 0; }));
    EXPECT_EQ(CountOf(Cell(1, 0), kRed), 0);
    EXPECT_EQ(CountOf(Cell(1, 0), RGB(0, 255, 0)), 0);
    // New text in red takes the changed colour too.
    m_peer.Send("\033[31mN\033[0m");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(4, 0), RGB(255, 128, 0)) > 0; }));
    // The host's colours stay when the window is activated again (the system asks it to realise
    // its palette then).
    Focus();
    Unfocus();
    Focus();
    m_peer.Send("\033[H");
    Settle();
    EXPECT_GT(CountOf(Cell(1, 0), RGB(255, 128, 0)), 0);
    EXPECT_EQ(CountOf(Cell(1, 0), kRed), 0);
    m_peer.Send("\033]R");
    EXPECT_TRUE(Until([&] { return CountOf(Cell(1, 0), kRed) > 0 && CountOf(Cell(4, 0), kRed) > 0; }));
    EXPECT_EQ(CountOf(Cell(1, 0), RGB(255, 128, 0)), 0);
    // A malformed index digit ends the sequence without a change (what follows it is text).
    m_peer.Send("\033[3;1H\033]Pz00ff00");
    Settle();
    EXPECT_EQ(CountOf(Cell(1, 0), RGB(0, 255, 0)), 0);
    EXPECT_GT(CountOf(Cell(1, 0), kRed), 0);
}

} // namespace
