/*
 * File and text helpers built on the Win32 ANSI calls. A scoped find handle closes every search
 * whichever way its function returns. The cipher wrappers route CString lines through a
 * CHMEncrypt, and DeleteFolder recurses through sub-folders before removing the folder itself.
 */
#include "manager/common/HMCommon.h"

#include "manager/common/HMEncrypt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A find handle that is closed whatever the path out.
class FindHandle {
public:
    FindHandle(const CString& search, WIN32_FIND_DATAA* data)
        : m_handle(FindFirstFileA(search, data)) {}
    ~FindHandle() { Close(); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return true;
        BOOL ok = FindClose(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE m_handle;
};

// Copies at most size - 1 bytes and always terminates, so a long text is cut rather than
// overflowing the buffer.
void CopyBounded(char* dest, size_t size, const std::string& text)
{
    if (!dest || size == 0)
        return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

bool IsDotEntry(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

CString WithSearchPattern(CString folder)
{
    // "D:\tmp" and "D:\tmp\" both become "D:\tmp\*.*".
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
        folder += "\\";
    return folder + "*.*";
}

// An empty text would search "\*.*", the root of the current drive; a root is never a folder to empty.
bool IsEmptyOrRoot(CString folder)
{
    // Trailing backslashes go too, so "C:\" becomes "C:" and is caught as a root, and "\" becomes
    // empty.
    folder.TrimLeft();
    folder.TrimRight();
    folder.TrimRight('\\');
    if (folder.IsEmpty())
        return true;
    return folder.GetLength() == 2 && folder[1] == ':';
}

} // namespace

void GetProgramPath(char* drive, char* dir, char* name, char* ext, char* folder)
{
    char module[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    // The length is clamped to MAX_PATH, so a cut module name still gives a bounded string.
    std::string full(module, length < MAX_PATH ? length : MAX_PATH);

    std::string driveText;
    size_t rest = 0;
    // E.g. "C:\Apps\hm.exe" gives drive "C:", dir "\Apps\", name "hm", ext ".exe" and folder
    // "C:\Apps\". A path without a drive letter leaves the drive empty.
    if (full.size() >= 2 && full[1] == ':') {
        driveText = full.substr(0, 2);
        rest = 2;
    }
    size_t lastSlash = full.find_last_of("\\/");
    std::string dirText;
    std::string fileText = full.substr(rest);
    // The dot is searched in the file part only, so a dot in a folder name is never taken for the
    // extension.
    if (lastSlash != std::string::npos && lastSlash >= rest) {
        dirText = full.substr(rest, lastSlash + 1 - rest);
        fileText = full.substr(lastSlash + 1);
    }
    size_t dot = fileText.find_last_of('.');
    std::string nameText = dot == std::string::npos ? fileText : fileText.substr(0, dot);
    std::string extText = dot == std::string::npos ? std::string() : fileText.substr(dot);

    CopyBounded(drive, HM_PATH_DRIVE_SIZE, driveText);
    CopyBounded(dir, HM_PATH_DIR_SIZE, dirText);
    CopyBounded(name, HM_PATH_NAME_SIZE, nameText);
    CopyBounded(ext, HM_PATH_EXT_SIZE, extText);
    CopyBounded(folder, HM_PATH_FOLDER_SIZE, driveText + dirText);
}

CString EncryptString(CString text)
{
    CHMEncrypt cipher;
    // The length is passed so the whole CString content is converted, not only up to a first zero.
    std::string stored = cipher.EncryptText(std::string(text, text.GetLength()));
    return CString(stored.c_str());
}

CString DecryptString(CString text)
{
    CHMEncrypt cipher;
    std::string plain = cipher.DecryptText(std::string(text, text.GetLength()));
    return CString(plain.c_str());
}

void SplitAtFirst(CString text, CString separator, CString* before, CString* after)
{
    int at = text.Find(separator);
    CString left;
    CString right = text;
    if (at >= 0) {
        left = text.Left(at);
        right = text.Mid(at + separator.GetLength());
    }
    if (before)
        *before = left;
    if (after)
        *after = right;
}

BOOL ListFiles(CString folder, CString pattern, CStringArray& names)
{
    WIN32_FIND_DATAA data;
    // A failed first search returns before names is cleared, so the caller's list survives.
    FindHandle find(folder + "\\" + pattern, &data);
    if (!find.IsValid())
        return FALSE;
    names.RemoveAll();
    do {
        names.Add(CString(data.cFileName));
    } while (FindNextFileA(find.Get(), &data));
    // The error is read before Close, which could change it. TRUE only when the listing ran to its
    // normal end and the handle closed.
    DWORD error = GetLastError();
    bool closed = find.Close();
    return error == ERROR_NO_MORE_FILES && closed ? TRUE : FALSE;
}

void DeleteFolder(CString folder)
{
    if (IsEmptyOrRoot(folder))
        return;
    CString search = WithSearchPattern(folder);
    {
        WIN32_FIND_DATAA data;
        FindHandle find(search, &data);
        if (find.IsValid()) {
            // Drops "*.*", e.g. "D:\tmp\*.*" becomes "D:\tmp\".
            CString base = search.Left(search.GetLength() - 3);  // keeps the "\"
            do {
                // Skipping "." and ".." keeps the recursion from climbing to the folder itself or
                // its parent.
                if (IsDotEntry(data.cFileName))
                    continue;
                CString path = base + data.cFileName;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    DeleteFolder(path);
                else
                    DeleteFileA(path);
            } while (FindNextFileA(find.Get(), &data));
        }
    }
    // Cuts at the last backslash, e.g. "D:\tmp\*.*" becomes "D:\tmp".
    CString self = search.Left(search.ReverseFind('\\'));
    RemoveDirectoryA(self);
}

void ListSubfolders(CString folder, CStringArray& names)
{
    WIN32_FIND_DATAA data;
    FindHandle find(WithSearchPattern(folder), &data);
    if (!find.IsValid())
        return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsDotEntry(data.cFileName))
            names.Add(CString(data.cFileName));
    } while (FindNextFileA(find.Get(), &data));
}

BOOL FileExists(LPCSTR path)
{
    if (!path || !*path)
        return FALSE;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

CString QuoteCommandArgument(CString argument)
{
    // An empty argument must be quoted, or it would vanish from the command line.
    if (!argument.IsEmpty() && argument.FindOneOf(" \t\"") < 0)
        return argument;
    CString quoted = "\"";
    int backslashes = 0;
    for (int i = 0; i < argument.GetLength(); ++i) {
        char c = argument[i];
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        int copies = c == '"' ? backslashes * 2 + 1 : backslashes;
        for (int k = 0; k < copies; ++k)
            quoted += '\\';
        backslashes = 0;
        quoted += c;
    }
    for (int k = 0; k < backslashes * 2; ++k)
        quoted += '\\';
    quoted += '"';
    return quoted;
}

CString NameForMessage(const CString& name)
{
    LPCSTR start = name;
    LPCSTR end = start;
    // Counts characters, not bytes, by stepping with CharNextA. A name of exactly 40 characters
    // reaches its terminator before the check and is returned whole; only a 41st character
    // triggers the cut.
    for (int count = 0; *end != '\0'; ++count) {
        if (count == HM_MESSAGE_NAME_LENGTH)
            return CString(start, static_cast<int>(end - start)) + "...";
        end = ::CharNextA(end);
    }
    return name;
}
