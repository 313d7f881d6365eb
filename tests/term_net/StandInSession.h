#pragma once
// A session of our own for the networking tests: a message-only window that hands every socket
// notification to the socket layer and then reports kept send errors, as the session window does,
// and records everything the backend tells the session.

#include <winsock2.h>
#include <windows.h>

#include "manager/telnet/net/CTelnetParser.h"
#include "manager/telnet/net/CHollixProxy.h"
#include "manager/telnet/net/CWinNetwork.h"
#include "manager/telnet/net/NetSession.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/session/SessionMessages.h"

#include <string>
#include <vector>

// WSAStartup once per test program, as the application does at start-up.
void StartWinsock();

// Settings with the defaults the networking reads; no proxy.
SessionConfig TestConfig();

class StandInSession : public NetSession {
public:
    StandInSession();
    ~StandInSession();

    int FromBackend(int isStderr, const char* data, int length) override;
    void ConnectionFatal(const char* text) override;
    void LogEvent(const char* line) override;
    void UpdateSpecials() override { specialsUpdates++; }
    void LineDisciplineNotice(void*) override { lineDisciplineNotices++; }
    const char* DoSelect(NetSocketHandle handle, int kind) override;
    CWinNetwork* Network() override { return &network; }
    CHollixProxy* Proxy() override { return &proxy; }

    // Telnet through the backend table; null or the error text.
    const char* Connect(const SessionConfig& cfg, const char* host, int port);
    void Disconnect();
    bool LogHas(const std::string& line) const;

    HWND window = nullptr;
    CWinNetwork network;
    CHollixProxy proxy;
    CTelnetParser telnet;
    const BackendOps* backend;
    void* handle = nullptr;
    char* realHost = nullptr;

    bool keepData = true;           // off: deliveries are only counted
    long long deliveredBytes = 0;
    std::string received;           // everything delivered to the terminal
    std::vector<int> deliveries;    // length of each delivery
    int backlog = 0;                // what FromBackend answers
    std::vector<std::string> fatal;
    std::vector<std::string> log;
    int specialsUpdates = 0;
    int lineDisciplineNotices = 0;
    int connectionGone = 0;         // notifications whose handling reported the connection gone
    std::vector<int> events;        // low word of every notification
    int selectOffCalls = 0;
};
