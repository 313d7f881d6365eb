#pragma once
// The receive thread: owns the UDP socket on port 514 and queues every datagram it takes.

#include "framework/Framework.h"

// Bytes of one datagram that are kept; a longer datagram is dropped whole.
const int HS_MAX_DATAGRAM = 512;
// Receive buffer asked of the system, so that a burst waits in the socket instead of being lost
// while this thread is not scheduled.
const int HS_SOCKET_BUFFER = 8 * 1024 * 1024;

class CHSUdpServerThread : public CWinThread {
    DECLARE_DYNCREATE(CHSUdpServerThread)

public:
    CHSUdpServerThread();

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    BOOL OpenSocket();
    int ReceiveLoop();
    static void ReportSocketError(LPCSTR call);

    // Written by the user-interface thread, read by this one on every pass.
    void RequestStop() { InterlockedExchange(&m_stop, 1); }
    BOOL IsStopRequested() const { return m_stop != 0; }

private:
    void CloseSocket();

    volatile LONG m_stop;
    WSADATA m_wsaData;
    SOCKET m_sock;
    sockaddr_in m_localAddr;
    bool m_started;

    DECLARE_MESSAGE_MAP()
};
