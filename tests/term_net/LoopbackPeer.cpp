/*
 * A test-side TCP peer on loopback that listens, accepts one connection and exchanges raw bytes
 * with the code under test. Call Listen first, then Accept, then the send and read helpers. All
 * sockets are non-blocking, so each read or write returns at once and the helpers poll through
 * hxtest::WaitUntil with a time limit. The listener and the accepted connection are separate
 * handles, and the destructor closes both.
 */
#include "tests/term_net/LoopbackPeer.h"

#include "tests/harness/HxTest.h"

LoopbackPeer::~LoopbackPeer()
{
    Close();
    CloseListener();
}

// Port 0 lets the system choose, and getsockname reads back the port actually bound, which is
// returned; -1 means bind failed.
int LoopbackPeer::Listen(int port)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    BOOL on = TRUE;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<u_short>(port));
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    listen(m_listener, 4);
    u_long nonBlocking = 1;
    // The listener is non-blocking so Accept can poll it instead of hanging.
    ioctlsocket(m_listener, FIONBIO, &nonBlocking);
    int len = sizeof a;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

bool LoopbackPeer::Accept(DWORD ms)
{
    // Polls accept until a connection arrives or ms passes.
    hxtest::WaitUntil([&] {
        conn = accept(m_listener, nullptr, nullptr);
        return conn != INVALID_SOCKET;
    }, ms);
    if (conn == INVALID_SOCKET)
        return false;
    u_long nonBlocking = 1;
    // Non-blocking reads return at once, and with Nagle off small writes go out without delay.
    ioctlsocket(conn, FIONBIO, &nonBlocking);
    BOOL on = TRUE;
    setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return true;
}

void LoopbackPeer::SetReceiveBuffer(int bytes)
{
    setsockopt(conn, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

bool LoopbackPeer::Send(const std::string& bytes)
{
    size_t off = 0;
    // A would-block or error ends this attempt with false. off is kept across attempts, so a retry
    // resumes after the last partial send, and the whole send gives up after 5 seconds.
    hxtest::WaitUntil([&] {
        while (off < bytes.size()) {
            int n = send(conn, bytes.data() + off, static_cast<int>(bytes.size() - off), 0);
            if (n <= 0)
                return false;
            off += n;
        }
        return true;
    }, 5000);
    return off == bytes.size();
}

bool LoopbackPeer::SendUrgent(const std::string& bytes)
{
    // Sends as urgent data; true only if every byte went out in this one call.
    return send(conn, bytes.data(), static_cast<int>(bytes.size()), MSG_OOB) ==
           static_cast<int>(bytes.size());
}

bool LoopbackPeer::ReadSome(std::string* out)
{
    char buf[65536];
    bool any = false;
    for (;;) {
        // Drains everything queued now; recv returns 0 on close or a negative value on
        // would-block, and either ends the loop.
        int n = recv(conn, buf, sizeof buf, 0);
        if (n <= 0)
            return any;
        out->append(buf, n);
        any = true;
    }
}

std::string LoopbackPeer::ReadFor(DWORD ms)
{
    std::string out;
    // The predicate never succeeds, so reading goes on for the whole ms; a last read then picks up
    // anything that arrived at the end.
    hxtest::WaitUntil([&] {
        ReadSome(&out);
        return false;
    }, ms);
    ReadSome(&out);
    return out;
}

std::string LoopbackPeer::ReadAtLeast(size_t n, DWORD ms)
{
    std::string out;
    // May return fewer than n bytes if time runs out.
    hxtest::WaitUntil([&] {
        ReadSome(&out);
        return out.size() >= n;
    }, ms);
    return out;
}

std::string LoopbackPeer::ReadUntil(const std::string& text, DWORD ms)
{
    std::string out;
    hxtest::WaitUntil([&] {
        ReadSome(&out);
        return out.find(text) != std::string::npos;
    }, ms);
    return out;
}

bool LoopbackPeer::PeerClosed(DWORD ms)
{
    return hxtest::WaitUntil([&] {
        char c;
        int n = recv(conn, &c, 1, MSG_PEEK);
        // A peek returning 0 means an orderly close, and any error other than would-block, such as
        // a reset, also counts as closed; peeking leaves data unread.
        return n == 0 || (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
    }, ms);
}

void LoopbackPeer::Close()
{
    if (conn != INVALID_SOCKET)
        closesocket(conn);
    // Marking the socket invalid makes repeat calls and the destructor do nothing.
    conn = INVALID_SOCKET;
}

void LoopbackPeer::Reset()
{
    if (conn == INVALID_SOCKET)
        return;
    // Linger on with a zero timeout makes closesocket abort the connection with a reset instead of
    // a normal close.
    linger l = {1, 0};
    setsockopt(conn, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    Close();
}

void LoopbackPeer::CloseListener()
{
    if (m_listener != INVALID_SOCKET)
        closesocket(m_listener);
    m_listener = INVALID_SOCKET;
}
