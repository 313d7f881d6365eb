// What keys send to the host, through a real session window to a loopback peer: the function,
// editing and cursor keys in the keyboard modes of the settings, control characters, characters
// of the layout with the modifiers held where they were typed, a double-byte input-method
// character under code page 949, and a table of strokes in the terminal's modes (keypad, cursor
// keys, VT52), with Alt, AltGr, compose, the Cyrillic switch and NetHack keys.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sessiontest::Session;

const DWORD kWaitMs = 20000;

struct KeyCase {
    int linuxKeys;
    bool rxvtHomeEnd;
    WORD vk;
    bool shift, control;
    const char* expected;
    int expectedLength;   // for texts with a zero byte; 0: strlen
};

const KeyCase kCases[] = {
    {0, false, VK_F5, false, false, "\033[15~", 0},
    {0, false, VK_F6, false, false, "\033[17~", 0},
    {0, false, VK_UP, false, false, "\033[A", 0},
    {0, false, VK_UP, false, true, "\033OA", 0},
    {0, false, VK_HOME, false, false, "\033[1~", 0},
    {0, false, VK_END, false, false, "\033[4~", 0},
    {0, false, VK_TAB, true, false, "\033[Z", 0},
    {0, false, VK_BACK, false, false, "\x7f", 0},
    {0, false, VK_BACK, true, false, "\x08", 0},
    {0, false, '3', false, true, "\x1b", 0},
    {0, false, '2', false, true, "\0", 1},
    {0, false, 'B', true, false, "B", 0},
    {0, false, 'B', false, false, "b", 0},
    {0, false, VK_OEM_5, true, false, "|", 0},
    {0, true, VK_HOME, false, false, "\033[H", 0},
    {0, true, VK_END, false, false, "\033Ow", 0},
    {1, false, VK_F1, false, false, "\033[[A", 0},
    {3, false, VK_HOME, false, false, "\033[2~", 0},
    {3, false, VK_INSERT, false, false, "\033[1~", 0},
    {4, false, VK_F5, false, false, "\033OT", 0},
    {4, false, VK_F11, false, false, "\033OZ", 0},
    {5, false, VK_F1, true, false, "\033[Y", 0},
};

void SaveDefaults(int linuxKeys, bool rxvtHomeEnd)
{
    ASSERT_EQ(sessiontest::ChangeDefaults([=](SessionConfig& cfg) {
        cfg.LinuxFunctionKeys = linuxKeys;
        cfg.RXVTHomeEnd = rxvtHomeEnd ? 1 : 0;
        // Keys go out as typed: no local line editing while the peer negotiates nothing.
        cfg.LocalEcho = TRISTATE_FORCE_OFF;
        cfg.LocalEdit = TRISTATE_FORCE_OFF;
    }), "");
}

void SetModifiers(bool shift, bool control)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = state[VK_LCONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
}

class SessionKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    // A session on a fresh peer with the saved defaults.
    Session Open(LoopbackPeer& peer)
    {
        Session s = sessiontest::OpenOnPeer(peer, "K", kWaitMs);
        EXPECT_TRUE(s) << "no connection or no window";
        return s;
    }

    std::string Press(IHMConsoleSession* s, LoopbackPeer& peer, WORD vk, bool shift, bool control, size_t length)
    {
        SetModifiers(shift, control);
        LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, 0)) << 16;
        // The editing and cursor keys of their own pad are extended keys, apart from the keypad's.
        for (WORD editing : {VK_HOME, VK_END, VK_INSERT, VK_DELETE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
            if (vk == editing)
                scan |= 0x01000000;
        s->ForwardKey(WM_KEYDOWN, vk, 1 | scan);
        s->ForwardKey(WM_KEYUP, vk, 1 | scan | 0xC0000000);
        SetModifiers(false, false);
        return sessiontest::ReadPastNegotiation(peer, length);
    }
};

TEST_F(SessionKeysTest, KeysSendTheSequencesOfTheirKeyboardMode)
{
    int linuxKeys = -1;
    bool rxvt = false;
    LoopbackPeer peer;
    Session s;
    for (const KeyCase& c : kCases) {
        if (c.linuxKeys != linuxKeys || c.rxvtHomeEnd != rxvt) {
            s.reset();
            peer.Close();
            peer.CloseListener();
            linuxKeys = c.linuxKeys;
            rxvt = c.rxvtHomeEnd;
            SaveDefaults(linuxKeys, rxvt);
            s = Open(peer);
            ASSERT_TRUE(s);
        }
        const std::string expected(c.expected, c.expectedLength ? c.expectedLength : strlen(c.expected));
        const std::string got = Press(s.get(), peer, c.vk, c.shift, c.control, expected.size());
        std::string printable;
        for (char ch : got)
            printable += ch >= 32 && ch < 127 ? std::string(1, ch) : "<" + std::to_string(static_cast<unsigned char>(ch)) + ">";
        EXPECT_EQ(got, expected) << "mode " << c.linuxKeys << " key " << c.vk << " got " << printable;
    }
}

TEST_F(SessionKeysTest, DoubleByteInputMethodCharacterReachesThePeerLeadByteFirst)
{
    SaveDefaults(0, false);
    LoopbackPeer peer;
    Session s = Open(peer);
    ASSERT_TRUE(s);
    // U+AC00 under code page 949.
    PostMessageA(s->GetWindow(), WM_IME_CHAR, 0xB0A1, 1);
    EXPECT_EQ(sessiontest::ReadPastNegotiation(peer, 2), "\xB0\xA1");
}

// ---- the keyboard's modes: a table of strokes, the modes they are typed in, and the bytes ----

enum {
    SHIFT = 1,
    CTRL = 2,
    ALT = 4,        // the left Alt
    ALTGR = 8,      // the right Alt with Ctrl, as the system reports AltGr
    NUMLOCK = 16,
    CAPS = 32,
    EXT = 64,       // an extended key: the editing and cursor keys of their own pad, the keypad's Enter
};

enum StrokeKind { TAP, DOWN, UP, REPEAT, COMMAND };

struct Stroke {
    WORD vk;        // COMMAND: the session command
    int mods;
    StrokeKind kind;
};

struct ModeCase {
    const char* name;
    int settings;           // index into kSettings
    const char* host;       // what the host sends first to set the terminal's modes
    std::vector<Stroke> strokes;
    std::string expected;
};

// The settings a group of cases is typed under.
const std::function<void(SessionConfig&)> kSettings[] = {
    [](SessionConfig&) {},
    [](SessionConfig& c) { c.LinuxFunctionKeys = 2; },
    [](SessionConfig& c) { c.CtrlAltKeys = 1; },
    [](SessionConfig& c) { c.CtrlAltKeys = 0; },
    [](SessionConfig& c) { c.NetHackKeypad = 1; },
    [](SessionConfig& c) {
        c.CapsLockCyr = 1;
        std::strcpy(c.LineCodePage, "UTF-8");
    },
};

// Keys go out as typed (no local line editing while the peer negotiates nothing), in no mode of
// their own.
void PlainKeyboard(SessionConfig& c)
{
    c.LocalEcho = TRISTATE_FORCE_OFF;
    c.LocalEdit = TRISTATE_FORCE_OFF;
    c.LinuxFunctionKeys = 0;
    c.CtrlAltKeys = 0;
    c.NetHackKeypad = 0;
    c.CapsLockCyr = 0;
    c.LineCodePage[0] = 0;
}

Stroke Tap(WORD vk, int mods = 0) { return {vk, mods, TAP}; }

const char kAppKeypad[] = "\033=";

std::vector<ModeCase> ModeCases()
{
    std::vector<ModeCase> cases;
    // The application keypad: every key, with NumLock off (the keypad's own editing keys) and on.
    const WORD off[] = {VK_INSERT, VK_END, VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR, VK_RIGHT, VK_HOME, VK_UP, VK_PRIOR};
    for (int digit = 0; digit < 10; ++digit) {
        const std::string bytes = std::string("\033O") + static_cast<char>('p' + digit);
        cases.push_back({"app keypad, NumLock off", 0, kAppKeypad, {Tap(off[digit])}, bytes});
        cases.push_back({"app keypad, NumLock on", 0, kAppKeypad, {Tap(static_cast<WORD>(VK_NUMPAD0 + digit), NUMLOCK)},
                         bytes});
    }
    const std::vector<ModeCase> more = {
        {"app keypad, NumLock off", 0, kAppKeypad, {Tap(VK_DELETE)}, "\033On"},
        {"app keypad, NumLock on", 0, kAppKeypad, {Tap(VK_DECIMAL, NUMLOCK)}, "\033On"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_ADD, NUMLOCK)}, "\033Ol"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_SUBTRACT, NUMLOCK)}, "\033OS"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_DIVIDE, NUMLOCK)}, "\033OQ"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_MULTIPLY, NUMLOCK)}, "\033OR"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_RETURN, EXT)}, "\033OM"},
        {"app keypad", 0, kAppKeypad, {Tap(VK_NUMLOCK, NUMLOCK)}, "\033OP"},
        {"normal keypad", 0, "", {Tap(VK_NUMPAD7, NUMLOCK)}, "7"},
        {"app cursor keys", 0, "\033[?1h", {Tap(VK_UP, EXT)}, "\033OA"},
        {"app cursor keys", 0, "\033[?1h", {Tap(VK_LEFT, EXT)}, "\033OD"},
        {"app cursor keys, Ctrl", 0, "\033[?1h", {Tap(VK_UP, EXT | CTRL)}, "\033[A"},
        {"VT52", 0, "\033[?2l", {Tap(VK_UP, EXT)}, "\033A"},
        {"VT52", 0, "\033[?2l", {Tap(VK_F1)}, "\033P"},
        {"VT52", 0, "\033[?2l", {Tap(VK_F5)}, "\033T"},
        {"VT52", 0, "\033[?2l", {Tap(VK_HOME, EXT)}, "\033H"},
        {"VT52 app keypad", 0, "\033[?2l\033=", {Tap(VK_NUMPAD5, NUMLOCK)}, "\033?u"},
        {"VT52 app keypad", 0, "\033[?2l\033=", {Tap(VK_SUBTRACT, NUMLOCK)}, "\033S"},
        {"Xterm R6", 1, "", {Tap(VK_F1)}, "\033OP"},
        {"Xterm R6", 1, "", {Tap(VK_F4)}, "\033OS"},
        {"Xterm R6", 1, "", {Tap(VK_F5)}, "\033[15~"},
        {"Xterm R6 app keypad", 1, kAppKeypad, {Tap(VK_ADD, NUMLOCK)}, "\033Ok"},
        {"Xterm R6 app keypad", 1, kAppKeypad, {Tap(VK_ADD, NUMLOCK | SHIFT)}, "\033Ol"},
        {"Xterm R6 app keypad", 1, kAppKeypad, {Tap(VK_DIVIDE, NUMLOCK)}, "\033Oo"},
        {"Xterm R6 app keypad", 1, kAppKeypad, {Tap(VK_MULTIPLY, NUMLOCK)}, "\033Oj"},
        {"Xterm R6 app keypad", 1, kAppKeypad, {Tap(VK_SUBTRACT, NUMLOCK)}, "\033Om"},
        {"Alt prefix", 0, "", {Tap('X', ALT)}, "\033x"},
        {"Alt prefix", 0, "", {Tap(VK_F5, ALT)}, "\033\033[15~"},
        // The layout has no character on AltGr+X: nothing, and no ESC.
        {"AltGr", 0, "", {Tap('X', ALTGR)}, ""},
        {"Ctrl+Alt, CtrlAltKeys on", 2, "", {Tap('X', ALT | CTRL)}, "\033\x18"},
        {"Ctrl+Alt, CtrlAltKeys off", 3, "", {Tap('X', ALT | CTRL)}, ""},
        {"compose", 0, "", {{VK_APPS, 0, DOWN}, {VK_APPS, 0, UP}, Tap('A'), Tap('A')}, "@"},
        {"compose, no such pair", 0, "", {{VK_APPS, 0, DOWN}, {VK_APPS, 0, UP}, Tap('Q'), Tap('Q')}, ""},
        {"Cyrillic", 5, "", {Tap('Q', CAPS)}, "\xD0\xB9"},
        {"Cyrillic, Caps Lock off", 5, "", {Tap('Q')}, "q"},
        {"NetHack", 4, "", {Tap(VK_NUMPAD1, NUMLOCK)}, "b"},
        {"NetHack", 4, "", {Tap(VK_NUMPAD8, NUMLOCK | SHIFT)}, "K"},
        {"NetHack", 4, "", {Tap(VK_NUMPAD5, NUMLOCK)}, "."},
        {"NetHack, NumLock off", 4, "", {Tap(VK_END)}, "b"},
        {"auto-repeat on", 0, "", {{'A', 0, DOWN}, {'A', 0, REPEAT}, {'A', 0, UP}}, "aa"},
        {"auto-repeat off", 0, "\033[?8l", {{'A', 0, DOWN}, {'A', 0, REPEAT}, {'A', 0, REPEAT}, {'A', 0, UP}}, "a"},
        {"Shift+PgUp scrolls", 0, "", {Tap(VK_PRIOR, EXT | SHIFT)}, ""},
        {"reset", 0, "\033[?1h", {{IDM_RESET, 0, COMMAND}, Tap(VK_UP, EXT)}, "\033[A"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    // One session a group of settings.
    std::stable_sort(cases.begin(), cases.end(),
                     [](const ModeCase& a, const ModeCase& b) { return a.settings < b.settings; });
    return cases;
}

void SetKeys(int mods)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    auto set = [&](int vk, bool down) { state[vk] = down ? 0x80 : 0; };
    set(VK_SHIFT, mods & SHIFT);
    set(VK_LSHIFT, mods & SHIFT);
    set(VK_CONTROL, mods & (CTRL | ALTGR));
    set(VK_LCONTROL, mods & (CTRL | ALTGR));
    set(VK_MENU, mods & (ALT | ALTGR));
    set(VK_LMENU, mods & ALT);
    set(VK_RMENU, mods & ALTGR);
    state[VK_NUMLOCK] = (mods & NUMLOCK) ? 1 : 0;
    state[VK_CAPITAL] = (mods & CAPS) ? 1 : 0;
    SetKeyboardState(state);
}

// One stroke as the window would get it, with the modifiers held on this thread.
void Type(IHMConsoleSession* s, const Stroke& k)
{
    if (k.kind == COMMAND) {
        SendMessageA(s->GetWindow(), WM_SYSCOMMAND, k.vk, 0);
        return;
    }
    SetKeys(k.mods);
    LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(k.vk, 0)) << 16);
    if (k.mods & EXT)
        lParam |= 0x01000000;
    if (k.mods & (ALT | ALTGR))
        lParam |= 0x20000000;
    // Alt without Ctrl makes the system's key messages.
    const bool system = ((k.mods & ALT) && !(k.mods & CTRL)) || k.vk == VK_MENU;
    const UINT down = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = system ? WM_SYSKEYUP : WM_KEYUP;
    if (k.kind == TAP || k.kind == DOWN)
        s->ForwardKey(down, k.vk, lParam);
    if (k.kind == REPEAT)
        s->ForwardKey(down, k.vk, lParam | 0x40000000);
    if (k.kind == TAP || k.kind == UP)
        s->ForwardKey(up, k.vk, lParam | 0xC0000000);
    SetKeys(0);
}

std::string Printable(const std::string& bytes)
{
    std::string out;
    for (char ch : bytes)
        out += ch >= 32 && ch < 127 ? std::string(1, ch) : "<" + std::to_string(static_cast<unsigned char>(ch)) + ">";
    return out;
}

TEST_F(SessionKeysTest, KeysSendWhatTheTerminalsModesAsk)
{
    int settings = -1;
    LoopbackPeer peer;
    Session s;
    for (const ModeCase& c : ModeCases()) {
        if (c.settings != settings) {
            s.reset();
            peer.Close();
            peer.CloseListener();
            settings = c.settings;
            ASSERT_EQ(sessiontest::ChangeDefaults([&](SessionConfig& cfg) {
                PlainKeyboard(cfg);
                kSettings[settings](cfg);
            }), "");
            s = Open(peer);
            ASSERT_TRUE(s);
        }
        // A fresh terminal in the case's modes; the status report's answer says they are taken.
        peer.Send(std::string("\033<\033c") + c.host + "\033[5n");
        peer.ReadUntil("\033[0n", kWaitMs);
        for (const Stroke& k : c.strokes)
            Type(s.get(), k);
        // A plain z after the strokes shows where their bytes end, also when they send none.
        Type(s.get(), Tap('Z'));
        const std::string got = sessiontest::ReadPastNegotiation(peer, c.expected.size() + 1);
        EXPECT_EQ(Printable(got), Printable(c.expected + "z")) << c.name;
    }
    ASSERT_EQ(sessiontest::ChangeDefaults(PlainKeyboard), "");
}

} // namespace
