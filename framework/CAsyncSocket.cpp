/*
 * Wraps a Windows Sockets handle as an object whose network events arrive as virtual calls. Each
 * thread keeps one hidden message-only window, made on its first AsyncSelect, to which
 * WSAAsyncSelect posts notifications. The window's handler looks the socket handle up in a
 * process-wide, locked map from handles to objects and dispatches by event kind. Attach enters a
 * socket in the map and selects its events, while Detach and Close remove it, so a notification
 * posted for a socket closed meanwhile finds nothing and is dropped. Addresses are IPv4 only,
 * given as dotted text or host names.
 */
#include "framework/CAsyncSocket.h"

#include "framework/AfxInit.h"
#include "framework/AfxThreadState.h"
#include "framework/CWnd.h"

#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

namespace {

// This is the message number handed to WSAAsyncSelect and matched by the hidden window's map
// below.
const UINT WM_SOCKET_NOTIFY = 0x0373;

// The hidden window that takes this thread's socket notifications.
class CSocketWnd : public CWnd {
public:
    // wParam is the socket handle and lParam packs the event and error, as WSAAsyncSelect posts
    // them.
    LRESULT OnSocketNotify(WPARAM wParam, LPARAM lParam)
    {
        CAsyncSocket::DoCallBack(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSocketWnd, CWnd)
    ON_MESSAGE(WM_SOCKET_NOTIFY, &CSocketWnd::OnSocketNotify)
END_MESSAGE_MAP()

HWND SocketWindow()
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pSocketWnd)
        return state->m_pSocketWnd->m_hWnd;
    CSocketWnd* wnd = new CSocketWnd;
    // A message-only window is never shown and only receives messages. If creation fails, the
    // thread state keeps no window, so the next AsyncSelect tries again.
    if (!wnd->CreateEx(0, nullptr, "socket notifications", WS_OVERLAPPED, 0, 0, 0, 0, HWND_MESSAGE, nullptr)) {
        delete wnd;
        return nullptr;
    }
    // The window is kept in the thread state so AfxSocketTerm, called from AfxTermThreadState, can
    // destroy it when the thread ends.
    state->m_pSocketWnd = wnd;
    return wnd->m_hWnd;
}

// Sockets by handle, for every thread: a socket may be closed on another thread than its own.
class SocketMap {
public:
    SocketMap() { InitializeCriticalSection(&m_lock); }
    ~SocketMap() { DeleteCriticalSection(&m_lock); }
    void Set(SOCKET s, CAsyncSocket* socket)
    {
        EnterCriticalSection(&m_lock);
        // A handle already present is overwritten, so the latest object attached to a handle wins.
        m_map[s] = socket;
        LeaveCriticalSection(&m_lock);
    }
    void Remove(SOCKET s)
    {
        EnterCriticalSection(&m_lock);
        m_map.erase(s);
        LeaveCriticalSection(&m_lock);
    }
    CAsyncSocket* Find(SOCKET s)
    {
        EnterCriticalSection(&m_lock);
        auto it = m_map.find(s);
        CAsyncSocket* found = it == m_map.end() ? nullptr : it->second;
        LeaveCriticalSection(&m_lock);
        return found;
    }

private:
    CRITICAL_SECTION m_lock;
    std::map<SOCKET, CAsyncSocket*> m_map;
};

SocketMap& Sockets()
{
    static SocketMap* map = new SocketMap;   // global sockets may close while statics are torn down
    return *map;
}

void Register(CAsyncSocket* socket)
{
    Sockets().Set(socket->m_hSocket, socket);
}

void Unregister(SOCKET s)
{
    Sockets().Remove(s);
}

// The address for a host text: dotted, a name looked up, or none (any address).
bool ResolveAddress(LPCSTR host, UINT port, sockaddr_in* out, ULONG emptyAddress)
{
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(static_cast<u_short>(port));
    // An empty or missing host takes the caller's fallback: INADDR_ANY for Bind, INADDR_BROADCAST
    // for SendTo.
    if (!host || !*host) {
        out->sin_addr.s_addr = htonl(emptyAddress);
        return true;
    }
    ULONG address = inet_addr(host);
    // inet_addr returns INADDR_NONE both for bad text and for the all-ones broadcast address, so
    // that one address is told apart by its text.
    if (address != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
        out->sin_addr.s_addr = address;
        return true;
    }
    // Anything not dotted is looked up by name, and only the first IPv4 address is used.
    hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
        // Lookup failure is reported as WSAEINVAL, so callers reading WSAGetLastError see a socket
        // error.
        WSASetLastError(WSAEINVAL);
        return false;
    }
    std::memcpy(&out->sin_addr, entry->h_addr_list[0], sizeof out->sin_addr);
    return true;
}

void AddressText(const sockaddr_in& address, CString& text, UINT& port)
{
    text = inet_ntoa(address.sin_addr);
    // The port comes back in host byte order.
    port = ntohs(address.sin_port);
}

} // namespace

CAsyncSocket::~CAsyncSocket()
{
    // Close, not Detach, so the handle is closed as well as unregistered.
    if (m_hSocket != INVALID_SOCKET)
        Close();
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCSTR lpszSocketAddress)
{
    if (!Socket(nSocketType, lEvent))
        return FALSE;
    if (Bind(nSocketPort, lpszSocketAddress))
        return TRUE;
    // When Bind fails, the new socket is closed. Its error is saved first and restored afterwards,
    // since closing may overwrite it.
    int error = WSAGetLastError();
    Close();
    WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat)
{
    // Sockets are started on first use, so a socket can be made without calling AfxSocketInit
    // first; later calls return at once.
    AfxSocketInit();
    SOCKET s = ::socket(nAddressFormat, nSocketType, nProtocolType);
    if (s == INVALID_SOCKET)
        return FALSE;
    if (Attach(s, lEvent))
        return TRUE;
    int error = WSAGetLastError();
    // Detach unregisters the handle and clears the member before the raw handle is closed.
    closesocket(Detach());
    WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent)
{
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    m_hSocket = hSocket;
    // The socket is entered in the map even if AsyncSelect then fails; both Socket and Accept
    // detach it on that failure.
    Register(this);
    return AsyncSelect(lEvent);
}

SOCKET CAsyncSocket::Detach()
{
    SOCKET s = m_hSocket;
    if (s != INVALID_SOCKET) {
        Unregister(s);
        // Only the calling thread's window is known here; selecting zero events stops further
        // notifications to it.
        HWND window = AfxGetThreadState()->m_pSocketWnd ? AfxGetThreadState()->m_pSocketWnd->m_hWnd : nullptr;
        if (window)
            WSAAsyncSelect(s, window, 0, 0);
    }
    m_hSocket = INVALID_SOCKET;
    return s;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    SOCKET s = m_hSocket;
    // The handle is removed from the map before closing, so a notification still queued for this
    // handle no longer reaches this object.
    Unregister(s);
    m_hSocket = INVALID_SOCKET;
    closesocket(s);
}

BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    // This may create the calling thread's hidden window, so a socket's notifications go to the
    // thread that last selected its events.
    HWND window = SocketWindow();
    if (!window) {
        // Without a window no notifications could arrive, and WSAENOTSOCK is the error reported.
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    return WSAAsyncSelect(m_hSocket, window, WM_SOCKET_NOTIFY, lEvent) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCSTR lpszSocketAddress)
{
    sockaddr_in address;
    // A null or empty address binds to every local interface.
    if (!ResolveAddress(lpszSocketAddress, nSocketPort, &address, INADDR_ANY))
        return FALSE;
    return ::bind(m_hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Connect(LPCSTR lpszHostAddress, UINT nHostPort)
{
    sockaddr_in address;
    if (!lpszHostAddress || !ResolveAddress(lpszHostAddress, nHostPort, &address, INADDR_ANY))
        return FALSE;
    return ::connect(m_hSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    SOCKET s = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (s == INVALID_SOCKET)
        return FALSE;
    // The connected handle goes to the caller's object; if Attach fails, it is detached and closed
    // so the handle is not left open.
    if (rConnectedSocket.Attach(s))
        return TRUE;
    closesocket(rConnectedSocket.Detach());
    return FALSE;
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR;
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return ::send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    return ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCSTR lpszHostAddress, int nFlags)
{
    sockaddr_in address;
    // An empty address sends to the broadcast address, unlike Bind, which falls back to the
    // any-address.
    if (!ResolveAddress(lpszHostAddress, nHostPort, &address, INADDR_BROADCAST))
        return SOCKET_ERROR;
    return ::sendto(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags,
                    reinterpret_cast<sockaddr*>(&address), sizeof address);
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    int length = sizeof address;
    int n = ::recvfrom(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags, reinterpret_cast<sockaddr*>(&address),
                       &length);
    // The address outputs are set only when the call succeeded; on SOCKET_ERROR they keep their
    // old values.
    if (n != SOCKET_ERROR)
        AddressText(address, rSocketAddress, rSocketPort);
    return n;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    return ::setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel)
{
    return ::getsockopt(m_hSocket, nLevel, nOptionName, static_cast<char*>(lpOptionValue), lpOptionLen) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument)
{
    // The argument goes in and comes back through a u_long, and is written back even when the call
    // fails.
    u_long argument = *lpArgument;
    BOOL ok = ::ioctlsocket(m_hSocket, lCommand, &argument) != SOCKET_ERROR;
    *lpArgument = static_cast<DWORD>(argument);
    return ok;
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort)
{
    sockaddr_in address;
    int length = sizeof address;
    if (::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&address), &length) == SOCKET_ERROR)
        return FALSE;
    AddressText(address, rSocketAddress, rSocketPort);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort)
{
    sockaddr_in address;
    int length = sizeof address;
    if (::getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&address), &length) == SOCKET_ERROR)
        return FALSE;
    AddressText(address, rPeerAddress, rPeerPort);
    return TRUE;
}

void PASCAL CAsyncSocket::DoCallBack(WPARAM wParam, LPARAM lParam)
{
    CAsyncSocket* socket = Sockets().Find(static_cast<SOCKET>(wParam));
    if (!socket)
        return;   // closed since the notification was posted
    // WSAGETSELECTERROR and WSAGETSELECTEVENT split lParam into the error (high word) and the
    // event (low word).
    int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
        // A notification can outlive the data it announced (read meanwhile by someone else).
        DWORD pending = 0;
        if (!socket->IOCtl(FIONREAD, &pending))
            error = WSAGetLastError();
        // With 0 bytes pending and error 0 the read notification is dropped.
        if (pending != 0 || error != 0)
            socket->OnReceive(error);
        break;
    }
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_OOB:
        socket->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        socket->OnAccept(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
}

void AFXAPI AfxSocketTerm()
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    CWnd* wnd = state->m_pSocketWnd;
    // The window is cleared from the thread state first, so a later AsyncSelect on this thread
    // makes a fresh window.
    state->m_pSocketWnd = nullptr;
    if (wnd && wnd->m_hWnd)
        wnd->DestroyWindow();
    // Sockets still selected on the destroyed window get no further notifications from it.
    delete wnd;
}
