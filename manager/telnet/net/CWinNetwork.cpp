/*
 * Puts the Windows socket library behind the SocketOps interface for one session. The library's
 * calls are bound once per process, and each TCP connection is a NetSocketRecord kept in a tree
 * ordered by handle. System notifications come back through SelectResult, which finds the record
 * and dispatches to the read, write, out-of-band or close handler, and each handler calls the
 * owning Plug. Writes go into a per-socket byte queue that TrySend empties whenever the socket is
 * writable. Send errors are stored on the record and reported later by PendingErrors.
 */
#include "manager/telnet/net/CWinNetwork.h"

#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/net/NetSession.h"
#include "manager/telnet/core/TermString.h"
#include "manager/telnet/core/Tree234.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The socket library, bound by name once per process.
struct WinsockApi {
    // Each member has the exact type of the library call it stands for, so calls through it are
    // type-checked like direct calls; a member stays null when its name was not found.
    decltype(&::WSAAsyncSelect) WSAAsyncSelect;
    decltype(&::WSAEventSelect) WSAEventSelect;
    decltype(&::select) select;
    decltype(&::WSAGetLastError) WSAGetLastError;
    decltype(&::WSAEnumNetworkEvents) WSAEnumNetworkEvents;
    decltype(&::WSAStartup) WSAStartup;
    decltype(&::WSACleanup) WSACleanup;
    decltype(&::closesocket) closesocket;
    decltype(&::ntohl) ntohl;
    decltype(&::htonl) htonl;
    decltype(&::htons) htons;
    decltype(&::ntohs) ntohs;
    decltype(&::gethostbyname) gethostbyname;
    decltype(&::getservbyname) getservbyname;
    decltype(&::inet_addr) inet_addr;
    decltype(&::inet_ntoa) inet_ntoa;
    decltype(&::connect) connect;
    decltype(&::bind) bind;
    decltype(&::setsockopt) setsockopt;
    decltype(&::socket) socket;
    decltype(&::listen) listen;
    decltype(&::send) send;
    decltype(&::ioctlsocket) ioctlsocket;
    decltype(&::accept) accept;
    decltype(&::recv) recv;
    decltype(&::WSAIoctl) WSAIoctl;
};

// Shared by every CWinNetwork in the process and written only inside BindLibraryOnce.
WinsockApi g_ws;
// Bound once inside the process, whichever session threads start together: the named mutex is
// seen by other processes too, so a leftover one must not stop this process from binding.
INIT_ONCE g_bindOnce = INIT_ONCE_STATIC_INIT;
// Set only when every required call was bound.
bool g_bound = false;
HANDLE g_bindMarker = nullptr;

const char kNoLibrary[] = "Network error: Unable to load the socket library";

// Stores the looked-up address in the slot and reports whether it was found; a missing name leaves
// the slot null.
template <typename Fn>
bool Bind(HMODULE lib, const char* name, Fn* slot)
{
    *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    return *slot != nullptr;
}

bool BindAll(HMODULE lib)
{
    // ok &= still calls Bind every time, so every available call is filled in even after a
    // required one has been found missing.
    bool ok = true;
    // The calls the layer makes; a library lacking one of them is not used.
    ok &= Bind(lib, "WSAAsyncSelect", &g_ws.WSAAsyncSelect);
    ok &= Bind(lib, "WSAGetLastError", &g_ws.WSAGetLastError);
    ok &= Bind(lib, "closesocket", &g_ws.closesocket);
    ok &= Bind(lib, "ntohl", &g_ws.ntohl);
    ok &= Bind(lib, "htonl", &g_ws.htonl);
    ok &= Bind(lib, "htons", &g_ws.htons);
    ok &= Bind(lib, "ntohs", &g_ws.ntohs);
    ok &= Bind(lib, "gethostbyname", &g_ws.gethostbyname);
    ok &= Bind(lib, "inet_addr", &g_ws.inet_addr);
    ok &= Bind(lib, "inet_ntoa", &g_ws.inet_ntoa);
    ok &= Bind(lib, "connect", &g_ws.connect);
    ok &= Bind(lib, "bind", &g_ws.bind);
    ok &= Bind(lib, "setsockopt", &g_ws.setsockopt);
    ok &= Bind(lib, "socket", &g_ws.socket);
    ok &= Bind(lib, "send", &g_ws.send);
    ok &= Bind(lib, "ioctlsocket", &g_ws.ioctlsocket);
    ok &= Bind(lib, "recv", &g_ws.recv);
    // Looked up as well but optional: each is checked where it is used.
    Bind(lib, "WSAEventSelect", &g_ws.WSAEventSelect);
    Bind(lib, "select", &g_ws.select);
    Bind(lib, "WSAEnumNetworkEvents", &g_ws.WSAEnumNetworkEvents);
    Bind(lib, "WSAStartup", &g_ws.WSAStartup);
    Bind(lib, "WSACleanup", &g_ws.WSACleanup);
    Bind(lib, "getservbyname", &g_ws.getservbyname);
    Bind(lib, "listen", &g_ws.listen);
    Bind(lib, "accept", &g_ws.accept);
    Bind(lib, "WSAIoctl", &g_ws.WSAIoctl);
    return ok;
}

BOOL CALLBACK BindLibraryOnce(PINIT_ONCE, PVOID, PVOID*)
{
    g_bindMarker = CreateMutexA(nullptr, FALSE, "MutexHollixSocket_Initializer____");
    // WS2_32 is tried first and WSOCK32 second. A library that lacks a required call has the whole
    // table zeroed and is released before the next try, so no pointer into it remains.
    for (const char* name : {"WS2_32.DLL", "WSOCK32.DLL"}) {
        HMODULE lib = LoadLibraryA(name);
        if (!lib)
            continue;
        if (BindAll(lib)) {
            g_bound = true;
            return TRUE;
        }
        memset(&g_ws, 0, sizeof g_ws);
        FreeLibrary(lib);
    }
    return TRUE;   // a process without the library stays without it
}

// Every caller returns only once the binding is complete, so g_bound is settled for it.
void BindLibrary()
{
    InitOnceExecuteOnce(&g_bindOnce, BindLibraryOnce, nullptr, nullptr);
}

// Orders records by socket handle. CompareHandleToSocket compares a bare handle with a record, so
// Find can search by handle without building a record.
int CompareSockets(void* a, void* b)
{
    NetSocketHandle x = static_cast<NetSocketRecord*>(a)->handle;
    NetSocketHandle y = static_cast<NetSocketRecord*>(b)->handle;
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareHandleToSocket(void* key, void* b)
{
    NetSocketHandle x = *static_cast<NetSocketHandle*>(key);
    NetSocketHandle y = static_cast<NetSocketRecord*>(b)->handle;
    return x < y ? -1 : x > y ? 1 : 0;
}

NetSocketRecord* Rec(Socket sock)
{
    return reinterpret_cast<NetSocketRecord*>(sock);
}

int CallClosing(NetSocketRecord* s, const char* error, int code)
{
    // Always passes 0 for callingBack; the owner's return value is passed up through the handlers.
    return (*s->plug)->Closing(s->plug, error, code, 0);
}

int CallReceive(NetSocketRecord* s, int urgent, const char* data, int length)
{
    return (*s->plug)->Receive(s->plug, urgent, data, length);
}

int Queued(const NetSocketRecord* s)
{
    // Bytes still to send: the queued output, plus 0 or 1 for each pending urgent byte. OnWrite
    // compares this figure before and after sending.
    return bytechain_size(&s->output) + s->urgentLeadPending + s->urgentPending;
}

// A read is a trip through the system's socket layer: while output flows a session reads what
// a frame brought in one block.
const int kReadSize = 65536;
// A session has its connection and at most a proxy's besides.
const int kMostPolled = 8;

} // namespace

CWinNetwork::CWinNetwork(NetSession* session)
    : m_session(session), m_interfaces(), m_interfaceCount(0), m_interfacesLoaded(false),
      m_sockets(nullptr), m_self(this)
{
    // Every socket record points at this table, so it is filled before any socket can be created.
    m_ops.GetPlug = OpGetPlug;
    m_ops.Close = OpClose;
    m_ops.Write = OpWrite;
    m_ops.WriteUrgent = OpWriteUrgent;
    m_ops.Flush = OpFlush;
    m_ops.SetPrivate = OpSetPrivate;
    m_ops.GetPrivate = OpGetPrivate;
    m_ops.SetFrozen = OpSetFrozen;
    m_ops.SocketError = OpSocketError;
}

CWinNetwork::~CWinNetwork()
{
    // Unload closes every handle. The tree is freed, but the records stay until their owners call
    // OpClose.
    Unload();
    tree234_free(m_sockets);
}

const char* CWinNetwork::Load()
{
    // May be called again: binding happens once per process, and the tree is created only if it is
    // missing. The tree exists even when the library error is returned.
    BindLibrary();
    if (!m_sockets)
        m_sockets = tree234_create(CompareSockets);
    return g_bound ? nullptr : kNoLibrary;
}

void CWinNetwork::Unload()
{
    if (!m_sockets)
        return;
    // Empties the tree by deleting at index 0 until nothing is left, closing each handle and
    // marking its record closed. The records are not freed; OpClose later finds each one absent
    // from the tree with its handle closed, and only frees it.
    while (NetSocketRecord* s = static_cast<NetSocketRecord*>(tree234_delete_at(m_sockets, 0))) {
        if (g_bound)
            g_ws.closesocket(s->handle);
        s->handleClosed = 1;
    }
}

int CWinNetwork::SocketCount() const
{
    return m_sockets ? tree234_count(m_sockets) : 0;
}

NetSocketRecord* CWinNetwork::Find(NetSocketHandle handle) const
{
    if (!m_sockets)
        return nullptr;
    // Null when no tree exists yet or when no record has this handle.
    return static_cast<NetSocketRecord*>(tree234_find(m_sockets, &handle, CompareHandleToSocket));
}

bool CWinNetwork::Owns(NetSocketRecord* s, NetSocketHandle handle) const
{
    // Compares pointers only, so s is never read and may already be gone.
    return Find(handle) == s;
}

const char* CWinNetwork::AsyncSelect(NetSocketHandle handle, void* window, unsigned message, int kind)
{
    if (!window)
        return "do_select(): internal error (hwnd==NULL)";
    if (!g_bound)
        return kNoLibrary;
    // NETSELECT_OFF asks for no events with message 0, which stops notifications.
    // NETSELECT_NO_READ asks for every event except FD_READ, and NETSELECT_ALL adds reads.
    // Asynchronous selection also makes the socket non-blocking.
    long events = 0;
    if (kind != NETSELECT_OFF)
        events = FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
    if (kind == NETSELECT_ALL)
        events |= FD_READ;
    if (g_ws.WSAAsyncSelect(handle, static_cast<HWND>(window), kind != NETSELECT_OFF ? message : 0, events) == 0)
        return nullptr;
    if (g_ws.WSAGetLastError() == WSAENETDOWN)
        return "Network is down";
    return "WSAAsyncSelect(): unknown error";
}

const char* CWinNetwork::SetReadNotices(bool on)
{
    // The flag also decides how sockets created later are selected. Every open socket is
    // reselected; a failure does not stop the loop, and the last error seen is returned.
    m_readNotices = on;
    const char* error = nullptr;
    for (int i = 0;; i++) {
        NetSocketRecord* s = m_sockets ? static_cast<NetSocketRecord*>(tree234_index(m_sockets, i)) : nullptr;
        if (!s)
            break;
        if (s->handleClosed || s->handle == INVALID_SOCKET)
            continue;
        if (const char* err = m_session->DoSelect(s->handle, on ? NETSELECT_ALL : NETSELECT_NO_READ))
            error = err;
    }
    return error;
}

int CWinNetwork::PollReads()
{
    // Reads once from each of up to kMostPolled sockets in handle order, and returns 0 if any read
    // handler returned 0. With no tree or no library it returns 1.
    if (!m_sockets || !g_bound)
        return 1;
    // The owner may close sockets from inside Receive: the handles are taken first and each is
    // looked up again before its read.
    NetSocketHandle handles[kMostPolled];
    int count = 0;
    for (int i = 0; count < kMostPolled; i++) {
        NetSocketRecord* s = static_cast<NetSocketRecord*>(tree234_index(m_sockets, i));
        if (!s)
            break;
        handles[count++] = s->handle;
    }
    int alive = 1;
    for (int i = 0; i < count; i++) {
        NetSocketRecord* s = Find(handles[i]);
        // A socket closed by an earlier handler is no longer found, and is skipped.
        if (s && !s->handleClosed && OnRead(s) == 0)
            alive = 0;
    }
    return alive;
}

// ---- Addresses ----

SockAddr CWinNetwork::NameLookup(const char* host, char** canonicalName)
{
    // Always returns a record that the caller must free, and always sets *canonicalName to a heap
    // copy. Failure shows only in addr->error.
    SockAddr addr = mem_new<SockAddrRecord>();
    memset(addr, 0, sizeof *addr);
    addr->family = ADDRFAMILY_NAME;
    snprintf(addr->hostname, sizeof addr->hostname, "%s", host);
    *canonicalName = nullptr;
    if (!g_bound) {
        addr->error = kNoLibrary;
        *canonicalName = str_dup(host);
        return addr;
    }
    unsigned long numeric = g_ws.inet_addr(host);
    if (numeric != INADDR_NONE) {
        addr->family = ADDRFAMILY_IPV4;
        addr->address = g_ws.ntohl(numeric);
        *canonicalName = str_dup(host);
        return addr;
    }
    hostent* h = g_ws.gethostbyname(host);
    // Only an IPv4 answer with 4-byte addresses is used, and only its first address, which is
    // stored in host byte order.
    if (h && h->h_addrtype == AF_INET && h->h_length == 4 && h->h_addr_list && h->h_addr_list[0]) {
        uint32_t network;
        memcpy(&network, h->h_addr_list[0], 4);
        addr->family = ADDRFAMILY_IPV4;
        addr->address = g_ws.ntohl(network);
        char name[8192];
        snprintf(name, sizeof name, "%s", h->h_name ? h->h_name : host);
        *canonicalName = str_dup(name);
        return addr;
    }
    // A reply that exists but carries no usable IPv4 address counts as WSANO_DATA, which falls
    // through to the unknown-error text.
    int err = h ? WSANO_DATA : g_ws.WSAGetLastError();
    switch (err) {
    case WSAENETDOWN: addr->error = "Network is down"; break;
    case WSAHOST_NOT_FOUND: addr->error = "Host does not exist"; break;
    case WSATRY_AGAIN: addr->error = "Host not found"; break;
    default: addr->error = "gethostbyname: unknown error"; break;
    }
    *canonicalName = str_dup(host);
    return addr;
}

SockAddr CWinNetwork::NoNameLookup(const char* host)
{
    // Makes a name-only address without any lookup; its error stays null.
    SockAddr addr = mem_new<SockAddrRecord>();
    memset(addr, 0, sizeof *addr);
    addr->family = ADDRFAMILY_NAME;
    snprintf(addr->hostname, sizeof addr->hostname, "%s", host);
    return addr;
}

void CWinNetwork::AddressText(SockAddr addr, char* buffer, int size)
{
    // Host-order IPv4 prints the most significant byte first, so 0xC0A80001 gives 192.168.0.1. A
    // name prints as stored, and any other family gives an empty string. Output is cut to size.
    if (size <= 0)
        return;
    if (addr->family == ADDRFAMILY_IPV4) {
        uint32_t a = addr->address;
        snprintf(buffer, size, "%u.%u.%u.%u", (a >> 24) & 255, (a >> 16) & 255, (a >> 8) & 255,
                 a & 255);
    } else if (addr->family == ADDRFAMILY_NAME) {
        snprintf(buffer, size, "%s", addr->hostname);
    } else {
        buffer[0] = '\0';
    }
}

int CWinNetwork::AddressKind(SockAddr addr)
{
    // Every family other than a name reports as IPv4.
    return addr->family == ADDRFAMILY_NAME ? ADDRTYPE_NAME : ADDRTYPE_IPV4;
}

void CWinNetwork::AddressCopy(SockAddr addr, unsigned char* buffer)
{
    // Writes the four address bytes in network order, high byte first. For a name nothing is
    // written and the buffer keeps its contents.
    if (addr->family != ADDRFAMILY_IPV4)
        return;
    for (int i = 0; i < 4; i++)
        buffer[i] = static_cast<unsigned char>(addr->address >> (24 - 8 * i));
}

const char* CWinNetwork::AddressError(SockAddr addr)
{
    return addr->error;
}

void CWinNetwork::FreeAddress(SockAddr addr)
{
    mem_free(addr);
}

int CWinNetwork::IsLocalHostName(const char* text)
{
    // Matches exactly localhost, case-sensitively.
    return strcmp(text, "localhost") == 0;
}

int CWinNetwork::IsNumericHost(const char* text)
{
    // False whenever the library is not bound.
    return g_bound && g_ws.inet_addr(text) != INADDR_NONE;
}

void CWinNetwork::LoadInterfaces()
{
    // The raw buffer is walked in 76-byte steps, so the record size is checked when building.
    static_assert(sizeof(INTERFACE_INFO) == 76, "interface record size");
    // Marked as loaded before any step can fail, so a failed query is not retried and simply
    // leaves no interfaces.
    m_interfacesLoaded = true;
    m_interfaceCount = 0;
    if (!g_bound || !g_ws.WSAIoctl)
        return;
    SOCKET probe = g_ws.socket(AF_INET, SOCK_DGRAM, 0);
    if (probe == INVALID_SOCKET)
        return;
    DWORD bytes = 0;
    if (g_ws.WSAIoctl(probe, SIO_GET_INTERFACE_LIST, nullptr, 0, m_interfaces, sizeof m_interfaces,
                      &bytes, nullptr, nullptr) == 0) {
        m_interfaceCount = static_cast<int>(bytes / sizeof(INTERFACE_INFO));
        // At most 16 records are read from the buffer.
        if (m_interfaceCount > 16)
            m_interfaceCount = 16;
    }
    g_ws.closesocket(probe);
}

int CWinNetwork::IsLocalAddress(SockAddr addr)
{
    // Only IPv4 addresses can be local. Any 127.x.x.x address is local; any other address is
    // compared with the interface list, which is loaded on first use.
    if (addr->family != ADDRFAMILY_IPV4)
        return 0;
    if ((addr->address >> 24) == 127)
        return 1;
    if (!m_interfacesLoaded)
        LoadInterfaces();
    for (int i = 0; i < m_interfaceCount; i++) {
        INTERFACE_INFO info;
        // Each record is copied out of the byte buffer before its fields are read.
        memcpy(&info, m_interfaces + i * sizeof info, sizeof info);
        if (g_ws.ntohl(info.iiAddress.AddressIn.sin_addr.s_addr) == addr->address)
            return 1;
    }
    return 0;
}

// ---- Sockets ----

Socket CWinNetwork::NewSocket(SockAddr addr, int port, int privilegedPort, int oobInline,
                              int noDelay, int keepAlive, Plug plug)
{
    // Always returns a record. A failure is reported through its error field, and a failed record
    // is never put in the tree. The address is freed on every path, so the caller gives it up with
    // the call.
    NetSocketRecord* s = mem_new<NetSocketRecord>();
    memset(s, 0, sizeof *s);
    s->ops = &m_ops;
    s->handle = INVALID_SOCKET;
    s->plug = plug;
    s->net = this;
    s->oobInline = oobInline;
    bytechain_init(&s->output);
    Socket result = reinterpret_cast<Socket>(s);

    if (!g_bound || !m_sockets) {
        s->error = kNoLibrary;
        FreeAddress(addr);
        return result;
    }
    if (addr->family != ADDRFAMILY_IPV4) {
        s->error = ErrorText(WSAEAFNOSUPPORT);
        FreeAddress(addr);
        return result;
    }
    SOCKET h = g_ws.socket(AF_INET, SOCK_STREAM, 0);
    if (h == INVALID_SOCKET) {
        s->error = ErrorText(g_ws.WSAGetLastError());
        FreeAddress(addr);
        return result;
    }
    s->handle = h;

    BOOL on = TRUE;
    const char* opt = reinterpret_cast<const char*>(&on);
    if (oobInline)
        g_ws.setsockopt(h, SOL_SOCKET, SO_OOBINLINE, opt, sizeof on);
    if (noDelay)
        g_ws.setsockopt(h, IPPROTO_TCP, TCP_NODELAY, opt, sizeof on);
    if (keepAlive)
        g_ws.setsockopt(h, SOL_SOCKET, SO_KEEPALIVE, opt, sizeof on);

    // With privilegedPort set, the local port starts at 1023 and steps down while it is in use:
    // with 1023 and 1022 taken, 1021 is bound. Port 1 is the last one tried. Without the flag,
    // port 0 lets the system choose.
    int localPort = privilegedPort ? 1023 : 0;
    for (;;) {
        sockaddr_in local;
        memset(&local, 0, sizeof local);
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = g_ws.htonl(INADDR_ANY);
        local.sin_port = g_ws.htons(static_cast<u_short>(localPort));
        if (g_ws.bind(h, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0)
            break;
        int err = g_ws.WSAGetLastError();
        if (err == WSAEADDRINUSE && privilegedPort && localPort > 1) {
            localPort--;
            continue;
        }
        s->error = ErrorText(err);
        FreeAddress(addr);
        return result;
    }

    // Selection is set before connect, so the connect call returns WSAEWOULDBLOCK instead of
    // blocking, and its completion arrives as a notification.
    if (const char* err = m_session->DoSelect(h, m_readNotices ? NETSELECT_ALL : NETSELECT_NO_READ)) {
        s->error = err;
        FreeAddress(addr);
        return result;
    }

    sockaddr_in remote;
    memset(&remote, 0, sizeof remote);
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = g_ws.htonl(addr->address);
    remote.sin_port = g_ws.htons(static_cast<u_short>(port));
    FreeAddress(addr);
    // An immediate connect makes the socket writable at once; a pending one waits for
    // NETEVENT_CONNECT. Any other failure leaves the record out of the tree with its handle still
    // set, so OpClose closes it.
    if (g_ws.connect(h, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        int err = g_ws.WSAGetLastError();
        if (err != WSAEWOULDBLOCK) {
            s->error = ErrorText(err);
            return result;
        }
    } else {
        s->writable = 1;
    }
    tree234_add(m_sockets, s);
    return result;
}

void CWinNetwork::TrySend(NetSocketRecord* s)
{
    // Sends in a fixed order: first the byte that goes before the urgent one, then the urgent byte
    // as out-of-band data, then the queue from its front. It loops until nothing is left or a send
    // stops it.
    for (;;) {
        const char* data;
        int length;
        int flags = 0;
        void* head = nullptr;
        if (s->urgentLeadPending) {
            data = &s->urgentLead;
            length = 1;
        } else if (s->urgentPending) {
            data = &s->urgentByte;
            length = 1;
            flags = MSG_OOB;
        } else if (bytechain_size(&s->output) > 0) {
            bytechain_prefix(&s->output, &head, &length);
            data = static_cast<const char*>(head);
        } else {
            return;
        }
        int sent = g_ws.send(s->handle, data, length, flags);
        // A partial send of the queue consumes only the bytes sent, and the loop sends the rest.
        if (sent > 0) {
            if (s->urgentLeadPending)
                s->urgentLeadPending = 0;
            else if (s->urgentPending)
                s->urgentPending = 0;
            else
                bytechain_consume(&s->output, sent);
            continue;
        }
        int err = sent < 0 ? g_ws.WSAGetLastError() : 0;
        // A would-block failure clears writable, so nothing more is tried until OnWrite. Other
        // errors are stored for PendingErrors instead of calling the owner from inside a write. A
        // send that returns 0 ends the attempt and leaves writable set.
        if ((err < WSABASEERR && sent < 0) || err == WSAEWOULDBLOCK) {
            s->writable = 0;
            return;
        }
        if (err)
            s->pendingError = err;
        return;
    }
}

int CWinNetwork::SelectResult(NetSocketHandle handle, uint32_t eventWord)
{
    if (!handle || !g_bound)
        return 1;
    NetSocketRecord* s = Find(handle);
    if (!s)
        return 1;
    // The error code sits in the high 16 bits and the event in the low 16, so a word of 0x274D0010
    // carries error 10061 and goes straight to Closing. A zero handle, an unknown handle or an
    // unbound library is ignored and returns 1.
    int err = static_cast<int>(eventWord >> 16);
    if (err)
        return CallClosing(s, ErrorText(err), err);
    switch (eventWord & 0xFFFF) {
    case NETEVENT_READ: return OnRead(s);
    case NETEVENT_WRITE: return OnWrite(s);
    case NETEVENT_OOB: return OnOutOfBand(s);
    case NETEVENT_CONNECT:
        // Marks the socket writable without sending; queued bytes go out on the next OpWrite or
        // OnWrite.
        s->connected = 1;
        s->writable = 1;
        return 1;
    case NETEVENT_CLOSE: return OnClose(s);
    default: return 1;
    }
}

int CWinNetwork::OnRead(NetSocketRecord* s)
{
    // A frozen socket reads nothing. The missed notification is remembered, so OpSetFrozen can ask
    // for a new one on thaw.
    if (s->frozen) {
        s->frozenReadable = 1;
        return 1;
    }
    int urgent = 0;
    if (s->oobInline) {
        // Urgent only on a clear answer that urgent data waits: a query that fails, or one that
        // answers TRUE (no urgent data), leaves the data normal.
        u_long atMark = 1;
        if (g_ws.ioctlsocket(s->handle, SIOCATMARK, &atMark) == 0 && atMark == 0)
            urgent = 1;
    }
    char buf[kReadSize];
    int n = g_ws.recv(s->handle, buf, sizeof buf, 0);
    m_lastReadFilled = n == static_cast<int>(sizeof buf);
    // A would-block read returns 1 without calling the owner; a read of 0 bytes means the stream
    // has ended.
    if (n < 0) {
        int err = g_ws.WSAGetLastError();
        if (err == WSAEWOULDBLOCK)
            return 1;
        return CallClosing(s, ErrorText(err), err);
    }
    if (n == 0)
        return CallEndOfStream(s);
    return CallReceive(s, urgent, buf, n);
}

// The end of the stream is clean only when the host closed it. Some socket layers (Wine's among them)
// report a reset that came after data as a plain end, with no error at all; a send of nothing then
// still fails with the reset, where after an orderly close it succeeds.
int CWinNetwork::CallEndOfStream(NetSocketRecord* s)
{
    char none = 0;
    int err = 0;
    if (g_ws.send(s->handle, &none, 0, 0) < 0) {
        err = g_ws.WSAGetLastError();
        if (err == WSAEWOULDBLOCK)
            err = 0;
    }
    return err ? CallClosing(s, ErrorText(err), err) : CallClosing(s, nullptr, 0);
}

int CWinNetwork::OnWrite(NetSocketRecord* s)
{
    int before = Queued(s);
    s->writable = 1;
    TrySend(s);
    int after = Queued(s);
    // The owner hears the remaining queue size only when the queue shrank, so a write notification
    // with nothing queued calls no one.
    if (after < before)
        (*s->plug)->Sent(s->plug, after);
    return 1;
}

int CWinNetwork::OnOutOfBand(NetSocketRecord* s)
{
    char buf[kReadSize];
    // Reads urgent data that arrived out of line and passes it on with urgent set to 2; a failed
    // or empty read is ignored.
    int n = g_ws.recv(s->handle, buf, sizeof buf, MSG_OOB);
    if (n > 0)
        return CallReceive(s, 2, buf, n);
    return 1;
}

int CWinNetwork::OnClose(NetSocketRecord* s)
{
    // Drains all still-readable data before reporting the end, so nothing that arrived before the
    // close is lost. The handle is saved first because the owner may free the record inside
    // Receive.
    NetSocketHandle handle = s->handle;
    char buf[kReadSize];
    int result = 1;
    for (;;) {
        int n = g_ws.recv(handle, buf, sizeof buf, 0);
        if (n > 0) {
            result = CallReceive(s, 0, buf, n);
            // The owner may have closed the socket from inside Receive.
            if (!Owns(s, handle))
                return result;
            continue;
        }
        if (n == 0)
            return CallEndOfStream(s);
        int err = g_ws.WSAGetLastError();
        if (err != WSAEWOULDBLOCK)
            return CallClosing(s, ErrorText(err), err);
        return result;
    }
}

void CWinNetwork::PendingErrors()
{
    if (!m_sockets)
        return;
    // Reports each stored send error through Closing, one at a time. The scan restarts from the
    // first socket after every call, because the owner may close sockets and shift the tree's
    // indexes.
    bool again = true;
    while (again) {
        again = false;
        for (int i = 0;; i++) {
            NetSocketRecord* s = static_cast<NetSocketRecord*>(tree234_index(m_sockets, i));
            if (!s)
                break;
            if (!s->pendingError)
                continue;
            // Cleared first, so an owner that keeps the socket hears of it once.
            int err = s->pendingError;
            s->pendingError = 0;
            CallClosing(s, ErrorText(err), err);
            again = true;
            break;
        }
    }
}

// ---- SocketOps ----

Plug CWinNetwork::OpGetPlug(Socket sock, Plug replacement)
{
    NetSocketRecord* s = Rec(sock);
    Plug old = s->plug;
    // A null replacement only reads the current owner.
    if (replacement)
        s->plug = replacement;
    return old;
}

void CWinNetwork::OpClose(Socket sock)
{
    NetSocketRecord* s = Rec(sock);
    CWinNetwork* net = s->net;
    // The record leaves the tree only if it is the one registered under its handle, which skips
    // records that Unload has already removed. Notifications are turned off before the handle is
    // closed. The record is freed, so the Socket must not be used afterwards.
    if (net->m_sockets && net->Owns(s, s->handle))
        tree234_delete(net->m_sockets, s);
    if (!s->handleClosed && s->handle != INVALID_SOCKET && g_bound) {
        net->m_session->DoSelect(s->handle, NETSELECT_OFF);
        g_ws.closesocket(s->handle);
    }
    bytechain_clear(&s->output);
    mem_free(s);
}

int CWinNetwork::OpWrite(Socket sock, const char* data, int length)
{
    NetSocketRecord* s = Rec(sock);
    // The data is queued first and sent at once when the socket is writable. The return value is
    // what is still queued, which is the whole queue before the connect completes.
    bytechain_add(&s->output, data, length);
    if (s->writable && !s->handleClosed)
        s->net->TrySend(s);
    return bytechain_size(&s->output);
}

// Urgent data is one byte; a second byte before it (the IAC of a telnet Synch) goes as normal
// data just before it, so that emptying the queue can never part the two.
int CWinNetwork::OpWriteUrgent(Socket sock, const char* data, int length)
{
    NetSocketRecord* s = Rec(sock);
    // Lengths other than 1 or 2 change nothing. Queued normal output is discarded. The return
    // value counts only the pending urgent bytes.
    if (length < 1 || length > 2)
        return s->urgentLeadPending + s->urgentPending;
    bytechain_clear(&s->output);
    s->urgentLeadPending = length == 2;
    if (length == 2)
        s->urgentLead = data[0];
    s->urgentByte = data[length - 1];
    s->urgentPending = 1;
    if (s->writable && !s->handleClosed)
        s->net->TrySend(s);
    return s->urgentLeadPending + s->urgentPending;
}

// Does nothing, because data goes out as soon as the socket is writable.
void CWinNetwork::OpFlush(Socket)
{
}

void CWinNetwork::OpSetPrivate(Socket sock, void* ptr)
{
    Rec(sock)->privatePtr = ptr;
}

void* CWinNetwork::OpGetPrivate(Socket sock)
{
    return Rec(sock)->privatePtr;
}

void CWinNetwork::OpSetFrozen(Socket sock, int frozen)
{
    NetSocketRecord* s = Rec(sock);
    // Only a change of state does anything. frozenReadable is cleared on freezing and on thawing
    // alike.
    if (s->frozen == frozen)
        return;
    s->frozen = frozen;
    if (!frozen && s->frozenReadable && !s->handleClosed && g_bound) {
        // Any receive call makes the system post a fresh read notification.
        char c;
        g_ws.recv(s->handle, &c, 1, MSG_PEEK);
    }
    s->frozenReadable = 0;
}

const char* CWinNetwork::OpSocketError(Socket sock)
{
    return Rec(sock)->error;
}

const char* CWinNetwork::ErrorText(int code)
{
    static const struct {
        int code;
        const char* text;
    } table[] = {
        {10004, "Network error: Interrupted function call"},
        {10013, "Network error: Permission denied"},
        {10014, "Network error: Bad address"},
        {10022, "Network error: Invalid argument"},
        {10024, "Network error: Too many open files"},
        {10035, "Network error: Resource temporarily unavailable"},
        {10036, "Network error: Operation now in progress"},
        {10037, "Network error: Operation already in progress"},
        {10038, "Network error: Socket operation on non-socket"},
        {10039, "Network error: Destination address required"},
        {10040, "Network error: Message too long"},
        {10041, "Network error: Protocol wrong type for socket"},
        {10042, "Network error: Bad protocol option"},
        {10043, "Network error: Protocol not supported"},
        {10044, "Network error: Socket type not supported"},
        {10045, "Network error: Operation not supported"},
        {10046, "Network error: Protocol family not supported"},
        {10047, "Network error: Address family not supported by protocol family"},
        {10048, "Network error: Address already in use"},
        {10049, "Network error: Cannot assign requested address"},
        {10050, "Network error: Network is down"},
        {10051, "Network error: Network is unreachable"},
        {10052, "Network error: Network dropped connection on reset"},
        {10053, "Network error: Software caused connection abort"},
        {10054, "Network error: Connection reset by peer"},
        {10055, "Network error: No buffer space available"},
        {10056, "Network error: Socket is already connected"},
        {10057, "Network error: Socket is not connected"},
        {10058, "Network error: Cannot send after socket shutdown"},
        {10060, "Network error: Connection timed out"},
        {10061, "Network error: Connection refused"},
        {10064, "Network error: Host is down"},
        {10065, "Network error: No route to host"},
        {10067, "Network error: Too many processes"},
        {10101, "Network error: Graceful shutdown in progress"},
    };
    // Searches the Winsock error numbers one by one; codes not in the table, 0 included, give
    // Unknown network error.
    for (const auto& row : table)
        if (row.code == code)
            return row.text;
    return "Unknown network error";
}
