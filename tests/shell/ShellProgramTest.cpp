// HollixManager as a whole: start-up, splash, log-in, panes, HollixSysLog control, messages from
// HollixSysLog, second start, exit, and what it leaves in the files and the registry. This program
// drives it by window messages; copied as HollixSysLog.exe it is also the syslog program's stand-in.

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/ShellDriver.h"
#include "tests/shell/StoredDevice.h"
#include "tests/shell/SyslogStandIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace shelltest;

namespace {

const UINT kLogin = 32783;
const UINT kSyslogStartStop = 32825;

std::string Folder()
{
    return hxtest::ProgramFolder();
}

bool IsStandInRun(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    return name != nullptr && lstrcmpiA(name + 1, "HollixSysLog.exe") == 0;
}

void InstallStandIn()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    CopyFileA(self, (Folder() + "HollixSysLog.exe").c_str(), FALSE);
}

// Waits until the window's thread has handled every message posted to it before this call: a
// marker posted behind them (a changed text limit of one of the dialog's edit boxes, put back
// afterwards) shows when their turn has passed.
bool PostedMessagesHandled(HWND dialog, DWORD ms = 20000)
{
    HWND edit = FindChildOfClass(dialog, "Edit");
    if (edit == nullptr)
        return false;
    DWORD_PTR limit = 0;
    if (!SendMessageTimeoutA(edit, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, ms, &limit))
        return false;
    auto limitIs = [edit](DWORD_PTR expected) {
        DWORD_PTR now = 0;
        return SendMessageTimeoutA(edit, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 1000, &now) && now == expected;
    };
    PostMessageA(edit, EM_SETLIMITTEXT, limit + 1, 0);
    bool handled = hxtest::WaitUntil([&] { return !IsWindow(edit) || limitIs(limit + 1); }, ms);
    if (IsWindow(edit)) {
        PostMessageA(edit, EM_SETLIMITTEXT, limit, 0);
        hxtest::WaitUntil([&] { return limitIs(limit); }, ms);
    }
    return handled;
}

// One running HollixManager, ended with the test.
class Manager {
public:
    bool Start(const std::string& arguments = std::string())
    {
        return m_process.Start("\"" + Folder() + "HollixManager.exe\"" + arguments);
    }
    DWORD Id() const { return m_process.Id(); }
    hxtest::Process& Process() { return m_process; }
    HWND Main() { return MainFrameWindow(m_process.Id()); }
    HWND WaitForLoginDialog(DWORD ms = 30000) { return WaitForDialog(m_process.Id(), " Log-in", ms); }
    // Types the password into the log-in dialog and presses its OK button.
    void TypePassword(HWND dialog, const char* password)
    {
        SetDlgItemTextA(dialog, 1006, password);
        ClickStatic(dialog, 1113);
    }
    bool Login(const char* password = "marlupe")
    {
        HWND dialog = WaitForLoginDialog();
        if (!dialog)
            return false;
        TypePassword(dialog, password);
        return hxtest::WaitUntil([&] { return !IsWindow(dialog); }, 10000);
    }
    bool Logout()
    {
        PostMessageA(Main(), WM_COMMAND, kLogin, 0);
        HWND box = WaitForDialog(m_process.Id(), kMainTitle, 10000);
        if (!box)
            return false;
        PressButton(box, IDYES);
        return hxtest::WaitUntil([&] { return !IsWindow(box); }, 10000);
    }
    bool Close(DWORD ms = 20000)
    {
        PostMessageA(Main(), WM_CLOSE, 0, 0);
        return m_process.Wait(ms);
    }

private:
    hxtest::Process m_process;
};

void SendCopyData(HWND target, int code, const std::string& first, const std::string& second, DWORD size = 516,
                  bool terminate = true)
{
    char payload[516] = {};
    memcpy(payload, &code, 4);
    if (terminate) {
        lstrcpynA(payload + 4, first.c_str(), 256);
        lstrcpynA(payload + 260, second.c_str(), 256);
    } else {
        memset(payload + 4, 'x', 256);
        memset(payload + 260, 'y', 256);
    }
    COPYDATASTRUCT data = {0, size, payload};
    SendMessageA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

DWORD ReadBinarySize(const char* value)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\PARVANE\\HollixManager", 0, KEY_READ, &key) != 0)
        return 0;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key, value, nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return rc == 0 && type == REG_BINARY ? size : 0;
}

} // namespace

TEST(ShellProgram, SplashLoginPanesSyslogCopyDataAndExit)
{
    InstallStandIn();
    Manager manager;
    ASSERT_TRUE(manager.Start());

    // A first start lays out the folders and writes the default settings.
    ASSERT_TRUE(manager.WaitForLoginDialog()) << "no log-in dialog after the splash";
    for (const char* folder : {"data", "cnf", "log", "lib"})
        EXPECT_TRUE(hxtest::FileExists(Folder() + folder)) << folder;
    std::string settings = hxtest::ReadFileBytes(Folder() + "data\\CNF_SYS.dat");
    size_t lines = 0;
    for (char c : settings)
        lines += c == '\n';
    EXPECT_EQ(lines, 7u) << "the default settings";
    EXPECT_EQ(std::string(DecryptString(settings.substr(0, settings.find('\r')).c_str())),
              "Hollix_LOG_PATH=" + Folder() + "log");
    HWND main = manager.Main();
    ASSERT_TRUE(main);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(TreeItemCount(main), 0);

    // A wrong password is refused and the dialog stays.
    HWND login = manager.WaitForLoginDialog();
    manager.TypePassword(login, "wrong");
    HWND box = WaitForDialog(manager.Id(), kMainTitle, 10000);
    ASSERT_TRUE(box);
    EXPECT_NE(DialogText(box).find("Login incorrect!"), std::string::npos);
    PressButton(box, IDOK);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
    EXPECT_TRUE(IsWindow(login));

    manager.TypePassword(login, "marlupe");
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(login); }, 10000));
    EXPECT_TRUE(hxtest::WaitUntil([&] { return LogHas(Folder(), "User Login"); }, 5000));
    EXPECT_EQ(TreeItemCount(main), 4) << "Hollix, Devices, NT Device, Groups";

    // While logged in the window cannot be closed.
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(manager.Process().Wait(1500));

    // A second start brings the first to the front and ends.
    Manager second;
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(second.Process().Wait(30000));
    EXPECT_EQ(manager.Main(), main);

    // Syslog program: started, restarted within one watchdog period after it dies, stopped.
    PostMessageA(main, WM_COMMAND, kSyslogStartStop, 0);
    ASSERT_TRUE(hxtest::WaitUntil([] { return SyslogProcessId() != 0; }, 15000));
    DWORD first = SyslogProcessId();
    HANDLE firstProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first);
    ASSERT_TRUE(firstProcess);
    TerminateProcess(firstProcess, 1);
    WaitForSingleObject(firstProcess, 5000);
    CloseHandle(firstProcess);
    EXPECT_TRUE(hxtest::WaitUntil([&] { DWORD id = SyslogProcessId(); return id != 0 && id != first; }, 8000))
        << "not restarted within the watchdog period";
    DWORD restarted = SyslogProcessId();

    // Messages from the syslog program: a deleted log file, a detected line, unterminated texts,
    // and a record of the wrong size.
    ASSERT_TRUE(StoreDeviceWithPort("dev1", "10.1.2.3", "console1", 4001));
    SendCopyData(main, 8029, "C:\\logs\\dev1\\LOG_SYS_20260101.log", "");
    EXPECT_TRUE(LogHas(Folder(), "Syslog Deamon! C:\\logs\\dev1\\LOG_SYS_20260101.log Delete "));
    SendCopyData(main, 8028, "  dev1 ", " console1  ");
    EXPECT_TRUE(LogHas(Folder(), "connect try to console1 ( 10.1.2.3 : 4001 )"));
    SendCopyData(main, 8029, "", "", 516, false);
    EXPECT_TRUE(LogHas(Folder(), "Syslog Deamon! " + std::string(255, 'x') + " Delete "));
    SendCopyData(main, 8029, "C:\\wrong-size.log", "", 515);
    EXPECT_FALSE(LogHas(Folder(), "wrong-size"));

    PostMessageA(main, WM_COMMAND, kSyslogStartStop, 0);
    HANDLE restartedProcess = OpenProcess(SYNCHRONIZE, FALSE, restarted);
    ASSERT_TRUE(restartedProcess);
    EXPECT_EQ(WaitForSingleObject(restartedProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(restartedProcess);

    // Log-out empties the panes; a detected line is then ignored.
    ASSERT_TRUE(manager.Logout());
    // The log-out first ends the console sessions, each given a while of its own to stop.
    EXPECT_TRUE(hxtest::WaitUntil([&] { return LogHas(Folder(), "User Logout"); }, 30000));
    EXPECT_EQ(TreeItemCount(main), 0);
    size_t before = ManagerLogLines(Folder()).size();
    SendCopyData(main, 8028, "dev1", "console1");
    EXPECT_EQ(ManagerLogLines(Folder()).size(), before);

    ASSERT_TRUE(manager.Close());
    EXPECT_EQ(ReadBinarySize("LastWindowPos"), 16u);
    EXPECT_EQ(ReadBinarySize("LastFramePos"), 12u);
}

TEST(ShellProgram, HungSyslogProgramIsEndedWhenHollixManagerCloses)
{
    InstallStandIn();
    hxtest::WriteFileBytes(Folder() + "standin.hang", "1");
    Manager manager;
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(manager.Login());
    HWND main = manager.Main();
    PostMessageA(main, WM_COMMAND, kSyslogStartStop, 0);
    ASSERT_TRUE(hxtest::WaitUntil([] { return SyslogProcessId() != 0; }, 15000));
    HANDLE standIn = OpenProcess(SYNCHRONIZE, FALSE, SyslogProcessId());
    ASSERT_TRUE(manager.Logout());
    EXPECT_TRUE(manager.Close(30000)) << "a hung syslog program hangs HollixManager";
    EXPECT_EQ(WaitForSingleObject(standIn, 5000), WAIT_OBJECT_0);
    CloseHandle(standIn);
    DeleteFileA((Folder() + "standin.hang").c_str());
}

// A syslog program file that goes while monitoring is on is reported by the watchdog, one message
// box at a time however many periods pass.
TEST(ShellProgram, WatchdogReportsAMissingProgramOneBoxAtATime)
{
    InstallStandIn();
    Manager manager;
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(manager.Login());
    PostMessageA(manager.Main(), WM_COMMAND, kSyslogStartStop, 0);
    ASSERT_TRUE(hxtest::WaitUntil([] { return SyslogProcessId() != 0; }, 15000));
    std::string program = Folder() + "HollixSysLog.exe";
    ASSERT_TRUE(hxtest::WaitUntil([&] {
        DWORD id = SyslogProcessId();
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        return DeleteFileA(program.c_str()) || !hxtest::FileExists(program);
    }, 30000));
    HWND box = WaitForDialog(manager.Id(), kMainTitle, 10000);
    ASSERT_TRUE(box) << "the watchdog did not report the missing program";
    EXPECT_NE(DialogText(box).find("Syslog program does not exist!"), std::string::npos);
    auto boxes = [&] {
        int count = 0;
        for (HWND window : ProcessWindows(manager.Id(), true)) {
            char text[64] = "";
            GetWindowTextA(window, text, sizeof text);
            if (strcmp(text, kMainTitle) == 0 && window != manager.Main())
                ++count;
        }
        return count;
    };
    // Two more watchdog periods (5 s each) pass with the box still up: a second box fails at once.
    EXPECT_FALSE(hxtest::WaitUntil([&] { return boxes() > 1; }, 11000)) << "a second box while the first is up";
    EXPECT_EQ(boxes(), 1);
    PressButton(box, IDOK);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
    // Sent, not posted: once it returns monitoring is off, and a box of a tick that came before the
    // stop is already there (the stop ran inside its loop); that box is answered too.
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(manager.Main(), WM_COMMAND, kSyslogStartStop, 0, SMTO_NORMAL, 30000, &result));
    for (HWND window : ProcessWindows(manager.Id(), false)) {
        char text[64] = "", cls[64] = "";
        GetWindowTextA(window, text, sizeof text);
        GetClassNameA(window, cls, sizeof cls);
        if (strcmp(text, kMainTitle) != 0 || strcmp(cls, "#32770") != 0)
            continue;
        PressButton(window, IDOK);
        ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(window); }, 10000)) << "the late box stays";
    }
    ASSERT_TRUE(manager.Logout());
    EXPECT_TRUE(manager.Close());
}

TEST(ShellProgram, KeyEndsTheSplashAndMissingSyslogProgramIsReported)
{
    DeleteFileA((Folder() + "HollixSysLog.exe").c_str());
    Manager manager;
    ASSERT_TRUE(manager.Start());
    HWND splash = nullptr;
    ASSERT_TRUE(hxtest::WaitUntil([&] {
        for (HWND window : ProcessWindows(manager.Id(), true)) {
            char text[64] = "";
            GetWindowTextA(window, text, sizeof text);
            if (text[0] == '\0' && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST))
                splash = window;
        }
        return splash != nullptr;
    }, 30000));
    // The key is taken as soon as the message loop runs; the splash then goes and announces the
    // start-up once: a second announcement would open a second log-in dialog.
    PostMessageA(splash, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(splash); }, 10000));
    HWND firstLogin = manager.WaitForLoginDialog(10000);
    ASSERT_TRUE(firstLogin);
    // A second announcement queued with the first would have been handled by now.
    ASSERT_TRUE(PostedMessagesHandled(firstLogin));
    int logins = 0;
    for (HWND window : ProcessWindows(manager.Id(), true)) {
        char text[64] = "";
        GetWindowTextA(window, text, sizeof text);
        if (strcmp(text, " Log-in") == 0)
            ++logins;
    }
    EXPECT_EQ(logins, 1);
    // Alt+F4 closes neither the log-in dialog nor, logged out, the main window.
    const LPARAM altF4 = 0x20000001;
    HWND login = manager.WaitForLoginDialog(1000);
    PostMessageA(login, WM_SYSKEYDOWN, VK_F4, altF4);
    EXPECT_TRUE(PostedMessagesHandled(login));
    EXPECT_TRUE(IsWindow(login));
    ASSERT_TRUE(manager.Login());
    // Without the program file a start is refused with a message, and monitoring stays off, so
    // the next try reports it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        PostMessageA(manager.Main(), WM_COMMAND, kSyslogStartStop, 0);
        HWND box = WaitForDialog(manager.Id(), kMainTitle, 10000);
        ASSERT_TRUE(box);
        EXPECT_NE(DialogText(box).find("Syslog program does not exist!"), std::string::npos);
        PressButton(box, IDOK);
        ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
    }
    ASSERT_TRUE(manager.Logout());
    PostMessageA(manager.Main(), WM_SYSKEYDOWN, VK_F4, altF4);
    EXPECT_FALSE(manager.Process().Wait(2000));
    EXPECT_TRUE(manager.Close());
}

TEST(ShellProgram, EmbeddingAndRegistrationStartsEndWithoutWindow)
{
    for (const char* arguments : {" -Embedding", " /Automation", " /RegServer", " -unregserver"}) {
        Manager manager;
        ASSERT_TRUE(manager.Start(arguments));
        EXPECT_TRUE(manager.Process().Wait(20000)) << arguments;
        EXPECT_EQ(manager.Main(), nullptr) << arguments;
    }
}

// The station password is changed only with the current password and a matching confirmation; the
// mismatch is reported before the current password is looked at; an empty password, which would
// let anyone log in, is refused. A refusal leaves the password file as it was.
TEST(ShellProgram, ChangePasswordChecksAndStores)
{
    Manager manager;
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(manager.Login());
    struct {
        const char* current;
        const char* typed;
        const char* confirm;
        const char* message;
    } cases[] = {
        {"wrong", "new1", "new2", "Sorry! passwords do not match!"},
        {"wrong", "new1", "new1", "Current password incorrect!"},
        {"marlupe", "", "", "Sorry! the new password cannot be empty!"},
        {"marlupe", "new1", "new1", "Password updated successfully!"},
    };
    const std::string passwordFile = Folder() + "data\\delf.dat";
    const std::string stored = hxtest::ReadFileBytes(passwordFile);
    ASSERT_FALSE(stored.empty());
    HWND main = manager.Main();
    PostMessageA(main, WM_COMMAND, 32799, 0);
    HWND dialog = WaitForDialog(manager.Id(), " Change password", 10000);
    ASSERT_TRUE(dialog);
    for (const auto& c : cases) {
        SetDlgItemTextA(dialog, 1129, c.current);
        SetDlgItemTextA(dialog, 1130, c.typed);
        SetDlgItemTextA(dialog, 1131, c.confirm);
        ClickStatic(dialog, 1132);
        HWND box = WaitForDialog(manager.Id(), kMainTitle, 10000);
        ASSERT_TRUE(box) << c.message;
        EXPECT_NE(DialogText(box).find(c.message), std::string::npos) << DialogText(box);
        PressButton(box, IDOK);
        ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
        if (strstr(c.message, "successfully") == nullptr) {
            EXPECT_EQ(hxtest::ReadFileBytes(passwordFile), stored) << c.message;
        }
    }
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(dialog); }, 5000)) << "the dialog ends after a change";
    ASSERT_TRUE(manager.Logout());
    PostMessageA(main, WM_COMMAND, 32783, 0);
    HWND login = manager.WaitForLoginDialog();
    ASSERT_TRUE(login);
    manager.TypePassword(login, "marlupe");
    HWND refused = WaitForDialog(manager.Id(), kMainTitle, 10000);
    ASSERT_TRUE(refused) << "the old password still logs in";
    PressButton(refused, IDOK);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(refused); }, 5000));
    manager.TypePassword(login, "new1");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(login); }, 10000));
    ASSERT_TRUE(manager.Logout());
    EXPECT_TRUE(manager.Close());
}

// A password file that another program holds (or that cannot be read for any reason) refuses every
// log-in, the empty password and the default included, and every change; a change that cannot be
// stored says so and keeps the dialog open. The data folder stays as it was throughout.
TEST(ShellProgram, AnUnreadablePasswordFileRefusesLogInAndChange)
{
    // The default password, as at the first start (an earlier test may have changed it).
    const std::string data = Folder() + "data\\";
    const std::string passwordFile = data + "delf.dat";
    SetFileAttributesA(passwordFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(passwordFile.c_str());
    Manager manager;
    ASSERT_TRUE(manager.Start());
    // The group files are laid out by the first log-in and written at each log-out.
    ASSERT_TRUE(manager.Login());
    ASSERT_TRUE(manager.Logout());
    PostMessageA(manager.Main(), WM_COMMAND, kLogin, 0);
    ASSERT_TRUE(manager.Login());
    const std::map<std::string, std::string> before = hxtest::FolderFiles(data);
    auto answer = [&](const char* message) {
        HWND box = WaitForDialog(manager.Id(), kMainTitle, 10000);
        EXPECT_TRUE(box) << message;
        if (!box)
            return;
        EXPECT_NE(DialogText(box).find(message), std::string::npos) << DialogText(box);
        PressButton(box, IDOK);
        EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(box); }, 5000));
    };

    HWND main = manager.Main();
    PostMessageA(main, WM_COMMAND, 32799, 0);
    HWND dialog = WaitForDialog(manager.Id(), " Change password", 10000);
    ASSERT_TRUE(dialog);
    struct {
        DWORD sharing;       // what the other program lets others do with the file
        const char* message;
    } changes[] = {
        {0, "The password file cannot be read!"},
        {FILE_SHARE_READ, "The password could not be stored!"},
    };
    for (const auto& c : changes) {
        HANDLE holder = CreateFileA(passwordFile.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        SetDlgItemTextA(dialog, 1129, "marlupe");
        SetDlgItemTextA(dialog, 1130, "new1");
        SetDlgItemTextA(dialog, 1131, "new1");
        ClickStatic(dialog, 1132);
        answer(c.message);
        CloseHandle(holder);
        EXPECT_TRUE(IsWindow(dialog)) << c.message;
        char typed[32] = "";
        GetDlgItemTextA(dialog, 1130, typed, sizeof typed);
        EXPECT_STREQ(typed, "new1") << c.message;
        EXPECT_EQ(hxtest::FolderFiles(data), before) << c.message;
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    ASSERT_TRUE(manager.Logout());
    HANDLE holder = CreateFileA(passwordFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    PostMessageA(main, WM_COMMAND, 32783, 0);
    HWND login = manager.WaitForLoginDialog();
    ASSERT_TRUE(login);
    for (const char* typed : {"", "marlupe"}) {
        manager.TypePassword(login, typed);
        answer("The password file cannot be read!");
        EXPECT_TRUE(IsWindow(login)) << typed;
    }
    CloseHandle(holder);
    EXPECT_EQ(hxtest::FolderFiles(data), before);
    manager.TypePassword(login, "marlupe");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(login); }, 10000));
    ASSERT_TRUE(manager.Logout());
    EXPECT_TRUE(manager.Close());
}

int main(int argc, char** argv)
{
    if (IsStandInRun(argc, argv))
        return RunSyslogStandIn();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
