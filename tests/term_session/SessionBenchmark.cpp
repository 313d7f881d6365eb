// Throughput of one shown session end to end: a loopback peer streams escape-heavy output, then
// asks for the cursor position (ESC [6n); the reply comes only once everything before it went
// through the socket, telnet, the interpreter and the drawing. Not a test: run it by hand,
//   tools/wine-run.sh build/i686/bench/bench_term_session.exe [megabytes]
#include <winsock2.h>
#include <windows.h>

#include "manager/datastore/HMDataManager.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "tests/harness/HxTest.h"
#include "tests/term_net/LoopbackPeer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Colours and attributes change before every character; a line end every 70 characters.
std::string EscapeHeavy()
{
    std::string s;
    for (int i = 0; s.size() < 64 * 1024; ++i) {
        s += "\033[" + std::to_string(31 + i % 7) + ";" + std::to_string(40 + (i / 7) % 8) + "m";
        s += static_cast<char>('A' + i % 26);
        if (i % 70 == 69)
            s += "\033[0m\r\n";
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 32;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    CHMDataManager::GetInstance()->InitDataFolders();
    HMInstallTelnetSessions();
    LoopbackPeer peer;
    const int port = peer.Listen();
    IHMConsoleSession* session = HMCreateConsoleSession();
    session->Setup("Bench", nullptr);
    session->SetAddress("127.0.0.1", port);
    session->Start();
    if (!peer.Accept(20000)) {
        std::printf("no connection\n");
        return 1;
    }
    hxtest::WaitUntil([&] { return session->GetWindow() != nullptr; }, 20000);
    peer.ReadFor(500);
    const std::string chunk = EscapeHeavy();
    const long chunks = static_cast<long>(megabytes) * 1024 * 1024 / static_cast<long>(chunk.size());
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    for (long i = 0; i < chunks; ++i)
        peer.Send(chunk);
    peer.Send("\033[6n");
    const std::string reply = peer.ReadUntil("R", 600000);
    QueryPerformanceCounter(&t1);
    const double seconds = static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    const double sent = static_cast<double>(chunks) * static_cast<double>(chunk.size()) / (1024.0 * 1024.0);
    std::printf("escape-heavy output to one shown session     %8.1f MB/s (%s)\n", sent / seconds,
                reply.find('R') != std::string::npos ? "reply seen" : "no reply");
    session->PostQuit();
    if (session->Stop())
        delete session;
    return 0;
}
