/*
 * Shows the shell's folder chooser and turns the chosen item list into a file-system path. The
 * list is freed with the COM allocator whether or not a path was found.
 */
#include "framework/AfxBrowseForFolder.h"

#include <shlobj.h>

BOOL AFXAPI AfxBrowseForFolder(HWND owner, LPCSTR title, UINT flags, CString& path)
{
    char display[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title;
    info.ulFlags = flags;
    LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
    if (chosen == nullptr)
        return FALSE;
    char folder[MAX_PATH] = {};
    BOOL found = ::SHGetPathFromIDListA(chosen, folder);
    ::CoTaskMemFree(chosen);
    if (!found)
        return FALSE;
    path = folder;
    return TRUE;
}
