/*
 * Collects matching files one folder at a time. Each level first adds its own matches, then
 * gathers its subfolders and recurses into each, so a folder's files come before those of its
 * subfolders. The pattern is applied to files only, and subfolders are found with "*", so "*.log"
 * still descends into folders of any name. FindHandle closes every find handle when it goes out of
 * scope.
 */
#include "syslog/ListFilesRecursive.h"

#include "syslog/SyslogDailyFile.h"

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            FindClose(m_handle);
    }
    // Copying is deleted so that each find handle is closed exactly once.
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

BOOL IsDotEntry(const char* name)
{
    return lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0;
}

void ListFiles(const CString& folder, const CString& pattern, CStringArray& paths)
{
    WIN32_FIND_DATAA found;
    FindHandle find(FindFirstFileA(JoinPath(folder, pattern), &found));
    // A missing folder or no match leaves paths unchanged.
    if (!find.IsValid())
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.Add(JoinPath(folder, found.cFileName));
    } while (FindNextFileA(find.Get(), &found));
}

void ListSubfolders(const CString& folder, CStringArray& folders)
{
    WIN32_FIND_DATAA found;
    FindHandle find(FindFirstFileA(JoinPath(folder, "*"), &found));
    if (!find.IsValid())
        return;
    do {
        // Skipping reparse points keeps the walk from following a junction or link back up the
        // tree without end.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotEntry(found.cFileName) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            folders.Add(JoinPath(folder, found.cFileName));
    } while (FindNextFileA(find.Get(), &found));
}

} // namespace

void ListFilesRecursive(const CString& folder, const CString& pattern, CStringArray& paths, BOOL recursive)
{
    ListFiles(folder, pattern, paths);
    if (!recursive)
        return;
    CStringArray folders;
    ListSubfolders(folder, folders);
    for (int i = 0; i < folders.GetSize(); ++i)
        ListFilesRecursive(folders[i], pattern, paths, TRUE);
}
