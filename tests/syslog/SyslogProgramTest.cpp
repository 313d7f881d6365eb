// HollixSysLog.exe itself under Wine, fed by real Linux syslog senders over loopback (Python and
// util-linux logger), with a stand-in HollixManager window of our own that records the copy-data
// it receives. Runs inside a network namespace of its own (in-netns.sh).
#include <gtest/gtest.h>

#include "manager/common/HMProgramDefs.h"
#include "manager/datastore/HMRecords.h"
#include "syslog/HSMessages.h"
#include "tests/harness/HxTest.h"
#include "tests/syslog/SyslogSender.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using hxtest::RunLinux;
using syslogtest::SendFromHere;
using syslogtest::SendFromPython;

namespace {

const char kDetectTitle[] = "Hollix Syslog - Detect Pattern";

struct Notice {
    int code;
    std::string first, second;
    WPARAM sender;
};

std::vector<Notice> g_notices;
LRESULT g_answer = HM_DETECTED_OPENED;

LRESULT CALLBACK ManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->cbData == sizeof(HMCopyDataRecord) && data->dwData == 0) {
            const HMCopyDataRecord* r = static_cast<const HMCopyDataRecord*>(data->lpData);
            g_notices.push_back({r->code, std::string(r->text1, strnlen(r->text1, 256)),
                                 std::string(r->text2, strnlen(r->text2, 256)), wParam});
        }
        return g_answer;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The window HollixSysLog addresses its copy-data to.
class ManagerStandIn {
public:
    ManagerStandIn()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ManagerProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "HxManagerStandIn";
        RegisterClassA(&wc);
        g_answer = HM_DETECTED_OPENED;
        m_hwnd = CreateWindowA("HxManagerStandIn", HS_MANAGER_TITLE, WS_OVERLAPPED, 0, 0, 50, 50, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
        g_notices.clear();
    }
    ~ManagerStandIn() { DestroyWindow(m_hwnd); }
    ManagerStandIn(const ManagerStandIn&) = delete;
    ManagerStandIn& operator=(const ManagerStandIn&) = delete;

private:
    HWND m_hwnd;
};

std::string Today(int daysAgo = 0)
{
    CTime t = CTime::GetCurrentTime() - CTimeSpan(daysAgo, 0, 0, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return text;
}

std::string LogRoot() { return hxtest::ProgramFolder() + "log\\"; }

std::string DayFile(const std::string& folder, int daysAgo = 0)
{
    return LogRoot() + folder + "\\LOG_SYS_" + Today(daysAgo) + ".log";
}

// The lines of a daily file without their "[hh:mm:ss]: " stamps; a stamp of the wrong shape fails.
std::vector<std::string> Messages(const std::string& path)
{
    std::string bytes = hxtest::ReadFileBytes(path);
    std::vector<std::string> messages;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        bool stamped = line.size() >= 12 && line[0] == '[' && line[3] == ':' && line[6] == ':' && line.substr(9, 3) == "]: ";
        messages.push_back(stamped ? line.substr(12) : "BAD STAMP: " + line);
        at = end + 2;
    }
    return messages;
}

void SetSetting(const char* name, const std::string& text)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, HS_REGISTRY_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL), 0);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

void SetPeriod(DWORD days)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, HS_REGISTRY_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL), 0);
    RegSetValueExA(key, "SyslogPeriod", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&days), sizeof days);
    RegCloseKey(key);
}

HWND SyslogWindow() { return FindWindowA(NULL, HS_SYSLOG_TITLE); }

// Starts the program and waits until it files a probe line, so its socket is bound.
bool StartSyslog(hxtest::Process& process)
{
    // Without a window manager, closing a screen full of dialogs would outlast HollixManager's 5 s.
    hxtest::NoWindowManager();
    if (!process.Start("HollixSysLog.exe"))
        return false;
    if (hxtest::WaitForWindow(HS_SYSLOG_TITLE, 20000) == NULL)
        return false;
    std::string probe = DayFile("probe");
    for (int i = 0; i < 20; ++i) {
        if (!SendFromPython({"(probe): ready"}))
            return false;
        if (hxtest::WaitUntil([&] { return hxtest::FileExists(probe); }, 1500))
            return true;
    }
    return false;
}

// As HollixManager stops it: the stop message with WM_CLOSE, then up to 5 s.
bool StopSyslog(hxtest::Process& process)
{
    HWND window = SyslogWindow();
    if (window != NULL) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, WM_HM_SYSLOG_STOP, WM_CLOSE, 0, SMTO_NORMAL, 5000, &result);
    }
    return process.Wait(5000);
}

struct DetectWindows {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectDetectWindow(HWND hwnd, LPARAM lParam)
{
    DetectWindows* windows = reinterpret_cast<DetectWindows*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    char title[128] = "";
    GetWindowTextA(hwnd, title, sizeof title);
    if (owner == windows->process && IsWindowVisible(hwnd) && std::string(title) == kDetectTitle)
        windows->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> DetectDialogs(const hxtest::Process& process)
{
    DetectWindows windows = {process.Id(), {}};
    EnumWindows(CollectDetectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows.found;
}

std::string ItemText(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    int length = static_cast<int>(SendMessageA(item, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    SendMessageA(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(strlen(text.c_str()));
    return text;
}

// The message box the program shows, if any.
HWND BoxOf(const hxtest::Process& process)
{
    HWND box = FindWindowA("#32770", HS_BOX_TITLE);
    DWORD owner = 0;
    if (box != NULL)
        GetWindowThreadProcessId(box, &owner);
    return owner == process.Id() ? box : NULL;
}

// The texts of a message box's static controls.
std::string BoxText(HWND box)
{
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "", line[512] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0 && GetWindowTextA(child, line, sizeof line) > 0)
            text += line;
    }
    return text;
}

void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The first test of the run meets a fresh installation: no settings and no log folder.
TEST(SyslogProgram, FilesLinesFromPythonAndLoggerBelowANewLogFolder)
{
    ASSERT_FALSE(hxtest::FileExists(LogRoot()));
    hxtest::Process syslog;
    ASSERT_TRUE(StartSyslog(syslog));

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, HS_REGISTRY_KEY, 0, KEY_READ, &key), 0);
    char path[300] = "";
    DWORD size = sizeof path;
    EXPECT_EQ(RegQueryValueExA(key, "SyslogPath", NULL, NULL, reinterpret_cast<BYTE*>(path), &size), 0);
    DWORD period = 0;
    size = sizeof period;
    EXPECT_EQ(RegQueryValueExA(key, "SyslogPeriod", NULL, NULL, reinterpret_cast<BYTE*>(&period), &size), 0);
    char pattern[16] = "?";
    size = sizeof pattern;
    EXPECT_EQ(RegQueryValueExA(key, "SyslogPattern", NULL, NULL, reinterpret_cast<BYTE*>(pattern), &size), 0);
    RegCloseKey(key);
    EXPECT_EQ(std::string(path), hxtest::ProgramFolder() + "log");
    EXPECT_EQ(period, 30u);
    EXPECT_EQ(std::string(pattern), "");

    std::string full = "(dev1): 5[" + std::string(512 - 11, 'f') + "]";
    ASSERT_TRUE(SendFromPython({
        "<13>(dev1): 3[link down^M]",
        "(dev1): boot done",
        "dev1: x", "(dev1) no colon", "", "   ", "(dev1): 3[abc",
        "(..): 1[escape]", "(dev1): ..[escape]", "(..\\..\\..): [escape]", "(dev1): a/b[escape]",
        full, full + "g",
        std::string("(dev1): 4[kept]\0lost]", 22),
        "(장비): 포트[링크 다운]",
        // Line breaks and escape sequences of a sender stay inside its one line.
        "(crlf): 1[line1\r\nline2\rline3\n]", "(crlf): 1[ok\r\n[10:00:06]: forged]", "(crlf): 1[\x1b[31mred\x07]",
        // Windows would take these for dev1's folder, or the root's.
        "(dev1.): 3[dot]", "(dev1 ): 3[blank]", ")x(: nowhere",
    }));
    ASSERT_TRUE(RunLinux("/usr/bin/logger -n 127.0.0.1 -P 514 -d --rfc5424=notime,notq,nohost "
                         "-t '(dev2)' ': 7[link up from logger]'"));
    // The logger's line went out last and every line is flushed as it is filed: once it is in its
    // file, so is everything before it.
    ASSERT_TRUE(hxtest::WaitUntil([&] { return Messages(DayFile("dev2\\7")).size() == 1; }, 20000));

    EXPECT_EQ(Messages(DayFile("dev1\\3")), (std::vector<std::string>{"link down"}));
    EXPECT_EQ(Messages(DayFile("dev1")), (std::vector<std::string>{"boot done"}));
    EXPECT_EQ(Messages(DayFile("dev1\\5")), (std::vector<std::string>{full.substr(10, 501)}));
    EXPECT_EQ(Messages(DayFile("dev1\\4")), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(Messages(DayFile("장비\\포트")), (std::vector<std::string>{"링크 다운"}));
    EXPECT_EQ(Messages(DayFile("crlf\\1")), (std::vector<std::string>{"line1??line2?line3?", "ok??[10:00:06]: forged",
                                                                       "?[31mred?"}));
    EXPECT_EQ(Messages(DayFile("dev2\\7")), (std::vector<std::string>{"link up from logger"}));
    EXPECT_FALSE(hxtest::FileExists(hxtest::ProgramFolder() + "escape"));
    EXPECT_FALSE(hxtest::FileExists(hxtest::ProgramFolder() + "LOG_SYS_" + Today() + ".log"));
    EXPECT_FALSE(hxtest::FileExists(LogRoot() + "LOG_SYS_" + Today() + ".log"));
    EXPECT_FALSE(hxtest::FileExists(LogRoot() + "dev1\\a"));
    EXPECT_TRUE(StopSyslog(syslog));
}

TEST(SyslogProgram, DetectionDialogsShowForwardAndGo)
{
    ManagerStandIn manager;
    SetSetting("SyslogPattern", "down;link;");
    hxtest::Process syslog;
    ASSERT_TRUE(StartSyslog(syslog));

    // 250 earlier lines of the same port: the dialog keeps the last 100, ending at the hit.
    std::vector<std::string> earlier;
    for (int i = 0; i < 249; ++i)
        earlier.push_back("(dev3): 3[line " + std::to_string(i) + "]");
    ASSERT_TRUE(SendFromPython(earlier));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return Messages(DayFile("dev3\\3")).size() == 249; }, 10000));
    ASSERT_TRUE(SendFromPython({"<13>(dev3): 3[link down^M]"}));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).size() == 2; }, 10000));
    std::vector<HWND> dialogs = DetectDialogs(syslog);

    for (HWND dialog : dialogs) {
        EXPECT_EQ(ItemText(dialog, 1004), "dev3");
        EXPECT_EQ(ItemText(dialog, 1005), "3");
        EXPECT_EQ(ItemText(dialog, 1006), Today().substr(0, 4) + "/" + Today().substr(4, 2) + "/" + Today().substr(6, 2));
        std::string log = ItemText(dialog, 1001);
        size_t lines = 0;
        for (char c : log)
            lines += c == '\r' ? 1 : 0;
        EXPECT_GE(lines, 99u);   // the last line's break may or may not be shown
        EXPECT_LE(lines, 100u);
        EXPECT_EQ(log.find("line 149]"), std::string::npos);
        EXPECT_EQ(log.find("line 149\r"), std::string::npos);
        EXPECT_NE(log.find("line 150\r"), std::string::npos);
        EXPECT_NE(log.find("link down"), std::string::npos);
        EXPECT_GT(log.find("link down"), log.find("line 248"));
    }
    std::vector<std::string> patterns = {ItemText(dialogs[0], 1007), ItemText(dialogs[1], 1007)};
    std::sort(patterns.begin(), patterns.end());
    EXPECT_EQ(patterns, (std::vector<std::string>{"down", "link"}));

    // Forward twice: two notices naming the device and the port; the dialog stays.
    Click(dialogs[0], 1003);
    Click(dialogs[0], 1003);
    ASSERT_TRUE(hxtest::WaitUntil([] { return g_notices.size() >= 2; }, 5000));
    for (const Notice& n : g_notices) {
        EXPECT_EQ(n.code, HMCD_DETECTED_LINE);
        EXPECT_EQ(n.first, "dev3");
        EXPECT_EQ(n.second, "3");
        EXPECT_EQ(n.sender, reinterpret_cast<WPARAM>(dialogs[0]));
    }

    // A forward that opens nothing says why, in a box of the dialog.
    struct {
        LRESULT answer;
        std::string says;
    } answers[] = {
        {HM_DETECTED_NO_PORT, "No port titled \"3\" was found on the device \"dev3\"."},
        {HM_DETECTED_NO_DEVICE, "No device named \"dev3\" was found in Hollix Manager."},
        {HM_DETECTED_NOT_OPENABLE, "The port \"3\" of the device \"dev3\" is disabled or has no TCP port."},
    };
    for (const auto& a : answers) {
        g_answer = a.answer;
        PostMessageA(dialogs[0], WM_COMMAND, MAKEWPARAM(1003, STN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialogs[0], 1003)));
        HWND box = NULL;
        // Its texts are set after the box window is made.
        std::string says;
        EXPECT_TRUE(hxtest::WaitUntil([&] { return (box = BoxOf(syslog)) != NULL && (says = BoxText(box)) == a.says; },
                                      5000))
            << "the box says \"" << says << "\", not \"" << a.says << "\"";
        if (box == NULL)
            continue;
        EXPECT_EQ(GetWindow(box, GW_OWNER), dialogs[0]);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
    }
    g_answer = HM_DETECTED_OPENED;

    // Close removes the dialog within a reap tick.
    Click(dialogs[1], 1002);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(dialogs[1]); }, 1500));
    EXPECT_TRUE(IsWindow(dialogs[0]));
    Click(dialogs[0], 1002);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).empty(); }, 1500));

    // Without a port there is nothing to forward.
    g_notices.clear();
    ASSERT_TRUE(SendFromPython({"(dev3): link only"}));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).size() == 1; }, 10000));
    HWND portless = DetectDialogs(syslog)[0];
    EXPECT_EQ(ItemText(portless, 1005), "");
    // A forward is sent to this window within the click, which this thread answers while it waits.
    Click(portless, 1003);
    EXPECT_TRUE(g_notices.empty());
    Click(portless, 1002);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).empty(); }, 1500));

    EXPECT_TRUE(StopSyslog(syslog));
}

TEST(SyslogProgram, DialogsCascadeAndAFloodIsCapped)
{
    SetSetting("SyslogPattern", "alarm;");
    hxtest::Process syslog;
    ASSERT_TRUE(StartSyslog(syslog));
    std::vector<std::string> flood;
    for (int i = 0; i < 30; ++i)
        flood.push_back("(dev4): 1[alarm " + std::to_string(i) + "]");
    ASSERT_TRUE(SendFromPython(flood));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return Messages(DayFile("dev4\\1")).size() == 30; }, 10000));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).size() >= 20; }, 20000));
    // The cap: no 21st dialog while the last detections are still on their way.
    EXPECT_FALSE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).size() > 20; }, 1500));
    std::vector<HWND> dialogs = DetectDialogs(syslog);
    EXPECT_EQ(dialogs.size(), 20u);

    // Every dialog sits on one of the five cascade places.
    int places[6] = {};
    for (HWND dialog : dialogs) {
        RECT rect;
        GetWindowRect(dialog, &rect);
        EXPECT_EQ(rect.left, rect.top);
        EXPECT_EQ(rect.left % 20, 0);
        if (rect.left >= 20 && rect.left <= 100)
            ++places[rect.left / 20];
    }
    EXPECT_EQ(places[1] + places[2] + places[3] + places[4] + places[5], 20);
    EXPECT_EQ(places[1], 4);

    // The detections that got no dialog are counted where the administrator looks: on the newest
    // dialog while the others stay open, then on the next dialog that opens.
    auto notes = [&](const std::vector<HWND>& shown) {
        std::vector<std::string> found;
        for (HWND dialog : shown) {
            if (IsWindowVisible(GetDlgItem(dialog, 1008)))
                found.push_back(ItemText(dialog, 1008));
        }
        return found;
    };
    const std::vector<std::string> after = {"10 detections after this one not shown: 20 dialogs are open"};
    EXPECT_TRUE(hxtest::WaitUntil([&] { return notes(dialogs) == after; }, 5000));
    EXPECT_EQ(notes(dialogs), after);
    // A dialog its user closed no longer counts against the cap, though it goes only at the next
    // reap tick: the detection sent at once after the click gets a dialog.
    Click(dialogs[0], 1002);
    ASSERT_TRUE(SendFromHere("(dev4): 1[alarm 30]"));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return DetectDialogs(syslog).size() == 20; }, 10000));
    std::vector<HWND> now = DetectDialogs(syslog);
    HWND next = NULL;
    for (HWND dialog : now) {
        if (std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
            next = dialog;
    }
    ASSERT_NE(next, (HWND)NULL);
    EXPECT_EQ(notes({next}), (std::vector<std::string>{"10 detections before this one not shown: 20 dialogs were open"}));
    EXPECT_TRUE(StopSyslog(syslog));
}

TEST(SyslogProgram, ExpiredFilesGoAndAreReported)
{
    SetSetting("SyslogPattern", "");
    SetPeriod(30);
    ManagerStandIn manager;
    std::string folder = LogRoot() + "dev5\\";
    CreateDirectoryA(LogRoot().c_str(), NULL);
    CreateDirectoryA(folder.c_str(), NULL);
    std::string expired = folder + "LOG_SYS_" + Today(31) + ".log";
    std::string kept = folder + "LOG_SYS_" + Today(30) + ".log";
    ASSERT_TRUE(hxtest::WriteFileBytes(expired, "x\r\n"));
    ASSERT_TRUE(hxtest::WriteFileBytes(kept, "x\r\n"));

    hxtest::Process syslog;
    ASSERT_TRUE(StartSyslog(syslog));
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !hxtest::FileExists(expired); }, 5000));
    EXPECT_TRUE(hxtest::WaitUntil([] { return !g_notices.empty(); }, 20000));
    // The kept file brings no second notice while the walk may still go on.
    EXPECT_FALSE(hxtest::WaitUntil([] { return g_notices.size() > 1; }, 1500));
    EXPECT_TRUE(hxtest::FileExists(kept));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].code, HMCD_LOG_DELETED);
    EXPECT_EQ(g_notices[0].first, expired);
    EXPECT_EQ(g_notices[0].sender, reinterpret_cast<WPARAM>(SyslogWindow()));
    EXPECT_TRUE(StopSyslog(syslog));
}

TEST(SyslogProgram, OneInstanceAndOnlyTheCloseRequestStopsIt)
{
    hxtest::Process first;
    ASSERT_TRUE(StartSyslog(first));
    hxtest::Process second;
    ASSERT_TRUE(second.Start("HollixSysLog.exe"));
    EXPECT_TRUE(second.Wait(10000));
    EXPECT_TRUE(first.IsRunning());

    HWND window = SyslogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_HM_SYSLOG_STOP, WM_DESTROY, 0, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutA(window, WM_HM_SYSLOG_STOP, WM_QUIT, 0, SMTO_NORMAL, 5000, &result);
    EXPECT_FALSE(first.Wait(1500));
    EXPECT_TRUE(IsWindow(window));

    DWORD start = GetTickCount();
    EXPECT_TRUE(StopSyslog(first));
    EXPECT_LT(GetTickCount() - start, 5000u);
}

} // namespace
