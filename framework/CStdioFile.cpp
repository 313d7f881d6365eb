/*
 * Places a C runtime stream on top of the Win32 handle that CFile opens. Open lets CFile::Open
 * create the handle, wraps it in a CRT descriptor with _open_osfhandle, then wraps that in a FILE*
 * with _fdopen. All I/O then goes through m_pStream. Closing the stream also closes the descriptor
 * and the handle, so Close and Abort only forget m_hFile. Stream errors are turned into
 * CFileException throws.
 */
#include "framework/CStdioFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// The stream mode as the C library spells it.
void StreamMode(UINT flags, char* mode, int* fdFlags)
{
    // Writes at most four bytes (access letter, '+', type letter, terminator), which fits the
    // eight-byte buffer.
    int n = 0;
    *fdFlags = 0;
    if (flags & CFile::modeCreate) {
        // CFile has already created the file; this letter only sets how the stream treats writes,
        // with modeNoTruncate giving append.
        mode[n++] = (flags & CFile::modeNoTruncate) ? 'a' : 'w';
        if (flags & CFile::modeNoTruncate)
            *fdFlags |= _O_APPEND;
    } else if (flags & CFile::modeWrite) {
        // Write access without create opens the stream in append mode, so every write goes to the
        // end of the file.
        mode[n++] = 'a';
        *fdFlags |= _O_APPEND;
    } else {
        mode[n++] = 'r';
        *fdFlags |= _O_RDONLY;
    }
    if (flags & CFile::modeReadWrite)
        mode[n++] = '+';
    if (flags & CFile::typeBinary) {
        mode[n++] = 'b';
        *fdFlags |= _O_BINARY;
    } else {
        mode[n++] = 't';
        *fdFlags |= _O_TEXT;
    }
    mode[n] = '\0';
}

} // namespace

CStdioFile::CStdioFile(FILE* stream) : m_pStream(stream)
{
    // A stream passed in is not owned: m_bCloseOnDelete stays FALSE, so the destructor and Abort
    // leave it open.
    if (stream)
        m_hFile = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    m_bCloseOnDelete = FALSE;
}

CStdioFile::CStdioFile(LPCSTR fileName, UINT openFlags)
{
    CFileException error;
    // This constructor reports failure by throwing, not by returning.
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // Abort rather than Close, so the destructor never throws.
    if (m_pStream && m_bCloseOnDelete)
        Abort();
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error)
{
    // Reopening drops any earlier stream first.
    if (m_pStream)
        Abort();
    // Text and binary flags mean nothing at the handle level; they are used only by StreamMode.
    if (!CFile::Open(fileName, openFlags & ~(typeText | typeBinary), error))
        return FALSE;
    char mode[8];
    int fdFlags = 0;
    StreamMode(openFlags, mode, &fdFlags);
    // Once _open_osfhandle succeeds, the descriptor owns the handle.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_hFile), fdFlags);
    FILE* stream = fd == -1 ? nullptr : _fdopen(fd, mode);
    if (!stream) {
        // On failure exactly one of the descriptor and the handle is closed, and the state is
        // reset so nothing is closed twice.
        if (fd != -1)
            _close(fd);   // closes the handle too
        else
            CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        m_bCloseOnDelete = FALSE;
        if (error) {
            error->m_cause = CFileException::genericException;
            error->m_lOsError = -1;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

LPSTR CStdioFile::ReadString(LPSTR buffer, UINT max)
{
    if (!buffer || max == 0)
        return nullptr;
    LPSTR line = fgets(buffer, static_cast<int>(max), m_pStream);
    // fgets returns null both at the end of the file and on error; ferror tells them apart, and
    // clearerr leaves the stream usable after the throw.
    if (!line && ferror(m_pStream)) {
        clearerr(m_pStream);
        CFileException::ThrowErrno(errno, m_strFileName);
    }
    return line;
}

BOOL CStdioFile::ReadString(CString& line)
{
    std::string text;
    int c = EOF;
    // Reads byte by byte up to the newline; in text mode CR LF has already become LF.
    while ((c = getc(m_pStream)) != EOF) {
        if (c == '\n')
            break;
        text += static_cast<char>(c);
    }
    if (c == EOF && ferror(m_pStream)) {
        clearerr(m_pStream);
        CFileException::ThrowErrno(errno, m_strFileName);
    }
    line = CString(text);
    // Example: a last line "abc" with no newline returns TRUE with "abc", and the next call
    // returns FALSE with empty text; a blank line returns TRUE with empty text.
    return c == '\n' || !text.empty();
}

void CStdioFile::WriteString(LPCSTR text)
{
    if (!text)
        return;
    if (fputs(text, m_pStream) == EOF)
        CFileException::ThrowErrno(errno, m_strFileName);
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    size_t n = fread(buffer, 1, count, m_pStream);
    // A short read without an error means end of file, and the count read so far is returned.
    if (n == 0 && ferror(m_pStream)) {
        clearerr(m_pStream);
        CFileException::ThrowErrno(errno, m_strFileName);
    }
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (fwrite(buffer, 1, count, m_pStream) != count)
        CFileException::ThrowErrno(errno, m_strFileName);
}

LONG CStdioFile::Seek(LONG offset, UINT from)
{
    // Any origin other than begin or current is treated as the end.
    int origin = from == begin ? SEEK_SET : (from == current ? SEEK_CUR : SEEK_END);
    if (fseek(m_pStream, offset, origin) != 0)
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(errno), m_strFileName);
    return ftell(m_pStream);
}

DWORD CStdioFile::GetLength() const
{
    // Flushing first makes writes still in the buffer count in the handle's length.
    fflush(m_pStream);
    return CFile::GetLength();
}

DWORD CStdioFile::GetPosition() const
{
    // ftell counts buffered data, which the handle's own position would not include.
    long position = ftell(m_pStream);
    if (position < 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<DWORD>(position);
}

void CStdioFile::Flush()
{
    // A failed flush is reported as diskFull together with errno.
    if (m_pStream && fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(errno), m_strFileName);
}

void CStdioFile::Close()
{
    int result = 0;
    if (m_pStream)
        result = fclose(m_pStream);   // closes the handle as well
    m_pStream = nullptr;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    // The state is already reset, so a failed close is not tried again by Abort or the destructor.
    if (result != 0)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(errno), m_strFileName);
}

void CStdioFile::Abort()
{
    // Abort ignores fclose's result so it never throws.
    if (m_pStream && m_bCloseOnDelete)
        fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}
