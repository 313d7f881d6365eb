// Many sessions at line rate in the real main frame: one device with N ports whose feeders (the
// script console_scale.py, outside Wine) listen on consecutive loopback ports, opened through
// Connect All. While all are fed, a second thread types a key into the first session every quarter
// second (or at the pace given, none for 0) and times until its echo shows drawn in the window, and asks the main window and every
// session window to answer. Not a test: run by the script, which also measures the cores and the
// unread backlog,
//   python3 tests/term_session/console_scale.py build/x86_64 [N ...]
// or alone against feeders already listening:
//   tools/wine-run.sh build/x86_64/bench/bench_console_scale.exe N first-port seconds [key-ms]
#include "framework/Framework.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMPortView.h"
#include "manager/shell/MainFrame.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/term_session/SessionTestKit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;

struct Figures {
    int sessions = 0;
    std::vector<double> echoMs;
    int echoLost = 0;
    int keysUnfocused = 0;    // keys typed while the session did not have the keyboard focus
    int mainStalls = 0;       // the main window did not answer within 5 s
    int sessionStalls = 0;    // a session window did not answer within 5 s
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int keyMs = 250;          // a key this often; 0: none
};

CHMConsoleView* Console() { return dynamic_cast<CHMConsoleView*>(g_frame->GetView(5)); }
CHMPortView* Ports() { return dynamic_cast<CHMPortView*>(g_frame->GetView(2)); }

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double NowMs()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

void StoreDevice(int ports, int firstPort)
{
    DeviceInfo device;
    device.name = "scale";
    device.ip = "127.0.0.1";
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->RemoveAllPorts(DEVICE_KIND_REL, "scale");
    data->WriteDeviceSection(DEVICE_KIND_REL, &device);
    CPtrList list;
    for (int i = 0; i < ports; ++i) {
        PortInfo* port = new PortInfo;
        port->Reset();
        port->benable = "1";
        port->protocol = "0";
        char text[16];
        wsprintfA(text, "%d", firstPort + i);
        port->destport = text;
        wsprintfA(text, "port%02d", i + 1);
        port->porttitle = text;
        port->device_ip = "127.0.0.1";
        list.AddTail(port);
    }
    data->AppendPorts(DEVICE_KIND_REL, "scale", &list);
    CHMDataManager::FreePortList(&list);
}

// The marker cell of the first session: row 1, column 70 (the feeder draws it reversed on "a",
// plain on "b"); its colour at the cell's middle, from the window's own picture.
COLORREF MarkerColour(HWND window, HDC dc)
{
    IHMConsoleSession* first = Console()->GetSession(0);
    const CSize cell = first->GetCellSize();
    RECT frame, client;
    POINT origin = {0, 0};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    const int x = origin.x - frame.left + 69 * cell.cx + cell.cx / 2;
    const int y = origin.y - frame.top + cell.cy / 2;
    return GetPixel(dc, x, y);
}

bool Bright(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 128;
}

// Types "a" and "b" in turn into the first session; the echo shows as the marker turning bright
// and dark again.
void MeasureEcho(Figures& f, double seconds)
{
    HWND window = Console()->GetSession(0)->GetWindow();
    HDC dc = GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE);
    const double end = NowMs() + seconds * 1000.0;
    bool bright = Bright(MarkerColour(window, dc));
    // A key a quarter second, as a user types, whatever each round took.
    HANDLE pace = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    LARGE_INTEGER first;
    first.QuadPart = -10000LL * (f.keyMs > 0 ? f.keyMs : 250);
    SetWaitableTimer(pace, &first, f.keyMs > 0 ? f.keyMs : 250, nullptr, nullptr, FALSE);
    while (f.keyMs == 0 && NowMs() < end) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(g_frame->GetSafeHwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            ++f.mainStalls;
        WaitForSingleObject(pace, INFINITE);
    }
    while (NowMs() < end) {
        const char key = bright ? 'b' : 'a';
        if (!Console()->GetSession(0)->HasFocus())
            ++f.keysUnfocused;
        const double sent = NowMs();
        PostMessageA(window, WM_CHAR, static_cast<WPARAM>(key), 1);
        const bool seen = hxtest::WaitUntil([&] { return Bright(MarkerColour(window, dc)) != bright; }, 2000);
        if (seen) {
            f.echoMs.push_back(NowMs() - sent);
            bright = !bright;
        } else {
            // An echo later than the bound may still come: the next key goes by what shows then.
            ++f.echoLost;
            bright = Bright(MarkerColour(window, dc));
        }
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(g_frame->GetSafeHwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            ++f.mainStalls;
        WaitForSingleObject(pace, INFINITE);
    }
    CloseHandle(pace);
    ReleaseDC(window, dc);
}

DWORD WINAPI Measure(void* param)
{
    Figures& f = *static_cast<Figures*>(param);
    const double seconds = f.wallSeconds;
    std::printf("MEASURE START\n");
    std::fflush(stdout);
    const double cpu0 = ProcessCpuSeconds();
    const double t0 = NowMs();
    MeasureEcho(f, seconds);
    for (int i = 0; i < f.sessions; ++i) {
        DWORD_PTR result = 0;
        IHMConsoleSession* s = Console()->GetSession(i);
        if (s && !SendMessageTimeoutA(s->GetWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            ++f.sessionStalls;
    }
    f.cpuSeconds = ProcessCpuSeconds() - cpu0;
    f.wallSeconds = (NowMs() - t0) / 1000.0;
    std::printf("MEASURE END\n");
    std::fflush(stdout);
    return 0;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::printf("usage: bench_console_scale N first-port seconds [key-ms]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const int firstPort = std::atoi(argv[2]);
    Figures f;
    f.wallSeconds = std::atof(argv[3]);
    if (argc > 4)
        f.keyMs = std::max(std::atoi(argv[4]), 0);
    sessiontest::PrepareSessions();
    g_frame = shelltest::OpenShownMainFrame(theApp);
    if (!g_frame)
        return 1;
    g_frame->LoginOK();
    StoreDevice(n, firstPort);
    DeviceInfo device;
    device.name = "scale";
    Ports()->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), HM_PORT_FLAGS_REAL);

    const double opened = NowMs();
    Ports()->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
    const bool allOpen = hxtest::WaitUntil([&] {
        if (Console()->GetSessionCount() < n)
            return false;
        for (int i = 0; i < n; ++i)
            if (!Console()->GetSession(i)->GetWindow())
                return false;
        return true;
    }, 120000);
    f.sessions = Console()->GetSessionCount();
    std::printf("OPEN %d of %d in %.1f s%s\n", f.sessions, n, (NowMs() - opened) / 1000.0, allOpen ? "" : " (not all)");
    std::fflush(stdout);
    hxtest::PumpMessages(3000);   // the last windows settle and the feeders reach line rate
    // Keys go to the first session brought to the front with the focus, as a user types into the
    // window in sight that has the focus: a window that others hide is not drawn until it shows.
    // Brought there only now: the last windows to open take the focus as they show.
    if (f.sessions > 0) {
        IHMConsoleSession* first = Console()->GetSession(0);
        first->Focus();
        SetWindowPos(first->GetWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        hxtest::WaitUntil([&] { return first->HasFocus() != FALSE; }, 10000);
    }

    // The main window's thread waits for messages as the program's does, not polling: its cores
    // count in the figures.
    HANDLE thread = CreateThread(nullptr, 0, Measure, &f, 0, nullptr);
    const DWORD bound = static_cast<DWORD>(f.wallSeconds * 1000 + 600000);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < bound &&
           MsgWaitForMultipleObjects(1, &thread, FALSE, bound - (GetTickCount() - start), QS_ALLINPUT) ==
               WAIT_OBJECT_0 + 1)
        hxtest::PumpMessages(0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    const double closeStart = NowMs();
    Console()->SendMessage(WM_HM_CONSOLE_CLOSE_ALL, 0, 0);
    const double closeMs = NowMs() - closeStart;
    std::printf("RESULT sessions=%d cpu=%.2f echo_median=%.1f echo_p95=%.1f echo_lost=%d echoes=%d unfocused=%d "
                "main_stalls=%d session_stalls=%d close_all_ms=%.0f left=%d\n",
                f.sessions, f.cpuSeconds / f.wallSeconds, Percentile(f.echoMs, 0.5), Percentile(f.echoMs, 0.95),
                f.echoLost, static_cast<int>(f.echoMs.size()), f.keysUnfocused, f.mainStalls, f.sessionStalls,
                closeMs, Console()->GetSessionCount());
    std::fflush(stdout);
    g_frame->Logout();
    return 0;
}
