// What the syslog benchmark does to the running programs as a user would (not a test):
//   BenchDriver.exe login              logs the running HollixManager in
//   BenchDriver.exe close-detections   closes every open detection dialog of HollixSysLog
// Exits 0 when done, 1 when the window to act on did not come within a minute.
#include <windows.h>

#include "tests/harness/HxTest.h"

#include <cstdio>
#include <cstring>

namespace {

const DWORD kWaitMs = 60000;
const char kLoginCaption[] = " Log-in";
const char kPassword[] = "marlupe";
const int kPasswordEdit = 1006;
const int kLoginButton = 1113;
const char kDetectTitle[] = "Hollix Syslog - Detect Pattern";

int Login()
{
    HWND dialog = NULL;
    if (!hxtest::WaitUntil([&] { return (dialog = FindWindowA("#32770", kLoginCaption)) != NULL; }, kWaitMs))
        return 1;
    SetDlgItemTextA(dialog, kPasswordEdit, kPassword);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kLoginButton, STN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kLoginButton)));
    return hxtest::WaitUntil([&] { return !IsWindow(dialog); }, kWaitMs) ? 0 : 1;
}

BOOL CALLBACK CloseDetection(HWND window, LPARAM closed)
{
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && std::strcmp(title, kDetectTitle) == 0) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        ++*reinterpret_cast<int*>(closed);
    }
    return TRUE;
}

int CloseDetections()
{
    int closed = 0;
    EnumWindows(CloseDetection, reinterpret_cast<LPARAM>(&closed));
    std::printf("%d detection dialogs closed\n", closed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "login") == 0)
        return Login();
    if (argc == 2 && std::strcmp(argv[1], "close-detections") == 0)
        return CloseDetections();
    std::fprintf(stderr, "usage: BenchDriver login | close-detections\n");
    return 2;
}
