#pragma once
// The proxy layer of one session: decides per destination whether a proxy is used, and when one
// is, hands out a proxy socket that behaves like a plain one while it runs the proxy's
// negotiation (SOCKS 4/4A, SOCKS 5, HTTP CONNECT, a telnet proxy command) over a real socket.

#include "manager/telnet/core/ByteChain.h"
#include "manager/telnet/net/CWinNetwork.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/net/SocketOps.h"

class NetSession;
class CHollixProxy;
struct ProxySocketRecord;

// Negotiation events passed to a method's routine.
enum {
    PROXY_EVENT_START = -1,
    PROXY_EVENT_CLOSING = 0,
    PROXY_EVENT_SENT = 1,
    PROXY_EVENT_RECEIVE = 2,
    PROXY_EVENT_ACCEPTING = 3
};

// Longest HTTP reply head (status line or one header line) a proxy may send.
enum { PROXY_HTTP_HEAD_LIMIT = 16384 };

struct ProxyPlugRecord {
    const PlugOps* ops;     // first, so the record is a Plug
    ProxySocketRecord* socket;
};

struct ProxySocketRecord {
    const SocketOps* ops;   // first, so the record is a Socket
    const char* error;
    Socket sub;             // the real socket to the proxy
    Plug plug;              // the owner
    SockAddr remoteAddr;
    int remotePort;
    ByteChain pendingOutput;
    ByteChain pendingUrgentOutput;
    int pendingFlush;
    ByteChain pendingInput;
    int state;              // -1 new, 0 active, positive: steps of the method
    int freeze;
    int delivering;         // handing held input to the owner, who may freeze or thaw meanwhile
    int (*negotiate)(ProxySocketRecord* p, int event);
    const char* closingError;
    int closingCode;
    int closingCallingBack;
    int receiveUrgent;
    const char* receiveData;
    int receiveLength;
    int sentBufferSize;
    NetSocketHandle acceptingHandle;
    int chapAnnounced;
    int chapProcessed;
    int chapCurrent;        // attribute type being read, -1 for none
    int chapDataLength;
    SessionConfig cfg;
    ProxyPlugRecord proxyPlug;
    CHollixProxy* proxy;
};

class CHollixProxy {
public:
    explicit CHollixProxy(NetSession* session);
    virtual ~CHollixProxy();
    CHollixProxy(const CHollixProxy&) = delete;
    CHollixProxy& operator=(const CHollixProxy&) = delete;

    SockAddr NameLookup(const char* host, int port, char** canonicalName, const SessionConfig* cfg);
    // Takes over addr. Check the result's SocketError.
    Socket NewConnection(SockAddr addr, const char* hostname, int port, int privilegedPort,
                         int oobInline, int noDelay, int keepAlive, Plug plug,
                         const SessionConfig* cfg);

    // Whether the destination goes through the proxy (the localhost rule and the exclusion list).
    bool UsesProxy(SockAddr addr, const char* hostname, const SessionConfig* cfg);
    // The telnet proxy command with its escapes and substitutions; a heap text.
    static char* FormatTelnetCommand(const char* command, SockAddr addr, int port,
                                     const SessionConfig* cfg);

private:
    CWinNetwork* Network() const;
    static ProxySocketRecord* Rec(Socket s);
    static ProxySocketRecord* FromPlug(Plug p);

    static Plug OpGetPlug(Socket s, Plug replacement);
    static void OpClose(Socket s);
    static int OpWrite(Socket s, const char* data, int length);
    static int OpWriteUrgent(Socket s, const char* data, int length);
    static void OpFlush(Socket s);
    static void OpSetPrivate(Socket s, void* ptr);
    static void* OpGetPrivate(Socket s);
    static void OpSetFrozen(Socket s, int frozen);
    static const char* OpSocketError(Socket s);

    static int PlugClosing(Plug p, const char* error, int code, int callingBack);
    static int PlugReceive(Plug p, int urgent, const char* data, int length);
    static void PlugSent(Plug p, int bufferedSize);
    static int PlugAccepting(Plug p, NetSocketHandle handle);

    NetSession* m_session;
    SocketOps m_ops;
    PlugOps m_plugOps;
    CHollixProxy* m_self;
};
