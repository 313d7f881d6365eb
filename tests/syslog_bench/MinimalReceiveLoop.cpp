// The yardstick of the syslog benchmark: a receive loop with nothing but the socket and a file.
//   MinimalReceiveLoop.exe PORT OUTPUT_FILE
// Appends every datagram as one line; ends on the datagram "END" or after an idle hour.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Largest datagram written to the file. The loop asks recv for one byte more than this, so a
// datagram that fills that extra byte can be told apart from one of exactly this size and is
// dropped rather than written cut short.
const int kMaxDatagram = 512;
const int kSocketBuffer = 8 * 1024 * 1024;   // as HollixSysLog asks for
// Each receive that times out counts as one idle step, so with 1000 ms per step an idle limit of
// 3600 steps ends the program after an hour with no datagrams.
const DWORD kTimeoutMs = 1000;
const int kIdleLimit = 3600;

// Returns INVALID_SOCKET when the socket cannot be made or bound; otherwise the socket is bound to
// the given port on all local IPv4 addresses. The two options are set before bind.
SOCKET OpenSocket(unsigned short port)
{
    SOCKET sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock == INVALID_SOCKET)
        return sock;
    DWORD timeout = kTimeoutMs;
    // The receive timeout lets the loop in main wake once a second to flush the file and count
    // idle time instead of blocking for ever.
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    int buffer = kSocketBuffer;
    setsockopt(sock, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // On a failed bind the socket is closed here, so the caller only has to test for
    // INVALID_SOCKET.
    if (bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
        closesocket(sock);
        return INVALID_SOCKET;
    }
    return sock;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: MinimalReceiveLoop PORT OUTPUT_FILE\n");
        return 2;
    }
    WSADATA wsa;
    if (WSAStartup(0x0202, &wsa) != 0)
        return 1;
    SOCKET sock = OpenSocket(static_cast<unsigned short>(std::atoi(argv[1])));
    if (sock == INVALID_SOCKET)
        return 1;
    FILE* out = std::fopen(argv[2], "ab");
    if (out == NULL)
        return 1;
    // Printed and flushed only once the socket is bound and the file is open, so a process driving
    // this program can wait for the line before it sends.
    std::printf("ready\n");
    std::fflush(stdout);

    // Two spare bytes: one for the byte past kMaxDatagram that marks an oversized datagram, and
    // one for the newline put after a datagram of up to kMaxDatagram bytes (index 512 at most).
    char buffer[kMaxDatagram + 2];
    int idle = 0;
    while (idle < kIdleLimit) {
        int received = recv(sock, buffer, kMaxDatagram + 1, 0);
        // Any receive error, the one-second timeout included, counts as an idle second. The file
        // is flushed while traffic pauses, so its contents are on disk between bursts.
        if (received == SOCKET_ERROR) {
            ++idle;
            std::fflush(out);
            continue;
        }
        idle = 0;
        if (received > kMaxDatagram)
            continue;
        // Only a datagram of exactly these three bytes stops the loop; "END" with a trailing
        // newline is written as data.
        if (received == 3 && std::memcmp(buffer, "END", 3) == 0)
            break;
        buffer[received] = '\n';
        std::fwrite(buffer, 1, received + 1, out);
    }
    std::fclose(out);
    closesocket(sock);
    WSACleanup();
    return 0;
}
