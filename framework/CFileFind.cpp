/*
 * Enumerates directory entries matching a pattern by reading one entry ahead. FindFile fetches the
 * first match into m_next, and each FindNextFile moves it into m_found and fetches the next, so
 * the getters describe m_found only after a FindNextFile call. Close, also run by the destructor,
 * releases the search handle.
 */
#include "framework/CFileFind.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    if (m_find != INVALID_HANDLE_VALUE)
        ::FindClose(m_find);
    m_find = INVALID_HANDLE_VALUE;
    m_hasNext = FALSE;
}

BOOL CFileFind::FindFile(LPCSTR name, DWORD)
{
    Close();
    // A null or empty name searches the current directory with *.*.
    CString pattern = (name && *name) ? CString(name) : CString("*.*");
    // The root is the full folder of the pattern, so that GetFilePath gives full paths.
    char full[MAX_PATH];
    char* filePart = nullptr;
    // For C:\data\*.txt the file part starts at *.txt, so m_root becomes C:\data\; if the call
    // fails, overflows MAX_PATH or finds no file part, m_root stays empty and GetFilePath gives
    // bare names.
    DWORD n = GetFullPathNameA(pattern, MAX_PATH, full, &filePart);
    if (n > 0 && n < MAX_PATH && filePart)
        m_root = CString(full, static_cast<int>(filePart - full));
    else
        m_root.Empty();
    m_find = ::FindFirstFileA(pattern, &m_next);
    if (m_find == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hasNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hasNext)
        return FALSE;
    m_found = m_next;
    m_hasNext = ::FindNextFileA(m_find, &m_next);
    // TRUE means another match is waiting, not that this call found one, so the last entry arrives
    // with FALSE.
    return m_hasNext;
}

CString CFileFind::GetFileName() const
{
    return CString(m_found.cFileName);
}

CString CFileFind::GetFilePath() const
{
    return m_root + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot at index 0, or no dot, keeps the whole name: .profile stays whole, and a.b.txt gives
    // a.b.
    return dot <= 0 ? name : name.Left(dot);
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    time = CTime(m_found.ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const
{
    if (!time)
        return FALSE;
    *time = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const
{
    time = CTime(m_found.ftCreationTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const
{
    const char* n = m_found.cFileName;
    return IsDirectory() && n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}
