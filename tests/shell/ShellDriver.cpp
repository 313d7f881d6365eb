/*
 * Drives another process's windows from outside. EnumWindows and EnumChildWindows callbacks
 * receive a search struct or string through LPARAM and fill it in. Dialogs and message boxes are
 * told apart from the main frame by the dialog class "#32770" and their caption. Clicks are posted
 * rather than sent, so the test never waits inside a modal loop. The manager's log for today is
 * read line by line and each line deciphered.
 */
#include "tests/shell/ShellDriver.h"

#include "manager/common/HMCommon.h"
#include "tests/harness/HxTest.h"

#include <cstring>
#include <ctime>
#include <fstream>

namespace shelltest {

namespace {

// The search state is handed to CollectWindow through EnumWindows's LPARAM; found fills in
// enumeration order.
struct WindowSearch {
    DWORD processId;
    bool visibleOnly;
    std::vector<HWND> found;
};

// Always returns TRUE so that every top-level window is visited.
BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && (!search->visibleOnly || IsWindowVisible(window)))
        search->found.push_back(window);
    return TRUE;
}

std::string ClassOf(HWND window)
{
    // Longer class names are cut to 127 characters; on failure the buffer stays empty.
    char name[128] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    // Captions longer than 1023 characters are cut.
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct ChildSearch {
    const char* className;
    HWND found;
};

// Returning FALSE stops the enumeration, so the first match in depth-first order is kept.
BOOL CALLBACK MatchChild(HWND window, LPARAM param)
{
    ChildSearch* search = reinterpret_cast<ChildSearch*>(param);
    if (ClassOf(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Static controls with empty text are skipped; every kept text, the last included, ends with "\n".
BOOL CALLBACK CollectStatic(HWND window, LPARAM param)
{
    std::string* text = reinterpret_cast<std::string*>(param);
    if (ClassOf(window) == "Static") {
        std::string t = TextOf(window);
        if (!t.empty())
            *text += t + "\n";
    }
    return TRUE;
}

} // namespace

std::vector<HWND> ProcessWindows(DWORD processId, bool visibleOnly)
{
    WindowSearch search = {processId, visibleOnly, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND MainFrameWindow(DWORD processId)
{
    // Hidden windows count too; the "#32770" check keeps a message box that carries the main title
    // from being taken for the frame.
    for (HWND window : ProcessWindows(processId, false)) {
        char text[256] = "", cls[64] = "";
        GetWindowTextA(window, text, sizeof text);
        GetClassNameA(window, cls, sizeof cls);
        if (strcmp(text, kMainTitle) == 0 && strcmp(cls, "#32770") != 0)
            return window;
    }
    return nullptr;
}

HWND WaitForDialog(DWORD processId, const char* caption, DWORD ms)
{
    HWND found = nullptr;
    // Polled until it matches or ms runs out; when several dialogs match in one pass, the last one
    // enumerated wins.
    hxtest::WaitUntil([&] {
        for (HWND window : ProcessWindows(processId, true))
            if (ClassOf(window) == "#32770" && TextOf(window) == caption)
                found = window;
        return found != nullptr;
    }, ms);
    return found;
}

std::string DialogText(HWND dialog)
{
    std::string text;
    EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

void PressButton(HWND dialog, int buttonId)
{
    // lParam carries the button's own handle, as a real click would.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

void ClickStatic(HWND dialog, int controlId)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(controlId, STN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, controlId)));
}

HWND FindChildOfClass(HWND parent, const char* className)
{
    ChildSearch search = {className, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int TreeItemCount(HWND mainFrame)
{
    HWND tree = FindChildOfClass(mainFrame, "SysTreeView32");
    // -1 means no tree was found, which keeps it apart from an empty tree (0).
    return tree ? static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) : -1;
}

std::vector<std::string> ManagerLogLines(const std::string& programFolder)
{
    char date[16];
    time_t now = time(nullptr);
    // Local date, so a run on 1 Jan 2026 opens log\LOG_MGR_20260101.log; programFolder must end
    // with a backslash. A missing file yields no lines.
    strftime(date, sizeof date, "%Y%m%d", localtime(&now));
    std::ifstream in(programFolder + "log\\LOG_MGR_" + date + ".log", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the CR of each CRLF line ending, so it is stripped before
        // deciphering.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(static_cast<const char*>(DecryptString(line.c_str())));
    }
    return lines;
}

bool LogHas(const std::string& programFolder, const std::string& text)
{
    // Re-reads the whole file on every call, so polling sees new entries.
    for (const std::string& line : ManagerLogLines(programFolder))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

DWORD SyslogProcessId()
{
    // Matches the exact title only; returns 0 when no such window exists.
    HWND window = FindWindowA(nullptr, kSyslogTitle);
    DWORD id = 0;
    if (window)
        GetWindowThreadProcessId(window, &id);
    return id;
}

} // namespace shelltest
