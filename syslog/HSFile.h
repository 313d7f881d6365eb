#pragma once
// The small file holder of the daily files: one stdio stream and the path it was opened with.

#include "framework/Framework.h"

#include <cstdio>

class HSFile {
public:
    enum { kOk = 0, kOpenFailed = 110 };

    HSFile();
    ~HSFile();
    HSFile(const HSFile&) = delete;
    HSFile& operator=(const HSFile&) = delete;

    // A null folder means the program folder. Paths that would not fit the 260-byte buffer are
    // refused like a file that cannot be opened.
    BOOL Exists(LPCSTR name, LPCSTR folder);
    int Create(LPCSTR name, LPCSTR folder);       // "w+": creates or empties
    // "ab": untranslated bytes at the end, unbuffered, so that a write that fails leaves nothing
    // behind in the stream to come out later.
    int OpenAppend(LPCSTR name, LPCSTR folder);
    BOOL SeekEnd();
    BOOL Write(const void* bytes, size_t length);
    BOOL Flush();
    // The open file's length in bytes, and cutting it back to a length.
    BOOL GetSize(LONGLONG& size);
    BOOL Truncate(LONGLONG size);
    void Close();

    LPCSTR GetPath() const { return m_path; }

private:
    BOOL MakePath(LPCSTR name, LPCSTR folder);
    int Open(LPCSTR name, LPCSTR folder, const char* mode);
    HANDLE SystemHandle() const;

    FILE* m_stream;
    char m_path[MAX_PATH];
};
