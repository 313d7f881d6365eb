#include "tests/syslog/SyslogSender.h"

// Before the harness, which brings in windows.h.
#include <winsock2.h>

#include "tests/harness/HxTest.h"

#include <cstdio>

namespace syslogtest {

namespace {

// The bytes as hexadecimal digits: a command line carries any datagram that way, zero bytes and
// code page 949 text included.
std::string Hex(const std::string& bytes)
{
    std::string hex;
    char two[3];
    for (unsigned char c : bytes) {
        // The three-byte buffer holds two digits and the zero, so each byte becomes exactly two
        // lowercase digits; 0x0a gives "0a".
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

} // namespace

bool SendFromPython(const std::vector<std::string>& datagrams)
{
    std::string command = "/usr/bin/python3 " + hxtest::Env("HX_SOURCE_DIR") + "/tests/syslog/send_syslog.py";
    // The "x" prefix keeps an empty datagram as a non-empty argument "x".
    for (const std::string& d : datagrams)
        command += " x" + Hex(d);
    return hxtest::RunLinux(command);
}

bool SendFromHere(const std::string& datagram)
{
    struct Winsock {
        WSADATA data;
        // Cleanup runs only when WSAStartup succeeded.
        bool up = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        ~Winsock()
        {
            if (up)
                WSACleanup();
        }
    } winsock;
    if (!winsock.up)
        return false;
    struct Udp {
        SOCKET sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        ~Udp()
        {
            if (sock != INVALID_SOCKET)
                closesocket(sock);
        }
    } udp;
    if (udp.sock == INVALID_SOCKET)
        return false;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(514);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int length = static_cast<int>(datagram.size());
    // A SOCKET_ERROR return never equals the length, so a failed send gives false.
    return sendto(udp.sock, datagram.data(), length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == length;
}

} // namespace syslogtest
