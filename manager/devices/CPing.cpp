/*
 * Sends ICMP echo requests to one host over a raw socket and posts each outcome to a window. Ping
 * opens the socket, resolves the host to one IPv4 address and calls Attempt once per count. Each
 * Attempt builds a request with BuildRequest and Checksum, then reads datagrams until IsReplyTo
 * accepts one or the wait runs out. Error texts go out with message kind 0 and the final "1 host"
 * or "0 host" with kind 2, both as heap CStrings, followed by WM_HM_PING_DONE. The identifier and
 * sequence counters are shared by every run in the process.
 */
#include "manager/devices/CPing.h"

#include "manager/devices/HMDeviceMessages.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

const DWORD kReplyWait = 2000;   // the answer of a live host on a loaded network
// Larger than the 45-byte request plus a 60-byte IP header, the longest one, so a reply that
// carries IP options still fits.
const int kReadSize = 321;

// Process-wide counters, so concurrent runs draw different values through the interlocked
// increment.
volatile LONG g_identifier = 0;
volatile LONG g_sequence = 0;

unsigned short Next(volatile LONG* counter)
{
    // Only the low 16 bits are kept: the first value drawn is 1, and after 0xFFFF the next is 0.
    return static_cast<unsigned short>(::InterlockedIncrement(counter) & 0xFFFF);
}

// Owns the raw socket for one run: it is closed on every way out.
class RawSocket {
public:
    RawSocket() : m_socket(::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP)) {}
    ~RawSocket() { Close(); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    BOOL IsValid() const { return m_socket != INVALID_SOCKET; }
    SOCKET Get() const { return m_socket; }
    BOOL Close()
    {
        // Closing twice is harmless: the handle is cleared after the first close, so the
        // destructor after an explicit Close does nothing more.
        if (m_socket == INVALID_SOCKET)
            return TRUE;
        int result = ::closesocket(m_socket);
        m_socket = INVALID_SOCKET;
        return result == 0;
    }

private:
    SOCKET m_socket;
};

void PostText(HWND target, WPARAM kind, const CString& text)
{
    // The receiver takes ownership of the copy; it is deleted here only when the post fails and
    // nobody will ever receive it.
    CString* copy = new CString(text);
    if (!::PostMessageA(target, WM_HM_PING_RESULT, kind, reinterpret_cast<LPARAM>(copy)))
        delete copy;
}

} // namespace

unsigned short CPing::Checksum(const unsigned char* bytes, int length)
{
    unsigned long sum = 0;
    int i = 0;
    // Sums native-order 16-bit words; a last odd byte is added on its own.
    for (; i + 1 < length; i += 2) {
        unsigned short word;
        memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
        sum += bytes[i];
    // Folds the carries back in, e.g. 0x1A345 becomes 0xA345 + 0x1 = 0xA346, whose complement
    // 0x5CB9 is returned.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<unsigned short>(~sum);
}

std::string CPing::BuildRequest(unsigned short identifier, unsigned short sequence, DWORD ticks)
{
    std::string request(REQUEST_SIZE, '\0');
    // Type 8 and code 0; bytes 2-3 stay zero until the checksum is stored, and byte 8 stays zero.
    request[0] = 8;
    request[4] = static_cast<char>(identifier & 0xFF);
    request[5] = static_cast<char>(identifier >> 8);
    request[6] = static_cast<char>(sequence & 0xFF);
    request[7] = static_cast<char>(sequence >> 8);
    for (int i = 0; i < 4; ++i)
        request[9 + i] = static_cast<char>((ticks >> (8 * i)) & 0xFF);
    for (int i = 0; i < 32; ++i)
        request[13 + i] = static_cast<char>(0x20 + i);
    // The sum is taken while its own field is still zero, then stored in the byte order Checksum
    // read the words in.
    unsigned short sum = Checksum(reinterpret_cast<const unsigned char*>(request.data()), REQUEST_SIZE);
    memcpy(&request[2], &sum, 2);
    return request;
}

BOOL CPing::IsReplyTo(const char* datagram, int length, unsigned long from, unsigned short identifier,
                      unsigned short sequence)
{
    if (length < 20)
        return FALSE;
    const unsigned char* ip = reinterpret_cast<const unsigned char*>(datagram);
    // The low nibble counts 32-bit words, e.g. 0x45 gives a 20-byte header; the ICMP part starts
    // after it.
    int header = (ip[0] & 0x0F) * 4;
    if (header < 20 || length < header + 8)
        return FALSE;
    unsigned long source;
    memcpy(&source, ip + 12, 4);
    const unsigned char* icmp = ip + header;
    unsigned short id = static_cast<unsigned short>(icmp[4] | (icmp[5] << 8));
    unsigned short seq = static_cast<unsigned short>(icmp[6] | (icmp[7] << 8));
    // Type 0 with code 0 is an echo reply; the source address is compared in network order, as it
    // lies in the header.
    return source == from && icmp[0] == 0 && icmp[1] == 0 && id == identifier && seq == sequence;
}

void CPing::Report(HWND target, const CString& text)
{
    PostText(target, 0, text);
}

BOOL CPing::Attempt(unsigned long address, HWND target, BOOL* waitFailed)
{
    *waitFailed = FALSE;
    SOCKET socket = static_cast<SOCKET>(m_socket);
    unsigned short identifier = Next(&g_identifier);
    // Both counters advance on every attempt, so a late reply to an earlier attempt never matches
    // this one.
    unsigned short sequence = Next(&g_sequence);
    std::string request = BuildRequest(identifier, sequence, ::GetTickCount());
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    if (::sendto(socket, request.data(), REQUEST_SIZE, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
        SOCKET_ERROR)
        Report(target, "sendto()");
    // Anything else that arrives meanwhile (our own request on loopback, a late reply to an earlier
    // request) is read and passed over.
    DWORD start = ::GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps during
        // the wait.
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= kReplyWait)
            return FALSE;
        DWORD left = kReplyWait - elapsed;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        // The time left is split into seconds and microseconds, e.g. 1250 ms left gives {1,
        // 250000}.
        timeval wait = {static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
        // Winsock ignores the first argument of select.
        int ready = ::select(0, &readable, nullptr, nullptr, &wait);
        if (ready == SOCKET_ERROR) {
            *waitFailed = TRUE;
            return FALSE;
        }
        if (ready == 0)
            return FALSE;
        char datagram[kReadSize];
        sockaddr_in from = {};
        int fromLength = sizeof from;
        int length = ::recvfrom(socket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length == SOCKET_ERROR) {
            Report(target, "recvfrom()");
            return FALSE;
        }
        if (IsReplyTo(datagram, length, address, identifier, sequence))
            return TRUE;
    }
}

void CPing::Ping(int count, const char* host, HWND target)
{
    RawSocket socket;
    if (!socket.IsValid()) {
        Report(target, "socket()");
        return;
    }
    // Attempt reads the socket from this member; the RawSocket still owns it and closes it.
    m_socket = static_cast<UINT_PTR>(socket.Get());
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // An unresolvable host still ends the run with WM_HM_PING_DONE, but with lParam 0 instead of
    // 1.
    if (host == nullptr || ::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        CString text;
        text.Format("Host not found: %s", host != nullptr ? host : "");
        Report(target, text);
        ::PostMessageA(target, WM_HM_PING_DONE, 0, 0);
        return;
    }
    unsigned long address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    CString result = CString("0 ") + host;
    for (int attempt = 0; attempt < count; ++attempt) {
        BOOL waitFailed = FALSE;
        BOOL answered = Attempt(address, target, &waitFailed);
        // Each attempt overwrites the result, so the last attempt alone decides it; with a count
        // of 0 or less it stays "0 host".
        result = CString(answered ? "1 " : "0 ") + host;
        if (waitFailed) {
            Report(target, result);
            break;
        }
    }
    // Kind 2 marks the final result, as opposed to the error texts posted with kind 0.
    PostText(target, 2, result);
    ::PostMessageA(target, WM_HM_PING_DONE, 0, 1);
    if (!socket.Close())
        Report(target, "closesocket()");
}
