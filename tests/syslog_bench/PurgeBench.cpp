// The cost of one walk of a large log tree for expired daily files (a year of daily files for a
// hundred devices with two ports each), and what the analysis thread's purge schedule makes of it
// over an idle day. A benchmark run by hand (see README), not a test.

#include "framework/Framework.h"
#include "syslog/HSLogAnalysisThread.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogExpiry.h"

#include <cstdio>
#include <string>

namespace {

const int kDevices = 100;
const int kPorts = 2;
const int kDays = 365;

bool MakeTree(const std::string& root)
{
    CTime now = CTime::GetCurrentTime();
    for (int d = 0; d < kDevices; ++d) {
        for (int p = 1; p <= kPorts; ++p) {
            std::string folder = root + "\\dev" + std::to_string(d) + "\\" + std::to_string(p);
            if (!CreateFolderTree(CString(folder.c_str())))
                return false;
            for (int day = 0; day < kDays; ++day) {
                CTime t = now - CTimeSpan(day, 0, 0, 0);
                char name[40];
                std::snprintf(name, sizeof name, "\\LOG_SYS_%04d%02d%02d.log", t.GetYear(), t.GetMonth(), t.GetDay());
                HANDLE file = ::CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE)
                    return false;
                ::CloseHandle(file);
            }
        }
    }
    return true;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Walks in a day of no traffic when every idle pass walks and then sleeps 500 ms.
long long WalksEveryIdlePass(double walkSeconds)
{
    return static_cast<long long>(24.0 * 3600.0 / (0.5 + walkSeconds));
}

// Walks in a day of no traffic under the purge schedule.
long long WalksOnSchedule()
{
    long long walks = 0;
    LONGLONG lastDay = -1;
    DWORD last = 0;
    for (DWORD ms = 0; ms < 24u * 3600 * 1000; ms += 1000) {   // the thread looks every second
        LONGLONG today = ms < 12u * 3600 * 1000 ? 20000 : 20001;   // midnight falls in the day
        if (!IsPurgeDue(today, lastDay, ms - last, FALSE))
            continue;
        ++walks;
        lastDay = today;
        last = ms;
    }
    return walks;
}

} // namespace

int main()
{
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    std::string root = std::string(folder) + "\\purge-bench";
    std::printf("making %d daily files...\n", kDevices * kPorts * kDays);
    if (!MakeTree(root)) {
        std::fprintf(stderr, "could not make the tree under %s\n", root.c_str());
        return 1;
    }
    SyslogSettings settings;
    settings.path = root.c_str();
    settings.period = kDays + 10;   // nothing expires: the walk alone is measured
    CHSLogAnalysisThread analysis;
    analysis.Configure(settings, nullptr, nullptr);
    LARGE_INTEGER start, end;
    const int kWalks = 3;
    ::QueryPerformanceCounter(&start);
    for (int i = 0; i < kWalks; ++i)
        analysis.PurgeOldLogs();
    ::QueryPerformanceCounter(&end);
    double walk = Seconds(start, end) / kWalks;
    long long before = WalksEveryIdlePass(walk);
    long long after = WalksOnSchedule();
    std::printf("one walk of %d files: %.0f ms\n", kDevices * kPorts * kDays, walk * 1000.0);
    std::printf("idle day, a walk every idle pass (500 ms apart): %lld walks, %.0f s of disk scanning\n", before, before * walk);
    std::printf("idle day, at start and on the new day: %lld walks, %.1f s of disk scanning\n", after, after * walk);
    return 0;
}
