#pragma once
// The system's Open and Save As file choosers. The filter is written with "|" between its parts
// ("Text(*.txt)|*.txt||"), as resource strings carry it.

#include "framework/CString.h"
#include "framework/CWnd.h"

#include <commdlg.h>

#include <vector>

class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a chosen file, IDCANCEL otherwise (also when the chooser failed to open).
    INT_PTR DoModal();

    CString GetPathName() const { return CString(m_file.data()); }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAMEA m_ofn;

private:
    BOOL m_bOpenFileDialog;
    CString m_defExt;
    std::vector<char> m_filter;
    std::vector<char> m_file;
    std::vector<char> m_title;
    HWND m_parent;
};
