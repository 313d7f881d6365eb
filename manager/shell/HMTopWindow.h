#pragma once
// Finds a program's main window by its title. Message boxes and dialogs may carry the same title
// (HollixManager's boxes do), so windows of the dialog class are skipped.

#include <windows.h>

HWND HMFindTopWindow(LPCSTR title);
