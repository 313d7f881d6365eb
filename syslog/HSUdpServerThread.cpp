/*
 * Runs the UDP syslog receiver on its own thread. InitInstance opens a socket bound to every local
 * address on the syslog port, and Run loops on recvfrom until a stop is requested. Each datagram
 * that fits is wrapped in a SyslogRecord stamped with the time of receipt and pushed to the shared
 * record queue. The one-second receive timeout makes recvfrom return regularly, so a stop request
 * is seen within about a second. CloseSocket runs both at the end of the loop and in ExitInstance,
 * and its guards make the second call do nothing.
 */
#include "syslog/HSUdpServerThread.h"

#include "syslog/HSMessages.h"
#include "syslog/SyslogRecordQueue.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CHSUdpServerThread, CWinThread)

BEGIN_MESSAGE_MAP(CHSUdpServerThread, CWinThread)
END_MESSAGE_MAP()

namespace {

const DWORD kReceiveTimeoutMs = 1000;

} // namespace

CHSUdpServerThread::CHSUdpServerThread()
    : m_stop(0), m_sock(INVALID_SOCKET), m_started(false)
{
    std::memset(&m_wsaData, 0, sizeof m_wsaData);
    std::memset(&m_localAddr, 0, sizeof m_localAddr);
    // The frame owns and deletes the thread object in every case.
    m_bAutoDelete = FALSE;
}

BOOL CHSUdpServerThread::InitInstance()
{
    return OpenSocket();
}

int CHSUdpServerThread::Run()
{
    return ReceiveLoop();
}

int CHSUdpServerThread::ExitInstance()
{
    CloseSocket();
    return CWinThread::ExitInstance();
}

BOOL CHSUdpServerThread::OpenSocket()
{
    // m_started is set only after a successful WSAStartup, so CloseSocket calls WSACleanup once
    // for each startup that succeeded.
    if (WSAStartup(0x0202, &m_wsaData) != 0)
        return FALSE;
    m_started = true;

    m_sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_sock == INVALID_SOCKET) {
        ReportSocketError("socket()");
        CloseSocket();
        return FALSE;
    }
    DWORD timeout = kReceiveTimeoutMs;
    if (setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout) == SOCKET_ERROR) {
        ReportSocketError("setsockopt()");
        CloseSocket();
        return FALSE;
    }
    // A smaller buffer than asked for is still better than none: not a reason to stop.
    int buffer = HS_SOCKET_BUFFER;
    if (setsockopt(m_sock, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer),
                   sizeof buffer) == SOCKET_ERROR)
        ReportSocketError("setsockopt(SO_RCVBUF)");

    m_localAddr.sin_family = AF_INET;
    m_localAddr.sin_port = htons(HS_SYSLOG_UDP_PORT);
    m_localAddr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_sock, reinterpret_cast<sockaddr*>(&m_localAddr), sizeof m_localAddr) == SOCKET_ERROR) {
        ReportSocketError("bind()");
        CloseSocket();
        return FALSE;
    }
    return TRUE;
}

int CHSUdpServerThread::ReceiveLoop()
{
    // One byte more than a datagram may hold tells an oversized one from a full one, whatever
    // the platform reports for a cut datagram; one more for the closing zero.
    char buffer[HS_MAX_DATAGRAM + 2];
    std::memset(buffer, 0, sizeof buffer);
    SyslogRecordQueue* queue = SyslogRecordQueue::GetInstance();

    while (!IsStopRequested()) {
        sockaddr_in from;
        int fromLength = sizeof from;
        // Asking for one byte more than is kept tells the cases apart: a 512-byte datagram gives
        // 512 and is kept, while a longer one gives 513 or an error and is never queued.
        int received = recvfrom(m_sock, buffer, HS_MAX_DATAGRAM + 1, 0,
                                reinterpret_cast<sockaddr*>(&from), &fromLength);
        // A receive timeout also comes back as SOCKET_ERROR, so this branch is also how the loop
        // gets back to the stop check every second.
        if (received == SOCKET_ERROR) {
            ReportSocketError("recvfrom()");
            continue;
        }
        if (received < 0 || received > HS_MAX_DATAGRAM) {
            OutputDebugStringA("[recvfrom()] datagram longer than 512 bytes dropped\n");
            continue;
        }
        // The buffer holds HS_MAX_DATAGRAM + 2 bytes and received is at most 512 here, so the
        // closing zero always fits.
        buffer[received] = '\0';
        // The record is handed to the queue by pointer and is not deleted here.
        SyslogRecord* record = new SyslogRecord;
        record->received = CTime::GetCurrentTime();
        record->text = buffer;   // ends at the first zero byte
        queue->Push(record);
    }
    // The socket is closed on the receiving thread as soon as the loop ends, before ExitInstance
    // runs.
    CloseSocket();
    return 0;
}

void CHSUdpServerThread::CloseSocket()
{
    if (m_sock != INVALID_SOCKET) {
        closesocket(m_sock);
        m_sock = INVALID_SOCKET;
    }
    if (m_started) {
        WSACleanup();
        m_started = false;
    }
}

void CHSUdpServerThread::ReportSocketError(LPCSTR call)
{
    char* text = NULL;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text, which is freed with
    // LocalFree below; if the lookup fails, text stays NULL and only the call name is printed.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   NULL, WSAGetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<char*>(&text), 0, NULL);
    CString line;
    line.Format("[%s] %s", call, text != NULL ? text : "");
    // System messages usually end in CR LF already; this check makes sure every report ends in a
    // newline.
    if (line.Right(1) != "\n")
        line += "\n";
    OutputDebugStringA(line);
    if (text != NULL)
        LocalFree(text);
}
