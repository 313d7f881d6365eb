#pragma once
// The socket layer of one session: TCP sockets that never block, switched to window-message
// notification on the session window before they connect and driven by those notifications.
// The Windows Sockets library is bound at run time, once per process.

#include "manager/telnet/core/ByteChain.h"
#include "manager/telnet/net/SocketOps.h"

#include <cstdint>

struct tree234;
class NetSession;
class CWinNetwork;

enum {
    ADDRTYPE_IPV4 = 0,
    ADDRTYPE_NAME = 2
};

enum {
    ADDRFAMILY_NAME = 0,    // a host name left for a proxy to resolve
    ADDRFAMILY_IPV4 = 2
};

// Event word of a socket notification: event in the low 16 bits, error in the high 16 bits.
enum {
    NETEVENT_READ = 1,
    NETEVENT_WRITE = 2,
    NETEVENT_OOB = 4,
    NETEVENT_ACCEPT = 8,
    NETEVENT_CONNECT = 16,
    NETEVENT_CLOSE = 32
};

struct SockAddrRecord {
    const char* error;      // null when good
    int family;             // ADDRFAMILY_*
    uint32_t address;       // IPv4, host order
    char hostname[512];
};
typedef SockAddrRecord* SockAddr;

struct NetSocketRecord {
    const SocketOps* ops;   // first, so the record is a Socket
    const char* error;
    NetSocketHandle handle;
    Plug plug;
    void* privatePtr;
    ByteChain output;
    int connected;
    int writable;
    int frozen;
    int frozenReadable;
    int localOnly;
    // An urgent write: an optional lead byte that goes as normal data right before the urgent byte.
    char urgentLead;
    int urgentLeadPending;
    char urgentByte;
    int urgentPending;
    int oobInline;
    int pendingError;
    CWinNetwork* net;
    int handleClosed;       // the handle went with Unload; Close only frees the record
};

// What a session asks of the socket layer's notices: none, every event, or every event but reads
// (the session then reads on its own pace with PollReads).
enum {
    NETSELECT_OFF = 0,
    NETSELECT_ALL = 1,
    NETSELECT_NO_READ = 2,
};

class CWinNetwork {
public:
    explicit CWinNetwork(NetSession* session);
    virtual ~CWinNetwork();
    CWinNetwork(const CWinNetwork&) = delete;
    CWinNetwork& operator=(const CWinNetwork&) = delete;

    // Binds the socket library (once per process) and makes the socket tree; null or an error text.
    const char* Load();
    // Closes every socket handle still open; the records stay for their owners to close.
    void Unload();

    SockAddr NameLookup(const char* host, char** canonicalName);
    static SockAddr NoNameLookup(const char* host);
    static void AddressText(SockAddr addr, char* buffer, int size);
    static int AddressKind(SockAddr addr);
    static void AddressCopy(SockAddr addr, unsigned char* buffer);
    static const char* AddressError(SockAddr addr);
    static void FreeAddress(SockAddr addr);
    static int IsLocalHostName(const char* text);
    // A host text that is an address already (no name service needed to resolve it).
    static int IsNumericHost(const char* text);
    int IsLocalAddress(SockAddr addr);

    // Takes over addr (frees it). Check the result's SocketError.
    Socket NewSocket(SockAddr addr, int port, int privilegedPort, int oobInline, int noDelay,
                     int keepAlive, Plug plug);

    // One socket notification; answers the last plug call's result (0: the connection went).
    int SelectResult(NetSocketHandle handle, uint32_t eventWord);
    void PendingErrors();

    static const char* ErrorText(int code);

    // The session's socket-event selection (a NETSELECT_ kind): notifications as message on the
    // window; null or the error text.
    static const char* AsyncSelect(NetSocketHandle handle, void* window, unsigned message, int kind);

    // Read notices on or off for every socket; with them off the owner reads with PollReads, and
    // the end of a connection is still noticed.
    const char* SetReadNotices(bool on);
    bool ReadNotices() const { return m_readNotices; }
    // Reads what each socket holds, one block each; answers 0 when a connection went.
    int PollReads();

    NetSession* Session() const { return m_session; }
    // The last read took a whole block: the host sends faster than reads of a frame would take it.
    bool LastReadFilled() const { return m_lastReadFilled; }
    int SocketCount() const;
    bool Owns(NetSocketRecord* s, NetSocketHandle handle) const;

private:
    NetSocketRecord* Find(NetSocketHandle handle) const;
    void TrySend(NetSocketRecord* s);
    int OnRead(NetSocketRecord* s);
    int OnWrite(NetSocketRecord* s);
    int OnOutOfBand(NetSocketRecord* s);
    int OnClose(NetSocketRecord* s);
    static int CallEndOfStream(NetSocketRecord* s);
    void LoadInterfaces();

    static Plug OpGetPlug(Socket sock, Plug replacement);
    static void OpClose(Socket sock);
    static int OpWrite(Socket sock, const char* data, int length);
    static int OpWriteUrgent(Socket sock, const char* data, int length);
    static void OpFlush(Socket sock);
    static void OpSetPrivate(Socket sock, void* ptr);
    static void* OpGetPrivate(Socket sock);
    static void OpSetFrozen(Socket sock, int frozen);
    static const char* OpSocketError(Socket sock);

    NetSession* m_session;
    unsigned char m_interfaces[1216];
    int m_interfaceCount;
    bool m_interfacesLoaded;
    tree234* m_sockets;
    SocketOps m_ops;
    CWinNetwork* m_self;
    bool m_lastReadFilled = false;
    bool m_readNotices = true;
};
