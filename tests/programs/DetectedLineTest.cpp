// Both shipped programs together: a syslog line that matches a detection pattern, sent over loopback
// to the real HollixSysLog, is forwarded from its detection dialog to the real HollixManager, which
// opens the terminal of that port against the real telnet server of live.sh. Runs inside a network
// namespace of its own (live-in-netns.sh): HollixSysLog binds UDP 514 and the session stays on loopback.
#include <gtest/gtest.h>

#include "manager/datastore/HMDataManager.h"
#include "syslog/HSMessages.h"
#include "tests/harness/HxTest.h"
#include "tests/syslog/SyslogSender.h"
#include "tests/shell/ShellDriver.h"
#include "tests/shell/StoredDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

const DWORD kWaitMs = 30000;
const UINT kLogin = 32783;
const UINT kSyslogStartStop = 32825;
const char kDetectTitle[] = "Hollix Syslog - Detect Pattern";
const int kForwardButton = 1003;
const int kCloseButton = 1002;

std::string Folder() { return hxtest::ProgramFolder(); }

std::string Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return text;
}

// The visible top-level windows of the process with exactly this caption.
std::vector<HWND> CaptionedWindows(DWORD process, const std::string& caption)
{
    std::vector<HWND> found;
    for (HWND window : ProcessWindows(process, true)) {
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        if (caption == text)
            found.push_back(window);
    }
    return found;
}

HWND ProcessWindow(DWORD process, const std::string& caption)
{
    std::vector<HWND> found = CaptionedWindows(process, caption);
    return found.empty() ? nullptr : found[0];
}

size_t LogCount(const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : ManagerLogLines(Folder()))
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Login(DWORD process)
{
    HWND dialog = WaitForDialog(process, " Log-in", kWaitMs);
    if (!dialog)
        return false;
    SetDlgItemTextA(dialog, 1006, "marlupe");
    ClickStatic(dialog, 1113);
    return hxtest::WaitUntil([&] { return !IsWindow(dialog); }, kWaitMs);
}

bool Logout(DWORD process, HWND main)
{
    PostMessageA(main, WM_COMMAND, kLogin, 0);
    HWND box = WaitForDialog(process, kMainTitle, kWaitMs);
    if (!box)
        return false;
    PressButton(box, IDYES);
    return hxtest::WaitUntil([&] { return !IsWindow(box); }, kWaitMs);
}

// HollixSysLog has bound its socket once a probe line lands in its daily file.
bool SyslogReceives()
{
    const std::string probe = Folder() + "log\\probe\\LOG_SYS_" + Today() + ".log";
    for (int i = 0; i < 20; ++i) {
        if (!syslogtest::SendFromPython({"(probe): ready"}))
            return false;
        if (hxtest::WaitUntil([&] { return hxtest::FileExists(probe); }, 1500))
            return true;
    }
    return false;
}

TEST(DetectedLine, OpensTheTerminalOfThatPortInHollixManager)
{
    const int telnetPort = atoi(hxtest::Env("HX_TELNET_PORT").c_str());
    ASSERT_GT(telnetPort, 0) << "run by live-in-netns.sh";
    // Without a window manager the syslog program's stop would outlast HollixManager's 5 s.
    hxtest::NoWindowManager();
    // A real device "장비1" whose enabled port "콘솔1" is the telnet server on loopback.
    ASSERT_TRUE(StoreDeviceWithPort("장비1", "127.0.0.1", "콘솔1", telnetPort));
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->SetSyslogPath((Folder() + "log").c_str());
    data->SetSyslogPattern("down;");

    hxtest::Process manager;
    ASSERT_TRUE(manager.Start("\"" + Folder() + "HollixManager.exe\""));
    ASSERT_TRUE(Login(manager.Id()));
    HWND main = MainFrameWindow(manager.Id());
    ASSERT_NE(main, nullptr);

    // HollixManager starts the shipped HollixSysLog from the program folder.
    PostMessageA(main, WM_COMMAND, kSyslogStartStop, 0);
    ASSERT_TRUE(hxtest::WaitUntil([] { return SyslogProcessId() != 0; }, kWaitMs));
    const DWORD syslog = SyslogProcessId();
    ASSERT_TRUE(SyslogReceives());

    ASSERT_TRUE(syslogtest::SendFromPython({"<13>(장비1): 콘솔1[link down]"}));
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !CaptionedWindows(syslog, kDetectTitle).empty(); }, kWaitMs));
    std::vector<HWND> dialogs = CaptionedWindows(syslog, kDetectTitle);
    ASSERT_EQ(dialogs.size(), 1u);
    HWND dialog = dialogs[0];
    EXPECT_EQ(ItemText(dialog, 1004), "장비1");
    EXPECT_EQ(ItemText(dialog, 1005), "콘솔1");

    // Forward: HollixManager opens the terminal of that port, and the telnet server behind it runs
    // what is typed there.
    const std::string caption = "127.0.0.1 - 콘솔1";
    EXPECT_EQ(ProcessWindow(manager.Id(), caption), nullptr);
    ClickStatic(dialog, kForwardButton);
    HWND session = nullptr;
    ASSERT_TRUE(hxtest::WaitUntil([&] { return (session = ProcessWindow(manager.Id(), caption)) != nullptr; }, kWaitMs));
    const std::string connectTry = "connect try to 콘솔1 ( 127.0.0.1 : " + std::to_string(telnetPort) + " )";
    EXPECT_TRUE(hxtest::WaitUntil([&] { return LogCount(connectTry) == 1; }, kWaitMs));
    const std::string marker = "detected-line-ran";
    const std::string command = "touch " + hxtest::Env("HX_PREFIX") + "/drive_c/prog/" + marker + "\r";
    // What is typed before the shell behind telnetd is up may be dropped with its terminal's set-up:
    // the line is typed again until it has run (running it twice does no harm).
    bool ran = false;
    for (int attempt = 0; attempt < 10 && !ran; ++attempt) {
        for (char c : command)
            PostMessageA(session, WM_CHAR, static_cast<unsigned char>(c), 1);
        ran = hxtest::WaitUntil([&] { return hxtest::FileExists(Folder() + marker); }, 3000);
    }
    EXPECT_TRUE(ran) << "the telnet server ran nothing typed into the opened terminal";

    // The dialog stays after a forward; a second forward finds the open terminal and opens no other.
    // The forward is sent on synchronously to HollixManager, so once this send returns it is done.
    EXPECT_TRUE(IsWindowVisible(dialog));
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(kForwardButton, STN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, kForwardButton)), SMTO_NORMAL, kWaitMs,
                                    &result));
    EXPECT_EQ(CaptionedWindows(manager.Id(), caption).size(), 1u);
    EXPECT_EQ(LogCount(connectTry), 1u);
    ClickStatic(dialog, kCloseButton);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return CaptionedWindows(syslog, kDetectTitle).empty(); }, kWaitMs));

    // The syslog program stops on HollixManager's request; log-out closes the session.
    PostMessageA(main, WM_COMMAND, kSyslogStartStop, 0);
    EXPECT_TRUE(hxtest::WaitUntil([] { return SyslogProcessId() == 0; }, kWaitMs));
    ASSERT_TRUE(Logout(manager.Id(), main));
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(session); }, kWaitMs));
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(manager.Wait(kWaitMs));
}

} // namespace
