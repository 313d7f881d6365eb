/*
 * Wraps one stdio stream; each opener goes through Open, which closes any earlier stream and
 * builds the path into the fixed buffer first. Size and truncation act on the stream's underlying
 * system handle, so they see the file on disk, not a stdio buffer.
 */
#include "syslog/HSFile.h"

#include "manager/common/HMCommon.h"

#include <cstring>
#include <io.h>

HSFile::HSFile() : m_stream(NULL)
{
    m_path[0] = '\0';
}

HSFile::~HSFile()
{
    Close();
}

BOOL HSFile::MakePath(LPCSTR name, LPCSTR folder)
{
    char programFolder[HM_PATH_FOLDER_SIZE] = "";
    if (folder == NULL) {
        GetProgramPath(NULL, NULL, NULL, NULL, programFolder);
        folder = programFolder;
    }
    size_t folderLength = std::strlen(folder);
    size_t nameLength = std::strlen(name);
    // A backslash is added only after a non-empty folder not ending in one; "C:\logs" and "a.txt"
    // make 7 + 1 + 5 = 13 bytes, needing 14 with the terminator.
    bool separator = folderLength > 0 && folder[folderLength - 1] != '\\';
    size_t total = folderLength + (separator ? 1 : 0) + nameLength;
    if (total + 1 > sizeof m_path) {
        // A refused path leaves m_path empty rather than holding a cut-off name.
        m_path[0] = '\0';
        return FALSE;
    }
    std::memcpy(m_path, folder, folderLength);
    size_t at = folderLength;
    if (separator)
        m_path[at++] = '\\';
    std::memcpy(m_path + at, name, nameLength);
    m_path[total] = '\0';
    return TRUE;
}

int HSFile::Open(LPCSTR name, LPCSTR folder, const char* mode)
{
    Close();
    if (!MakePath(name, folder))
        return kOpenFailed;
    m_stream = std::fopen(m_path, mode);
    return m_stream != NULL ? kOk : kOpenFailed;
}

BOOL HSFile::Exists(LPCSTR name, LPCSTR folder)
{
    // Open closes whatever stream this object held, so a check also closes an open file.
    if (Open(name, folder, "r") != kOk)
        return FALSE;
    Close();
    return TRUE;
}

int HSFile::Create(LPCSTR name, LPCSTR folder)
{
    return Open(name, folder, "w+");
}

int HSFile::OpenAppend(LPCSTR name, LPCSTR folder)
{
    int result = Open(name, folder, "ab");
    if (result == kOk)
        std::setvbuf(m_stream, NULL, _IONBF, 0);
    return result;
}

HANDLE HSFile::SystemHandle() const
{
    if (m_stream == NULL)
        return INVALID_HANDLE_VALUE;
    // The system handle belongs to the stream's C runtime descriptor and must not be closed here.
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_stream)));
}

BOOL HSFile::GetSize(LONGLONG& size)
{
    LARGE_INTEGER length;
    HANDLE handle = SystemHandle();
    if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &length))
        return FALSE;
    size = length.QuadPart;
    return TRUE;
}

BOOL HSFile::Truncate(LONGLONG size)
{
    HANDLE handle = SystemHandle();
    if (handle == INVALID_HANDLE_VALUE)
        return FALSE;
    // Clears the error flag a failed write left on the stream, so later writes are not refused.
    std::clearerr(m_stream);
    LARGE_INTEGER at;
    at.QuadPart = size;
    return SetFilePointerEx(handle, at, NULL, FILE_BEGIN) && SetEndOfFile(handle);
}

BOOL HSFile::SeekEnd()
{
    return m_stream != NULL && std::fseek(m_stream, 0, SEEK_END) == 0;
}

BOOL HSFile::Write(const void* bytes, size_t length)
{
    if (m_stream == NULL)
        return FALSE;
    return std::fwrite(bytes, 1, length, m_stream) == length;
}

BOOL HSFile::Flush()
{
    return m_stream != NULL && std::fflush(m_stream) == 0;
}

void HSFile::Close()
{
    if (m_stream == NULL)
        return;
    std::fclose(m_stream);
    m_stream = NULL;
}
