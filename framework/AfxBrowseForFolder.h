#pragma once
// The shell's folder chooser.

#include "framework/CString.h"

// TRUE and the chosen folder's file-system path in path when a folder was chosen; FALSE (path
// unchanged) when the chooser was cancelled or the choice has no file-system path.
BOOL AFXAPI AfxBrowseForFolder(HWND owner, LPCSTR title, UINT flags, CString& path);
