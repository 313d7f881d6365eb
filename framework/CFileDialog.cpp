/*
 * Implements the wrapper around the system Open and Save As choosers: the constructor builds owned
 * buffers for the filter, chosen path and title and points an OPENFILENAMEA at them, and DoModal
 * runs the chooser and reports IDOK or IDCANCEL. The name accessors then split the path left in
 * the file buffer.
 */
#include "framework/CFileDialog.h"

#include <cstring>

namespace {

const int kFileBufferSize = 4096;

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_defExt(lpszDefExt ? lpszDefExt : ""),
      m_file(kFileBufferSize, '\0'), m_title(MAX_PATH, '\0'), m_parent(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr)
{
    if (lpszFileName)
        lstrcpynA(m_file.data(), lpszFileName, kFileBufferSize);
    if (lpszFilter) {
        // Turning each | into a null gives the null-separated string list the chooser expects.
        m_filter.assign(lpszFilter, lpszFilter + strlen(lpszFilter));
        for (char& c : m_filter) {
            if (c == '|')
                c = '\0';
        }
    }
    // Two extra nulls end the list even if the filter lacked a trailing ||; with no filter they
    // stay unused.
    m_filter.push_back('\0');
    m_filter.push_back('\0');

    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFilter = lpszFilter ? m_filter.data() : nullptr;
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = kFileBufferSize;
    m_ofn.lpstrFileTitle = m_title.data();
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_defExt);
    // OFN_EXPLORER and OFN_ENABLESIZING are added to whatever flags the caller gave.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    // An owner the caller set in m_ofn wins; otherwise the constructor's parent, then the active
    // window.
    if (m_ofn.hwndOwner == nullptr)
        m_ofn.hwndOwner = m_parent ? m_parent : ::GetActiveWindow();
    BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (!chosen)
        return IDCANCEL;
    // The buffer's last byte is forced to null so GetPathName stops inside it, unless the caller
    // pointed lpstrFile elsewhere.
    if (m_ofn.lpstrFile == m_file.data())
        m_file.back() = '\0';
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind('\\');
    // With no backslash the whole path is the name.
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // With no dot the extension is empty.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
