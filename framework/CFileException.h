/*
 * Carries a file error as a cause from the enum, the raw system code and the file name, with
 * static helpers that map Win32 and errno codes and throw.
 */
#pragma once
// The error of a file operation: a portable cause, the system's error code and the file's name.

#include "framework/CException.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    // GetErrorMessage indexes its text table by these values, so their order must match that
    // table.
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;

    static int PASCAL OsErrorToException(LONG osError);
    static int PASCAL ErrnoToException(int error);
    [[noreturn]] static void PASCAL ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
    [[noreturn]] static void PASCAL ThrowErrno(int error, LPCSTR fileName = nullptr);

    // m_cause holds an enum value, while m_lOsError holds whichever raw code the thrower passed,
    // Win32 or errno, with nothing recording which kind it is.
    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);
