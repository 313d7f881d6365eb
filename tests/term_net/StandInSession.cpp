/*
 * Gives the networking tests a session. Each session owns a message-only window that receives
 * socket notifications, passes each one to the network layer with SelectResult, then asks the
 * layer for kept send errors. The session's callbacks store what the backend reports. The
 * constructor starts Winsock and registers the window class once per process, stores this object
 * in the window's user data so StandInProc can find it, and loads the network last. DoSelect
 * points the layer's notification requests at this window. The destructor frees the telnet
 * connection before unloading the network and destroying the window.
 */
#include "tests/term_net/StandInSession.h"

#include "manager/telnet/core/MemAlloc.h"

#include <cstring>

namespace {

const char kClassName[] = "HxNetStandInSession";

LRESULT CALLBACK StandInProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_TERM_SOCKET_EVENT) {
        auto* s = reinterpret_cast<StandInSession*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (s) {
            // The low word of lp is the event code. A SelectResult answer of 0 counts as the
            // connection gone.
            s->events.push_back(static_cast<int>(lp & 0xFFFF));
            if (s->network.SelectResult(static_cast<NetSocketHandle>(wp), static_cast<uint32_t>(lp)) == 0)
                s->connectionGone++;
            s->network.PendingErrors();
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

void StartWinsock()
{
    static bool started = false;
    if (started)
        return;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    started = true;
}

SessionConfig TestConfig()
{
    SessionConfig cfg;
    // Zeroing first leaves every field not set below at 0, such as PassiveTelnet, RFCEnviron,
    // UserName and Environment.
    memset(&cfg, 0, sizeof cfg);
    cfg.PortNumber = 23;
    cfg.Protocol = 1;
    cfg.TCPNoDelay = 1;
    cfg.ProxyDNS = TRISTATE_AUTO;
    cfg.ProxyMethod = PROXY_NONE;
    strcpy(cfg.ProxyHost, "proxy");
    cfg.ProxyPort = 80;
    strcpy(cfg.ProxyTelnetCommand, "connect %host %port\\n");
    strcpy(cfg.TerminalType, "xterm");
    strcpy(cfg.TerminalSpeed, "38400,38400");
    cfg.TermWidth = 80;
    cfg.TermHeight = 24;
    return cfg;
}

StandInSession::StandInSession() : network(this), proxy(this), telnet(this), backend(telnet.Backend())
{
    StartWinsock();
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = StandInProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
        registered = true;
    }
    window = CreateWindowA(kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    network.Load();
}

StandInSession::~StandInSession()
{
    Disconnect();
    network.Unload();
    DestroyWindow(window);
}

const char* StandInSession::Connect(const SessionConfig& cfg, const char* host, int port)
{
    return backend->Connect(this, &handle, &cfg, host, port, &realHost, cfg.TCPNoDelay,
                            cfg.TCPKeepalives);
}

void StandInSession::Disconnect()
{
    if (handle)
        backend->Free(handle);
    handle = nullptr;
    mem_free(realHost);
    realHost = nullptr;
}

int StandInSession::FromBackend(int, const char* data, int length)
{
    deliveredBytes += length;
    // Whether or not data is kept, the answer is backlog. The tests set backlog to drive the
    // backend's freezing.
    if (!keepData)
        return backlog;
    received.append(data, length);
    deliveries.push_back(length);
    return backlog;
}

void StandInSession::ConnectionFatal(const char* text)
{
    fatal.push_back(text);
}

void StandInSession::LogEvent(const char* line)
{
    log.push_back(line);
}

const char* StandInSession::DoSelect(NetSocketHandle handle, int kind)
{
    // Requests to stop notifications are counted before being passed on.
    if (kind == NETSELECT_OFF)
        selectOffCalls++;
    return CWinNetwork::AsyncSelect(handle, window, WM_TERM_SOCKET_EVENT, kind);
}

bool StandInSession::LogHas(const std::string& line) const
{
    for (const auto& l : log)
        if (l == line)
            return true;
    return false;
}
