// What the session tests share: a session that is stopped and deleted when it goes out of scope,
// opening one on the loopback telnet port of the test run or on a peer of the test's own, the
// saved defaults, the screen's text through Copy All and the clipboard, and message box texts.
#pragma once

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/core/SessionConfig.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

class LoopbackPeer;

namespace sessiontest {

struct SessionDeleter {
    void operator()(IHMConsoleSession* s) const
    {
        if (s->IsRunning()) {
            s->PostQuit();
            if (!s->Stop())
                return;   // left to end by itself: deleting it under its thread would crash
        }
        delete s;
    }
};
using Session = std::unique_ptr<IHMConsoleSession, SessionDeleter>;

// Once a test program, before any session: Winsock, the data folders and the session classes.
void PrepareSessions();

// Loads the saved default settings, lets change alter them and saves them; the save's error text
// ("" when it was saved).
std::string ChangeDefaults(const std::function<void(SessionConfig&)>& change);

// The saved default settings as a test found them, saved again when it ends.
class KeptDefaults {
public:
    KeptDefaults();
    ~KeptDefaults();
    KeptDefaults(const KeptDefaults&) = delete;
    KeptDefaults& operator=(const KeptDefaults&) = delete;

private:
    SessionConfig m_saved{};
};

// The terminal's size as the session reports it to the host on the peer (0 x 0: no answer in ms).
struct TermSize {
    int rows = 0, columns = 0;
    bool operator==(const TermSize& o) const { return rows == o.rows && columns == o.columns; }
};
TermSize ReportedSize(LoopbackPeer& peer, DWORD ms);
inline std::ostream& operator<<(std::ostream& out, const TermSize& s)
{
    return out << s.rows << " x " << s.columns;
}

// A shown top-level window that owns the sessions' windows (made on the first call, then kept).
HWND Parent();

// A started session on address:port whose window goes under parent (none when nullptr).
Session Open(const char* title, const char* address, int port, HWND parent);

// A started session, without a parent, on a new listener of the peer: back once the peer has taken
// the connection, the window exists and the session's option requests are read; empty when the
// connection or the window did not come within ms.
Session OpenOnPeer(LoopbackPeer& peer, const char* title, DWORD ms);

// What the host receives, at least length bytes of it, past the telnet negotiation that the session
// sends on its own: on a loaded machine that can still be arriving when the test types.
std::string ReadPastNegotiation(LoopbackPeer& peer, size_t length, DWORD ms = 20000);

// The port of the real telnet server that tests/term_net/live.sh starts.
int TelnetPort();

// The clipboard's text ("" when it holds none).
std::string ClipboardText();

// Asks the session's window for Copy All and waits (a few seconds at most) until the clipboard has
// changed; false when it did not.
bool CopyAll(HWND window);

// Copy All until the screen holds one of the texts, at most ms; the last copy.
std::string WaitForScreenText(HWND window, std::initializer_list<const char*> wanted, DWORD ms);

// Copy All until the screen shows a shell's prompt, at most ms; the last copy into copy if given.
bool ShowsPrompt(HWND window, DWORD ms, std::string* copy = nullptr);

// Asks for the foreground until the window has it, at most ms.
bool Foreground(HWND window, DWORD ms);

std::string Caption(HWND window);

// The static texts of a message box, run together.
std::string BoxText(HWND box);

} // namespace sessiontest
