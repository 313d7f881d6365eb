// Throughput of one session: escape-heavy telnet data from a loopback peer through the socket
// layer and the telnet backend into a counting sink. Not a test; run it by hand:
//   tools/wine-run.sh build/<name>/i686/tests/bench_term_net.exe [megabytes]
#include "tests/term_net/StandInSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct PeerJob {
    SOCKET listener;
    std::string block;
    long long total;
};

// One 64-byte line: plain text, doubled IACs, CR NULs and IAC NOPs, as a busy console gives.
std::string EscapeHeavyBlock()
{
    std::string line = std::string(48, 'x') + std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8) +
                       std::string("\r\0\r\0", 4) + std::string("\xff\xf1\xff\xf1", 4);
    std::string block;
    while (block.size() < (1 << 20))
        block += line;
    return block;
}

DWORD WINAPI PeerThread(void* arg)
{
    PeerJob* job = static_cast<PeerJob*>(arg);
    SOCKET conn = accept(job->listener, nullptr, nullptr);
    if (conn == INVALID_SOCKET)
        return 1;
    const int size = static_cast<int>(job->block.size());
    for (long long sent = 0; sent < job->total;) {
        int off = static_cast<int>(sent % size);
        int n = send(conn, job->block.data() + off, size - off, 0);
        if (n <= 0)
            break;
        sent += n;
    }
    // Closing with the client's bytes unread would reset the connection and lose data in flight.
    shutdown(conn, SD_SEND);
    char sink[4096];
    while (recv(conn, sink, sizeof sink, 0) > 0) {
    }
    closesocket(conn);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    long long megabytes = argc > 1 ? atoll(argv[1]) : 256;
    StartWinsock();
    PeerJob job;
    job.block = EscapeHeavyBlock();
    job.total = megabytes << 20;
    job.listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(job.listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(job.listener, 1);
    int len = sizeof a;
    getsockname(job.listener, reinterpret_cast<sockaddr*>(&a), &len);

    StandInSession s;
    s.keepData = false;
    HANDLE peer = CreateThread(nullptr, 0, PeerThread, &job, 0, nullptr);
    LARGE_INTEGER freq, start, end;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    if (const char* err = s.Connect(TestConfig(), "127.0.0.1", ntohs(a.sin_port))) {
        fprintf(stderr, "connect: %s\n", err);
        return 1;
    }
    MSG msg;
    while (!s.connectionGone && s.fatal.empty() && GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    QueryPerformanceCounter(&end);
    WaitForSingleObject(peer, 10000);
    CloseHandle(peer);
    closesocket(job.listener);

    double seconds = double(end.QuadPart - start.QuadPart) / double(freq.QuadPart);
    double wire = double(job.total) / (1 << 20);
    double delivered = double(s.deliveredBytes) / (1 << 20);
    printf("wire %.0f MB, delivered %.1f MB in %.2f s: %.1f MB/s on the wire, %.1f MB/s delivered "
           "(need 5.9 MB/s)\n",
           wire, delivered, seconds, wire / seconds, delivered / seconds);
    // Of each 64-byte line, 54 bytes reach the terminal.
    long long expected = job.total / 64 * 54;
    if (s.deliveredBytes != expected)
        fprintf(stderr, "delivered %lld bytes, expected %lld\n", s.deliveredBytes, expected);
    return s.fatal.empty() && s.deliveredBytes == expected ? 0 : 1;
}
