/*
 * Walks every top-level window with EnumWindows and returns the first whose caption equals the
 * title exactly and whose class is not the dialog class. The Search record carries the title in
 * and the found window out, and stays null when nothing matches.
 */
#include "manager/shell/HMTopWindow.h"

#include <cstring>

namespace {

struct Search {
    LPCSTR title;
    HWND found;
};

// Returning TRUE goes on to the next window; FALSE stops the walk once a match is stored.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    Search* search = reinterpret_cast<Search*>(param);
    char text[256];
    if (::GetWindowTextA(window, text, sizeof text) <= 0 || std::strcmp(text, search->title) != 0)
        return TRUE;
    char className[64];
    if (::GetClassNameA(window, className, sizeof className) > 0 && std::strcmp(className, "#32770") == 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HWND HMFindTopWindow(LPCSTR title)
{
    Search search = {title, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
