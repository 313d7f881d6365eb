#pragma once
// The daily files in use, kept open between lines while records keep coming: opening a file is
// by far the dearest step of filing a line, and under Wine it goes through the one server that the
// receive thread's socket calls need as well.

#include "framework/Framework.h"
#include "syslog/HSFile.h"

#include <memory>
#include <vector>

class DailyFileCache {
public:
    // Files open at once; the one used longest ago is closed to make room.
    enum { kMaxOpen = 32 };

    DailyFileCache() = default;
    ~DailyFileCache() { CloseAll(); }
    DailyFileCache(const DailyFileCache&) = delete;
    DailyFileCache& operator=(const DailyFileCache&) = delete;

    // TRUE when folder\name is open here already (its folders then exist too).
    BOOL IsOpen(const CString& folder, const CString& name) const;
    // Appends the bytes to folder\name, opening it for appending when needed, and flushes them, so
    // that readers see every line at once; end is the file's length after them. FALSE when it
    // cannot be opened or written: a write that failed half way (a full disk) is cut back off, so
    // the file keeps its old length and the next line does not join a fragment.
    BOOL Append(const CString& folder, const CString& name, const CString& bytes, LONGLONG* end = NULL);
    void CloseAll();
    int GetOpenCount() const { return static_cast<int>(m_files.size()); }

private:
    struct Entry {
        CString path;
        std::unique_ptr<HSFile> file;
        unsigned long long lastUse;
    };

    Entry* Find(const CString& path);
    const Entry* Find(const CString& path) const;
    Entry* Open(const CString& folder, const CString& name, const CString& path);

    std::vector<Entry> m_files;
    unsigned long long m_uses = 0;
};
