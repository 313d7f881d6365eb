#pragma once
// What the terminal networking (telnet backend, proxy layer, socket layer) needs of its session:
// the session object implements this, on the session's own thread.

#include "manager/telnet/net/SocketOps.h"

class CWinNetwork;
class CHollixProxy;

class NetSession {
public:
    // Received data for the terminal; answers the terminal's backlog in bytes.
    virtual int FromBackend(int isStderr, const char* data, int length) = 0;
    // A fatal connection error, already formatted.
    virtual void ConnectionFatal(const char* text) = 0;
    // One line for the event log.
    virtual void LogEvent(const char* line) = 0;
    // Rebuild the special-command menu from the backend's GetSpecials.
    virtual void UpdateSpecials() = 0;
    // The line discipline re-reads the echo and edit options (its send with no bytes).
    virtual void LineDisciplineNotice(void* lineDiscipline) = 0;
    // Socket notifications to the session window, of a kind CWinNetwork names (NETSELECT_); null or
    // an error text.
    virtual const char* DoSelect(NetSocketHandle handle, int kind) = 0;
    virtual CWinNetwork* Network() = 0;
    virtual CHollixProxy* Proxy() = 0;

protected:
    ~NetSession() = default;
};
