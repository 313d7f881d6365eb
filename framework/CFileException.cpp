/*
 * Turns file failures into CFileException objects and readable text. OsErrorToException and
 * ErrnoToException fold Win32 error codes and C errno values into the class's portable causes. The
 * Throw helpers pair that cause with the raw code and the file name and throw the object by
 * pointer. GetErrorMessage later renders the cause as a sentence that names the file.
 */
#include "framework/CFileException.h"

#include <cerrno>
#include <cstdio>

IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CFileException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext)
{
    if (helpContext)
        *helpContext = 0;
    if (!error || maxError == 0)
        return FALSE;
    // One entry per cause, in the enum's order from none (0) to endOfFile (14); each %s takes the
    // file name.
    static const char* const texts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %s.",
        "%s was not found.",
        "%s contains an invalid path.",
        "%s could not be opened because there are too many open files.",
        "Access to %s was denied.",
        "An invalid file handle was associated with %s.",
        "%s could not be removed because it is the current directory.",
        "%s could not be created because the directory is full.",
        "Seek failed on %s.",
        "A hardware I/O error was reported while accessing %s.",
        "A sharing violation occurred while accessing %s.",
        "A locking violation occurred while locking %s.",
        "Disk full while accessing %s.",
        "An attempt was made to access %s past its end.",
    };
    // A cause outside that range, such as a value stored straight into m_cause, gets the generic
    // message instead of indexing past the table.
    int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : static_cast<LPCSTR>(m_strFileName);
    _snprintf(error, maxError, texts[cause], name);
    // _snprintf writes no terminator when the text fills the buffer, so the last byte is forced to
    // zero; a 16-byte buffer then holds 15 characters.
    error[maxError - 1] = '\0';
    return TRUE;
}

int PASCAL CFileException::OsErrorToException(LONG osError)
{
    // Several Win32 codes share one cause: name and drive problems become badPath, write
    // protection and an existing file count as accessDenied, and read, write and CRC faults become
    // hardIO. Any code not listed gives genericException.
    switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_CRC: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

int PASCAL CFileException::ErrnoToException(int error)
{
    // errno is coarser: seven values have their own case, EINVAL among them as badSeek, and every
    // other value gives genericException.
    switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case EACCES: return accessDenied;
    case EMFILE: return tooManyOpenFiles;
    case EBADF: return invalidFile;
    case ENOSPC: return diskFull;
    case EINVAL: return badSeek;
    default: return genericException;
    }
}

void PASCAL CFileException::ThrowOsError(LONG osError, LPCSTR fileName)
{
    // Thrown by pointer, so handlers catch CFileException*; the raw code stays in m_lOsError
    // beside the mapped cause.
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void PASCAL CFileException::ThrowErrno(int error, LPCSTR fileName)
{
    throw new CFileException(ErrnoToException(error), error, fileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG osError, LPCSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}
