#pragma once
// A Windows socket whose events (read, write, connect, accept, close) arrive as calls of its
// virtual On... functions on the thread that created it, through that thread's hidden socket
// window; so a thread that has sockets must run a message loop.

#include "framework/CObject.h"
#include "framework/CString.h"

#ifndef FD_ALL_EVENTS
#define FD_ALL_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)
#endif

class CAsyncSocket : public CObject {
    DECLARE_DYNAMIC(CAsyncSocket)
public:
    CAsyncSocket() = default;
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // A socket bound to the port (0: any) and address (none: all), with the events wanted.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS,
                LPCSTR lpszSocketAddress = nullptr);
    BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS, int nProtocolType = 0,
                int nAddressFormat = AF_INET);
    BOOL Attach(SOCKET hSocket, long lEvent = FD_ALL_EVENTS);
    SOCKET Detach();
    virtual void Close();
    BOOL AsyncSelect(long lEvent = FD_ALL_EVENTS);

    BOOL Bind(UINT nSocketPort, LPCSTR lpszSocketAddress = nullptr);
    BOOL Connect(LPCSTR lpszHostAddress, UINT nHostPort);
    BOOL Listen(int nConnectionBacklog = 5);
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr, int* lpSockAddrLen = nullptr);
    BOOL ShutDown(int nHow = 1 /* sends */);

    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    // A datagram to the host (dotted address or name); no host means the limited broadcast address.
    int SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, LPCSTR lpszHostAddress = nullptr, int nFlags = 0);
    int ReceiveFrom(void* lpBuf, int nBufLen, CString& rSocketAddress, UINT& rSocketPort, int nFlags = 0);

    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
    BOOL IOCtl(long lCommand, DWORD* lpArgument);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    static int PASCAL GetLastError() { return WSAGetLastError(); }
    operator SOCKET() const { return m_hSocket; }

    virtual void OnReceive(int) {}
    virtual void OnSend(int) {}
    virtual void OnOutOfBandData(int) {}
    virtual void OnAccept(int) {}
    virtual void OnConnect(int) {}
    virtual void OnClose(int) {}

    // Runs the notification of the socket window for the socket it names.
    static void PASCAL DoCallBack(WPARAM wParam, LPARAM lParam);

    SOCKET m_hSocket = INVALID_SOCKET;
};

// Frees this thread's socket window (at the end of a thread).
void AFXAPI AfxSocketTerm();
