#pragma once
// The datagram socket of the device dialogs: once it has an owner window, every notice of data is
// handed to that window as WM_HM_SOCKET_RECEIVE, sent, and the window reads the datagram itself.

#include "framework/Framework.h"
#include "manager/devices/HMDeviceDatagram.h"

class CHMClientSocket : public CAsyncSocket {
public:
    CHMClientSocket() = default;

    void SetOwner(HWND owner);
    void OnReceive(int errorCode) override;

    // A UDP socket on the local port (0: any), with the broadcast option when asked.
    BOOL CreateDatagram(UINT localPort, BOOL broadcast);
    // The 4-byte probe request to port 2002 of the host, or, with no host, of the broadcast address.
    void SendProbe(LPCSTR host);
    // One datagram into a zeroed 256-byte area: bytes read, or -1 when nothing was read.
    int ReadDatagram(BYTE* area, CString* from);
    // One datagram read and taken apart as a device's answer to a probe; FALSE when nothing was
    // read or what came is no such answer.
    BOOL ReadProbeReply(TarvelCryptProc crypt, DeviceProbeReply* reply, CString* from);

private:
    BOOL m_forward = FALSE;
    HWND m_owner = nullptr;
};
