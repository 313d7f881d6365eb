/*
 * Implements a file object over a Win32 handle: the open flags are translated into CreateFileA
 * access, share and creation arguments, and later calls read, write, seek and query through the
 * stored handle. Failures in those calls become thrown CFileException pointers built from
 * GetLastError and the stored path, while Open reports failure through its return value.
 * m_bCloseOnDelete decides whether the destructor closes the handle: Open sets it, and Close and
 * Abort clear it.
 */
#include "framework/CFile.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

DWORD AccessOf(UINT flags)
{
    // The low two bits pick access: 0 read, 1 write, and both 2 and 3 give read-write.
    switch (flags & 3) {
    case CFile::modeRead: return GENERIC_READ;
    case CFile::modeWrite: return GENERIC_WRITE;
    default: return GENERIC_READ | GENERIC_WRITE;
    }
}

DWORD ShareOf(UINT flags)
{
    // Bits 4 to 6 pick sharing: 0x20 lets others read, 0x30 lets others write, 0x40 lets them do
    // both.
    switch (flags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;   // exclusive and compatibility modes share nothing
    }
}

DWORD CreationOf(UINT flags)
{
    // Without modeCreate the file must exist; with it, modeNoTruncate keeps an existing file
    // (OPEN_ALWAYS), otherwise it is emptied or made (CREATE_ALWAYS).
    if (!(flags & CFile::modeCreate))
        return OPEN_EXISTING;
    return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

CString FullPath(LPCSTR name)
{
    char full[MAX_PATH];
    char* filePart = nullptr;
    DWORD n = GetFullPathNameA(name, MAX_PATH, full, &filePart);
    // A return of MAX_PATH or more is the size needed rather than a path, so too-long or failed
    // lookups keep the name as given.
    if (n == 0 || n >= MAX_PATH)
        return CString(name);
    return CString(full);
}

void FillStatus(const WIN32_FILE_ATTRIBUTE_DATA& data, CFileStatus& status)
{
    status.m_ctime = CTime(data.ftCreationTime);
    status.m_atime = CTime(data.ftLastAccessTime);
    status.m_mtime = CTime(data.ftLastWriteTime);
    // Only the low 32 bits of the size are kept.
    status.m_size = static_cast<LONG>(data.nFileSizeLow);
    // Only the low attribute byte is kept, which covers the Attribute values up to archive (0x20).
    status.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0xFF);
}

} // namespace

CFile::CFile(LPCSTR fileName, UINT openFlags)
{
    // An open failure becomes a thrown exception carrying the cause, OS error and name that Open
    // reported.
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A handle passed to the HANDLE constructor is not closed here, since m_bCloseOnDelete is
    // FALSE for it.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    // Reopening quietly closes any handle already held.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    m_strFileName = fileName ? FullPath(fileName) : CString();
    // The handle is inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (openFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE file = CreateFileA(fileName ? fileName : "", AccessOf(openFlags), ShareOf(openFlags), &sa,
                              CreationOf(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LONG osError = static_cast<LONG>(GetLastError());
        if (error) {
            error->m_lOsError = osError;
            error->m_cause = CFileException::OsErrorToException(osError);
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    // Only a successful open takes ownership, so the destructor closes this handle.
    m_hFile = file;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    // A zero count returns without calling ReadFile.
    if (count == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // Can be less than count at end of file; 0 means nothing was left.
    return read;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, buffer, count, &written, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // A short write with no OS error is reported as disk full with OS error -1.
    if (written != count)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG offset, UINT from)
{
    // Any from other than begin or current is treated as end.
    DWORD method = from == begin ? FILE_BEGIN : (from == current ? FILE_CURRENT : FILE_END);
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, method))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // The 64-bit position is narrowed to LONG.
    return static_cast<LONG>(position.QuadPart);
}

DWORD CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<DWORD>(size.QuadPart);
}

void CFile::SetLength(DWORD newLength)
{
    // The pointer moves to newLength and the end is set there, which truncates or extends the file
    // and leaves the pointer at the new end.
    Seek(static_cast<LONG>(newLength), begin);
    if (!SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

DWORD CFile::GetPosition() const
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    // Moving by zero from the current point reads the position without changing it.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<DWORD>(position.QuadPart);
}

void CFile::Flush()
{
    // Flushing with no open file does nothing.
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    if (!FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != INVALID_HANDLE_VALUE)
        ok = CloseHandle(m_hFile);
    // The handle and ownership are cleared before any throw, so the destructor does not retry a
    // failed close.
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (!ok)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Abort()
{
    // CloseHandle's result is ignored, so Abort never throws.
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const
{
    // Splits at the later of the last backslash and last slash: "C:\dir/a.txt" gives "a.txt"; with
    // neither, -1 + 1 keeps the whole path.
    int slash = m_strFileName.ReverseFind('\\');
    int other = m_strFileName.ReverseFind('/');
    if (other > slash)
        slash = other;
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    // Cuts at the last dot: "a.tar.gz" gives "a.tar"; a name with no dot is returned whole.
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& status) const
{
    // The status is reset and the name copied before the handle check, so a FALSE return still
    // leaves m_szFullName filled.
    status = CFileStatus();
    lstrcpynA(status.m_szFullName, m_strFileName, MAX_PATH);
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    // The handle data is copied into the attribute-data layout so both GetStatus forms share
    // FillStatus.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    data.dwFileAttributes = info.dwFileAttributes;
    data.ftCreationTime = info.ftCreationTime;
    data.ftLastAccessTime = info.ftLastAccessTime;
    data.ftLastWriteTime = info.ftLastWriteTime;
    data.nFileSizeLow = info.nFileSizeLow;
    FillStatus(data, status);
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCSTR fileName, CFileStatus& status)
{
    status = CFileStatus();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!fileName || !GetFileAttributesExA(fileName, GetFileExInfoStandard, &data))
        return FALSE;
    // The full path is resolved only after the file is found.
    lstrcpynA(status.m_szFullName, FullPath(fileName), MAX_PATH);
    FillStatus(data, status);
    return TRUE;
}

void PASCAL CFile::Rename(LPCSTR oldName, LPCSTR newName)
{
    // The thrown error names the old file.
    if (!MoveFileA(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), oldName);
}

void PASCAL CFile::Remove(LPCSTR fileName)
{
    if (!DeleteFileA(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), fileName);
}
