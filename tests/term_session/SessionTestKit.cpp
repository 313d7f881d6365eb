/*
 * Implements the helpers the session tests share: one-time process setup, saving and restoring the
 * default settings, opening sessions on an address or on a loopback peer, and reading what a
 * session shows or sends. Screen text comes from posting Copy All to the session window and
 * reading the clipboard once its sequence number moves, so every screen check goes through CopyAll
 * and then ClipboardText. Host-side reads drop telnet commands, so tests compare only the data
 * bytes the session sent.
 */
#include "tests/term_session/SessionTestKit.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace sessiontest {

void PrepareSessions()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    CHMDataManager::GetInstance()->InitDataFolders();
    HMInstallTelnetSessions();
}

std::string ChangeDefaults(const std::function<void(SessionConfig&)>& change)
{
    SessionConfig cfg;
    // The empty name with 0 selects the saved defaults, the same pair KeptDefaults reads and
    // writes, so a change made here is undone when a KeptDefaults goes out of scope.
    settings_load("", 0, &cfg);
    change(cfg);
    return settings_save("", 0, &cfg);
}

KeptDefaults::KeptDefaults()
{
    settings_load("", 0, &m_saved);
}

KeptDefaults::~KeptDefaults()
{
    settings_save("", 0, &m_saved);
}

TermSize ReportedSize(LoopbackPeer& peer, DWORD ms)
{
    // CSI 18 t is the xterm request for the text area in characters; the answer is CSI 8 ; rows ;
    // columns t, so "\033[8;12;40t" gives rows 12 and columns 40.
    peer.Send("\033[18t");
    const std::string reply = peer.ReadUntil("t", ms);
    TermSize size;
    // Searching for the prefix skips any bytes read ahead of the answer; without it, the size
    // stays 0 x 0.
    const size_t at = reply.find("\033[8;");
    if (at != std::string::npos)
        std::sscanf(reply.c_str() + at, "\033[8;%d;%dt", &size.rows, &size.columns);
    return size;
}

HWND Parent()
{
    // Cached for the process, so the class is registered and the window created only on the first
    // call.
    static HWND parent = nullptr;
    if (parent)
        return parent;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HxSessionParent";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    parent = CreateWindowA("HxSessionParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 1000, 720, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
    return parent;
}

Session Open(const char* title, const char* address, int port, HWND parent)
{
    Session s(HMCreateConsoleSession());
    // An empty Session is returned as it is; Setup, SetAddress and Start run in that order only on
    // a real one.
    if (!s)
        return s;
    s->Setup(title, parent);
    s->SetAddress(address, port);
    s->Start();
    return s;
}

namespace {

// The bytes less the telnet commands among them (IAC IAC stays one 0xFF).
std::string WithoutNegotiation(const std::string& raw)
{
    const char iac = '\xFF';
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A lone IAC at the very end is kept as data; the next pass over a longer raw strips it
        // once its command arrives.
        if (raw[i] != iac || i + 1 >= raw.size()) {
            out += raw[i];
            continue;
        }
        const unsigned char command = static_cast<unsigned char>(raw[i + 1]);
        if (command >= 251 && command <= 254) {
            // With the loop's own ++i this skips three bytes: IAC, the verb and the option, so FF
            // FB 03 vanishes whole.
            i += 2;                                         // WILL, WONT, DO, DONT and the option
        } else if (command == 250) {
            const size_t end = raw.find("\xFF\xF0", i + 2);   // IAC SB ... IAC SE
            // i lands on SE so the loop's ++i passes it; an unended subnegotiation drops the rest
            // of raw.
            i = end == std::string::npos ? raw.size() : end + 1;
        } else {
            if (command == 255)
                out += iac;
            ++i;                                            // the one-byte commands
        }
    }
    return out;
}

} // namespace

std::string ReadPastNegotiation(LoopbackPeer& peer, size_t length, DWORD ms)
{
    std::string raw;
    std::string data;
    hxtest::WaitUntil([&] {
        raw += peer.ReadAtLeast(1, 50);
        // data is rebuilt from all of raw each time, so a command split across reads is stripped
        // once its tail comes.
        data = WithoutNegotiation(raw);
        return data.size() >= length;
    }, ms);
    // Shorter than length when ms ran out first.
    return data;
}

Session OpenOnPeer(LoopbackPeer& peer, const char* title, DWORD ms)
{
    // Listening before Open means the port already exists when the session connects to it.
    const int port = peer.Listen();
    Session s = Open(title, "127.0.0.1", port, nullptr);
    if (!s || !peer.Accept(ms) || !hxtest::WaitUntil([&] { return s->GetWindow() != nullptr; }, ms))
        return Session();
    peer.ReadFor(300);   // the session's option requests: how many there are is the session's affair
    return s;
}

int TelnetPort()
{
    // atoi gives 0 when the variable is unset or not a number.
    return atoi(hxtest::Env("HX_TELNET_PORT").c_str());
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        // CF_TEXT is a null-terminated ANSI string in global memory; it is read while locked and
        // unlocked before the clipboard is closed.
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool CopyAll(HWND window)
{
    // The session's thread copies; the clipboard's sequence number says when it has.
    const DWORD before = GetClipboardSequenceNumber();
    PostMessageA(window, WM_SYSCOMMAND, IDM_COPYALL, 0);
    // Any other change to the clipboard in this time also ends the wait.
    return hxtest::WaitUntil([before] { return GetClipboardSequenceNumber() != before; }, 5000);
}

namespace {

bool ScreenShows(HWND window, std::initializer_list<const char*> wanted, DWORD ms, std::string* copy)
{
    return hxtest::WaitUntil([&] {
        // CopyAll's result is not checked, so a failed copy can leave the previous clipboard text
        // to be scanned again; *copy keeps the last text even when nothing matched.
        CopyAll(window);
        *copy = ClipboardText();
        for (const char* w : wanted)
            if (copy->find(w) != std::string::npos)
                return true;
        return false;
    }, ms);
}

} // namespace

std::string WaitForScreenText(HWND window, std::initializer_list<const char*> wanted, DWORD ms)
{
    std::string text;
    ScreenShows(window, wanted, ms, &text);
    return text;
}

bool ShowsPrompt(HWND window, DWORD ms, std::string* copy)
{
    std::string text;
    // A prompt is # or $ at the start of a line, followed by a space or a carriage return.
    bool shown = ScreenShows(window, {"\n# ", "\n$ ", "\n#\r", "\n$\r"}, ms, &text);
    if (copy != nullptr)
        *copy = text;
    return shown;
}

bool Foreground(HWND window, DWORD ms)
{
    return hxtest::WaitUntil([window] {
        // SetForegroundWindow can be refused, so it is asked again on each poll until it holds or
        // ms passes.
        if (GetForegroundWindow() != window)
            SetForegroundWindow(window);
        return GetForegroundWindow() == window;
    }, ms);
}

std::string Caption(HWND window)
{
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

namespace {

BOOL CALLBACK CollectStatic(HWND child, LPARAM out)
{
    char cls[32] = {}, buffer[1024] = {};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, buffer, sizeof buffer);
    // Only non-empty Static children count, which keeps the buttons' labels out; returning TRUE
    // keeps the enumeration going.
    if (lstrcmpiA(cls, "Static") == 0 && buffer[0])
        *reinterpret_cast<std::string*>(out) += buffer;
    return TRUE;
}

} // namespace

std::string BoxText(HWND box)
{
    std::string text;
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

} // namespace sessiontest
