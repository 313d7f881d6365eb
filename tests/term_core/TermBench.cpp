// Throughput of the terminal core: 4 KiB chunks of typical output, reported in MB/s.
// Run by hand under Wine (it is no test): wine TermBench.exe [megabytes per case]
#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/settings/SessionSettings.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Numbered pangram lines cut to exactly 4096 bytes, like every chunk here.
std::string PlainText()
{
    std::string s;
    for (int line = 0; s.size() < 4096; ++line)
        s += "The quick brown fox jumps over the lazy dog " + std::to_string(line) + "\r\n";
    return s.substr(0, 4096);
}

// A colour SGR before every letter, with a line break after each 70 letters.
std::string EscapeHeavy()
{
    std::string s;
    for (int i = 0; s.size() < 4096; ++i) {
        s += "\033[3" + std::to_string(i % 8) + "m";
        s += static_cast<char>('a' + i % 26);
        if (i % 70 == 69)
            s += "\r\n";
    }
    return s.substr(0, 4096);
}

// Three bytes per line, so almost every byte pushes work onto scrolling.
std::string Scrolling()
{
    std::string s;
    while (s.size() < 4096)
        s += "x\r\n";
    return s.substr(0, 4096);
}

std::string Korean()
{
    // "한글 " in code page 949, over and over, with line ends.
    const std::string word = "\xc7\xd1\xb1\xdb ";
    std::string s;
    for (int i = 0; s.size() < 4096; ++i)
        s += i % 15 == 14 ? std::string("\r\n") : word;
    return s.substr(0, 4096);
}

// Each case gets a fresh terminal with code page 949 and a 1000-line scrollback, fed 400 line
// feeds before the clock starts.
double Run(const std::string& chunk, int megabytes)
{
    TermSession session;
    const TermCodePagesWith sys(949, 949);
    SessionConfig cfg;
    session_config_defaults(&cfg);
    CTelnetTerminal term(&session);
    term.Init(cfg, sys);
    term.Resize(24, 80, 1000);
    for (int i = 0; i < 400; ++i)       // a full scrollback before timing
        term.Data("\r\n", 2);
    // Whole chunks only: 64 megabytes of 4096-byte chunks make 16384 calls.
    const long chunks = static_cast<long>(megabytes) * 1024 * 1024 / static_cast<long>(chunk.size());
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    for (long i = 0; i < chunks; ++i)
        term.Data(chunk.data(), static_cast<int>(chunk.size()));
    QueryPerformanceCounter(&t1);
    const double seconds = static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
    // Megabytes fed, counted in MiB, divided by the seconds taken between the two counter reads.
    return static_cast<double>(chunks) * static_cast<double>(chunk.size()) / (1024.0 * 1024.0) / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // The first argument sets the megabytes per case; without it each case runs 64.
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 64;
    const struct {
        const char* name;
        std::string chunk;
    } cases[] = {
        {"plain text", PlainText()},
        {"escape-heavy (SGR before every character)", EscapeHeavy()},
        {"scrolling into a full 1000-line scrollback", Scrolling()},
        {"code page 949 text", Korean()},
    };
    for (const auto& c : cases)
        std::printf("%-46s %8.1f MB/s\n", c.name, Run(c.chunk, megabytes));
    return 0;
}
