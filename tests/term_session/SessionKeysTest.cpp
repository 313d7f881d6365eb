// What keys send to the host, through a real session window to a loopback peer: the function,
// editing and cursor keys in the keyboard modes of the settings, control characters, characters
// of the layout with the modifiers held where they were typed, and a double-byte input-method
// character under code page 949.
#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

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
        return ReadKeyBytes(peer, length);
    }

    // The key's bytes, past the telnet negotiation the session sends on its own: on a loaded machine
    // that can still be arriving when the first key goes out.
    static std::string ReadKeyBytes(LoopbackPeer& peer, size_t length)
    {
        std::string raw;
        std::string keys;
        hxtest::WaitUntil([&] {
            raw += peer.ReadFor(50);
            keys = WithoutNegotiation(raw);
            return keys.size() >= length;
        }, 20000);
        return keys;
    }

    static std::string WithoutNegotiation(const std::string& raw)
    {
        const char iac = '\xFF';
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != iac || i + 1 >= raw.size()) {
                out += raw[i];
                continue;
            }
            const unsigned char command = static_cast<unsigned char>(raw[i + 1]);
            if (command >= 251 && command <= 254)
                i += 2;                                     // WILL, WONT, DO, DONT and the option
            else if (command == 250) {
                const size_t end = raw.find("\xFF\xF0", i + 2);   // IAC SB ... IAC SE
                i = end == std::string::npos ? raw.size() : end + 1;
            } else
                ++i;                                        // IAC IAC and the one-byte commands
        }
        return out;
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
    EXPECT_EQ(peer.ReadAtLeast(2, 5000), "\xB0\xA1");
}

} // namespace
