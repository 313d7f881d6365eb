// Both programs start from the program folder, show their main window by its title and end when
// that window is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

// One program to check: its executable's name, joined to the program folder, and the exact title
// its main window must show.
struct ProgramCase {
    const char* exe;
    const char* title;
};

class ProgramsStart : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramsStart, MainWindowClosesAndTheProcessEnds)
{
    const ProgramCase& c = GetParam();
    std::string path = hxtest::ProgramFolder() + c.exe;
    ASSERT_TRUE(hxtest::FileExists(path)) << path;
    hxtest::Process process;
    ASSERT_TRUE(process.Start("\"" + path + "\""));
    HWND window = hxtest::WaitForWindow(c.title, 30000);
    ASSERT_NE(window, nullptr) << c.title;
    DWORD owner = 0;
    // WaitForWindow finds a window by title only, so the owner check fails a window of that title
    // belonging to another process.
    GetWindowThreadProcessId(window, &owner);
    EXPECT_EQ(owner, process.Id());
    // Closing the main window must end the process within 20 s with exit code 0; the Process
    // destructor ends it if it is still running.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(process.Wait(20000));
    EXPECT_EQ(process.ExitCode(), 0u);
}

// The same test runs once for each of the two programs.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramsStart,
                         ::testing::Values(ProgramCase{"HollixManager.exe", "Hollix Manager - Parvane"},
                                           ProgramCase{"HollixSysLog.exe", "Hollix Syslog Daemon - Parvane"}));

} // namespace
