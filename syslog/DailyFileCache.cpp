/*
 * Keeps up to kMaxOpen append streams in a vector keyed by their joined path and searched in
 * order. Append finds or opens the entry, stamps it from a counter that rises by one per call,
 * then writes and flushes at the file's end. On any failure it cuts the file back to its old
 * length and drops the entry, so the next call opens the file again.
 */
#include "syslog/DailyFileCache.h"

#include "syslog/SyslogDailyFile.h"

#include <algorithm>

DailyFileCache::Entry* DailyFileCache::Find(const CString& path)
{
    for (Entry& entry : m_files) {
        if (entry.path == path)
            return &entry;
    }
    return NULL;
}

const DailyFileCache::Entry* DailyFileCache::Find(const CString& path) const
{
    for (const Entry& entry : m_files) {
        if (entry.path == path)
            return &entry;
    }
    return NULL;
}

BOOL DailyFileCache::IsOpen(const CString& folder, const CString& name) const
{
    return Find(JoinPath(folder, name)) != NULL;
}

DailyFileCache::Entry* DailyFileCache::Open(const CString& folder, const CString& name, const CString& path)
{
    // The file is opened before anything is evicted, so a failed open leaves the cache as it was.
    std::unique_ptr<HSFile> file(new HSFile);
    if (file->OpenAppend(name, folder) != HSFile::kOk)
        return NULL;
    // New entries start at lastUse 0 until Append stamps them; with entries stamped 5 and 9, the
    // one stamped 5 is closed.
    if (m_files.size() >= kMaxOpen) {
        auto oldest = std::min_element(m_files.begin(), m_files.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_files.erase(oldest);
    }
    m_files.push_back(Entry{path, std::move(file), 0});
    return &m_files.back();
}

BOOL DailyFileCache::Append(const CString& folder, const CString& name, const CString& bytes, LONGLONG* end)
{
    CString path = JoinPath(folder, name);
    Entry* entry = Find(path);
    if (entry == NULL)
        entry = Open(folder, name, path);
    if (entry == NULL)
        return FALSE;
    entry->lastUse = ++m_uses;
    HSFile& file = *entry->file;
    LONGLONG before = 0;
    BOOL written = FALSE;
    // before is the length ahead of this write; with 1000 bytes there and 42 written, end becomes
    // 1042.
    if (file.SeekEnd() && file.GetSize(before)) {
        written = file.Write(static_cast<LPCSTR>(bytes), bytes.GetLength()) && file.Flush();
        if (!written)
            file.Truncate(before);
    }
    if (!written) {
        // A stream that failed once is not trusted again: the next line opens the file anew.
        m_files.erase(m_files.begin() + (entry - m_files.data()));
        return FALSE;
    }
    if (end != NULL)
        *end = before + bytes.GetLength();
    return TRUE;
}

void DailyFileCache::CloseAll()
{
    m_files.clear();
}
