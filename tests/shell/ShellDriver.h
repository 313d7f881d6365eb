#pragma once
// Drives a running HollixManager from outside through window messages, as a user would.

#include <windows.h>

#include <string>
#include <vector>

namespace shelltest {

const char kMainTitle[] = "Hollix Manager - Parvane";
const char kSyslogTitle[] = "Hollix Syslog Daemon - Parvane";

// Top-level windows of a process (visible ones only when asked).
std::vector<HWND> ProcessWindows(DWORD processId, bool visibleOnly);
// The process's main frame (its title, never a box that carries the same caption), or null.
HWND MainFrameWindow(DWORD processId);
// A dialog (or message box) of the process with the caption, waiting up to ms.
HWND WaitForDialog(DWORD processId, const char* caption, DWORD ms);
// The texts of a dialog's static controls joined by "\n".
std::string DialogText(HWND dialog);
// Ends a message box or dialog by one of its buttons (IDOK, IDYES...).
void PressButton(HWND dialog, int buttonId);
// Sends a click of a bitmap-static button of a dialog.
void ClickStatic(HWND dialog, int controlId);
// A child window of the class below the parent (depth first), or null.
HWND FindChildOfClass(HWND parent, const char* className);
int TreeItemCount(HWND mainFrame);
// Today's manager log, deciphered, one entry per line.
std::vector<std::string> ManagerLogLines(const std::string& programFolder);
bool LogHas(const std::string& programFolder, const std::string& text);
// Processes whose window carries HollixSysLog's title.
DWORD SyslogProcessId();

} // namespace shelltest
