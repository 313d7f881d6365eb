/*
 * Runs a hidden top-level window with the syslog program's title and pumps its messages until the
 * stop request arrives. That request destroys the window, and the window's destruction ends the
 * loop. A marker file named after the process id is created in the executable's folder before the
 * window exists and deleted after the loop ends. A test can therefore tell from that folder
 * whether this process is still running.
 */
#include "tests/shell/SyslogStandIn.h"

#include <windows.h>

#include <string>

namespace {

const UINT kStopRequest = 8025;

std::string Folder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    // If the path has no backslash, find_last_of gives npos, npos + 1 wraps to 0, and the folder
    // is empty; for C:\t\a.exe it is C:\t\.
    return s.substr(0, s.find_last_of('\\') + 1);
}

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kStopRequest) {
        // A hung syslog program: it never answers again, so there is nothing to wait for.
        if (GetFileAttributesA((Folder() + "standin.hang").c_str()) != INVALID_FILE_ATTRIBUTES)
            Sleep(INFINITE);
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        // PostQuitMessage makes GetMessageA return 0, which ends the loop in RunSyslogStandIn.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int RunSyslogStandIn()
{
    std::string marker = Folder() + "standin-" + std::to_string(GetCurrentProcessId()) + ".run";
    // CREATE_ALWAYS makes or truncates the marker. Only the file's presence matters, so the handle
    // is closed at once.
    HANDLE file = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HxSyslogStandIn";
    RegisterClassA(&wc);
    CreateWindowA("HxSyslogStandIn", "Hollix Syslog Daemon - Parvane", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                  nullptr, wc.hInstance, nullptr);
    MSG msg;
    // Testing for > 0 ends the loop on quit (0) and also on error (-1).
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DeleteFileA(marker.c_str());
    return 0;
}
