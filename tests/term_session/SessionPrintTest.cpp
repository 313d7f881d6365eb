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
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Printing\\Spooler", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, "LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(target.c_str()),
                   static_cast<DWORD>(target.size() + 1));
    RegCloseKey(key);

    // A fresh prefix knows no printer driver: Wine's PostScript driver is installed first.
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>("Wine PostScript Driver");
    driver.pDriverPath = driver.pDataFile = driver.pConfigFile = const_cast<char*>("wineps.drv");
    ASSERT_TRUE(AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) << GetLastError();
    PRINTER_INFO_2A info = {};
    info.pPrinterName = const_cast<char*>(kPrinter);
    info.pPortName = const_cast<char*>("LPT1:");
    info.pDriverName = const_cast<char*>("Wine PostScript Driver");
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_TRUE(printer != nullptr) << "AddPrinter failed: " << GetLastError();
    ClosePrinter(printer);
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
