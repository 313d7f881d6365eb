#pragma once
// A file read and written through the C library's buffered streams. In text mode (the default)
// CR LF becomes LF on reading and LF becomes CR LF on writing; ReadString into a CString drops
// the line's end.

#include "framework/CFile.h"

#include <cstdio>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    explicit CStdioFile(FILE* stream);
    CStdioFile(LPCSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    // Up to max-1 bytes of one line, keeping its "\n"; nullptr at the end of the file.
    virtual LPSTR ReadString(LPSTR buffer, UINT max);
    // The next line without its "\n"; FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);
    virtual void WriteString(LPCSTR text);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    LONG Seek(LONG offset, UINT from) override;
    DWORD GetLength() const override;
    DWORD GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream = nullptr;
};
