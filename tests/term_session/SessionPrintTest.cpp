// Printing through Wine's real spooler: a fresh prefix lists no printer; a PostScript printer on
// LPT1:, which the spooler's settings send to a file, takes the host's pass-through output, and
// none of it reaches the screen (print.sh compares the file with the output once the program has
// ended, as the spooler completes the file then). A printer that gives no job leaves the output on
// the screen.
#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/config/PrinterAccess.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/session/SessionMessages.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"
#include "tests/term_dialog/ConfigDriver.h"
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_session/SessionTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using sessiontest::Session;

const DWORD kWaitMs = 20000;
const char kPrinter[] = "Hollix Test Printer";

void SaveDefaults(const char* printer)
{
    ASSERT_EQ(sessiontest::ChangeDefaults([=](SessionConfig& cfg) {
        snprintf(cfg.Printer, sizeof cfg.Printer, "%s", printer);
        cfg.LocalEcho = TRISTATE_FORCE_OFF;
        cfg.LocalEdit = TRISTATE_FORCE_OFF;
    }), "");
}

// A PostScript printer on the port, which the spooler's settings send to the file.
void AddSpooledPrinter(const char* name, const char* port, const std::string& file)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, port, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>(file.size() + 1));
    RegCloseKey(key);

    // A fresh prefix knows no printer driver: Wine's PostScript driver is installed first.
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>("Wine PostScript Driver");
    driver.pDriverPath = driver.pDataFile = driver.pConfigFile = const_cast<char*>("wineps.drv");
    ASSERT_TRUE(AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver)) ||
                GetLastError() == ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) << GetLastError();
    PRINTER_INFO_2A info = {};
    info.pPrinterName = const_cast<char*>(name);
    info.pPortName = const_cast<char*>(port);
    info.pDriverName = const_cast<char*>("Wine PostScript Driver");
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_TRUE(printer != nullptr) << "AddPrinter failed: " << GetLastError();
    ClosePrinter(printer);
}

class SessionPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sessiontest::PrepareSessions();
    }

    Session Open(LoopbackPeer& peer)
    {
        Session s = sessiontest::OpenOnPeer(peer, "P", kWaitMs);
        EXPECT_TRUE(s) << "no connection or no window";
        return s;
    }

    static std::string WaitForScreen(HWND window, const std::string& marker)
    {
        return sessiontest::WaitForScreenText(window, {marker.c_str()}, kWaitMs);
    }
};

// Every byte but ESC, which the pass-through watches for its end (print.sh expects the same).
std::string JobBytes()
{
    std::string job;
    for (int i = 0; i < 256; ++i)
        if (i != 27)
            job += static_cast<char>(i);
    return job + "tail of the job\r\n";
}

TEST_F(SessionPrintTest, PassThroughGoesToTheSpooledPrinterNotTheScreen)
{
    EXPECT_EQ(PrinterList().Count(), 0) << "a fresh prefix has no printer";
    EXPECT_TRUE(printer_names().empty());

    const std::string target = hxtest::Env("HX_SPOOL_FILE");
    ASSERT_FALSE(target.empty()) << "run by print.sh";
    ASSERT_NO_FATAL_FAILURE(AddSpooledPrinter(kPrinter, "LPT1:", target));
    const std::vector<std::string> names = printer_names();
    EXPECT_NE(std::find(names.begin(), names.end(), kPrinter), names.end());

    SaveDefaults(kPrinter);
    LoopbackPeer peer;
    Session s = Open(peer);
    ASSERT_TRUE(s);
    // On the wire a data byte 255 is doubled, or telnet takes it for a command.
    std::string wire;
    for (char c : JobBytes())
        wire += c == '\xff' ? std::string("\xff\xff") : std::string(1, c);
    peer.Send("before\033[5i" + wire + "\033[4iafter\r\n");
    const std::string screen = WaitForScreen(s->GetWindow(), "after");
    EXPECT_NE(screen.find("beforeafter"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("tail of the job"), std::string::npos) << "printed output is not shown";
}

// Choosing "None (printing disabled)" in the running session's settings ends a pass-through job
// already running, as an empty printer name does: what the host sends next shows on the screen.
// The printer is one of its own, so that the compared file holds only the first test's job.
TEST_F(SessionPrintTest, NoPrinterChosenInTheSettingsEndsTheRunningJob)
{
    const std::string target = hxtest::Env("HX_SPOOL_FILE");
    ASSERT_FALSE(target.empty()) << "run by print.sh";
    const char kOther[] = "Hollix Second Printer";
    ASSERT_NO_FATAL_FAILURE(AddSpooledPrinter(kOther, "LPT2:", target + ".second"));
    SaveDefaults(kOther);
    LoopbackPeer peer;
    Session s = Open(peer);
    ASSERT_TRUE(s);
    peer.Send("shown\033[5iprinted ");
    ASSERT_NE(WaitForScreen(s->GetWindow(), "shown").find("shown"), std::string::npos);

    PostMessageA(s->GetWindow(), WM_SYSCOMMAND, IDM_RECONF, 0);
    HWND dialog = hxtest::WaitForWindow("P Reconfiguration", kWaitMs);
    ASSERT_NE(dialog, nullptr);
    cfgtest::SetDialog(dialog);
    ASSERT_TRUE(hxtest::WaitUntil([] { return cfgtest::SelectPanel("Terminal"); }, kWaitMs))
        << "the dialog's panel list is never built";
    HWND combo = cfgtest::FieldOf("Printer to send ANSI printer output to:");
    ASSERT_NE(combo, nullptr);
    LRESULT none = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("None (printing disabled)"));
    ASSERT_NE(none, CB_ERR);
    SendMessageA(combo, CB_SETCURSEL, none, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    cfgtest::ClickText("Apply");
    ASSERT_TRUE(hxtest::WaitUntil([&] { return !IsWindow(dialog); }, kWaitMs));

    peer.Send("after the job\r\n");
    const std::string screen = WaitForScreen(s->GetWindow(), "after the job");
    EXPECT_NE(screen.find("after the job"), std::string::npos)
        << "the host's text still goes to the printer: " << screen;
    EXPECT_EQ(screen.find("printed"), std::string::npos) << "printed output is not shown";
}

TEST_F(SessionPrintTest, APrinterThatGivesNoJobLeavesTheOutputOnTheScreen)
{
    SaveDefaults("No Such Printer");
    LoopbackPeer peer;
    Session s = Open(peer);
    ASSERT_TRUE(s);
    peer.Send("one \033[5itwo\033[4i three\r\n");
    const std::string screen = WaitForScreen(s->GetWindow(), "three");
    EXPECT_NE(screen.find("one two three"), std::string::npos) << screen;
}

} // namespace
