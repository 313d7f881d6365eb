/*
 * Wraps a UDP CAsyncSocket for the device dialogs: probes go to one host or the broadcast address,
 * and datagrams are read into fixed 256-byte areas and parsed by the datagram helpers.
 */
#include "manager/devices/HMClientSocket.h"

#include "manager/devices/HMDeviceMessages.h"

#include <cstdlib>
#include <cstring>

void CHMClientSocket::SetOwner(HWND owner)
{
    m_owner = owner;
    m_forward = TRUE;
}

void CHMClientSocket::OnReceive(int errorCode)
{
    // SendMessage is synchronous, so the owner reads the datagram before the base handler runs.
    if (m_forward && ::IsWindow(m_owner))
        ::SendMessageA(m_owner, WM_HM_SOCKET_RECEIVE, 0, 0);
    CAsyncSocket::OnReceive(errorCode);
}

BOOL CHMClientSocket::CreateDatagram(UINT localPort, BOOL broadcast)
{
    if (!Create(localPort, SOCK_DGRAM, FD_ALL_EVENTS))
        return FALSE;
    if (!broadcast)
        return TRUE;
    BOOL on = TRUE;
    return SetSockOpt(SO_BROADCAST, &on, sizeof on);
}

void CHMClientSocket::SendProbe(LPCSTR host)
{
    CString target = host != nullptr ? host : "";
    // With no host, the address comes from the environment variable; when that names no allowed
    // address, no probe is sent.
    if (target.IsEmpty() && !HMProbeBroadcastAddress(std::getenv("HM_TEST_BROADCAST_ADDR"), &target))
        return;
    SendTo(HM_PROBE_MAGIC, HM_PROBE_REQUEST_SIZE, HM_DEVICE_UDP_PORT, target);
}

int CHMClientSocket::ReadDatagram(BYTE* area, CString* from)
{
    // Zeroing first leaves no bytes from an earlier datagram behind what was read.
    std::memset(area, 0, HM_DATAGRAM_SIZE);
    UINT port = 0;
    return ReceiveFrom(area, HM_DATAGRAM_SIZE, *from, port);
}

BOOL CHMClientSocket::ReadProbeReply(TarvelCryptProc crypt, DeviceProbeReply* reply, CString* from)
{
    BYTE area[HM_DATAGRAM_SIZE];
    int received = ReadDatagram(area, from);
    // ReceiveFrom gives a negative count on failure, so the parse only sees what was actually
    // read.
    return received >= 0 && HMParseProbeReply(area, received, crypt, reply);
}
