#include "syslog/SyslogDailyFile.h"

#include <cstring>

namespace {

const char kDailyPrefix[] = "LOG_SYS_";
// "LOG_SYS_" + 8 digits + ".log"
const int kDailyNameLength = 20;

BOOL IsForbiddenByte(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return TRUE;
    return std::strchr("\\/:*?\"<>|", c) != NULL;
}

BOOL IsOnlyDots(const CString& name)
{
    for (int i = 0; i < name.GetLength(); ++i) {
        if (name[i] != '.')
            return FALSE;
    }
    return TRUE;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices, with or without an extension.
BOOL IsReservedDeviceName(const CString& name)
{
    CString base = name;
    int dot = base.Find('.');
    if (dot >= 0)
        base = base.Left(dot);
    base.TrimRight();
    base.MakeUpper();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return TRUE;
    if (base.GetLength() == 4 && (base.Left(3) == "COM" || base.Left(3) == "LPT"))
        return base[3] >= '1' && base[3] <= '9';
    return FALSE;
}

// Windows drops a trailing dot or blank from a name, so "dev." would be filed as "dev". A trail
// byte of code page 949 is never a dot or a blank, so the last byte tells.
BOOL EndsInDroppedByte(const CString& name)
{
    char last = name[name.GetLength() - 1];
    return last == '.' || last == ' ';
}

// The file system takes names in the ANSI code page: a name that does not decode in it, or that
// would not come back as the same bytes, names another folder (or none) than the one asked for.
BOOL DecodesExactly(const CString& name)
{
    int length = name.GetLength();
    WCHAR wide[HS_PATH_SIZE];
    int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, length, wide, HS_PATH_SIZE);
    if (chars <= 0)
        return FALSE;
    char back[HS_PATH_SIZE * 2];
    BOOL defaulted = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, chars, back, sizeof back, NULL, &defaulted);
    return !defaulted && bytes == length && std::memcmp(back, static_cast<LPCSTR>(name), length) == 0;
}

} // namespace

BOOL IsSafeFolderName(const CString& name)
{
    if (name.IsEmpty())
        return TRUE;
    if (name.GetLength() >= HS_PATH_SIZE)
        return FALSE;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (IsForbiddenByte(static_cast<unsigned char>(name[i])))
            return FALSE;
    }
    return !IsOnlyDots(name) && !EndsInDroppedByte(name) && !IsReservedDeviceName(name) && DecodesExactly(name);
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    if (name.IsEmpty())
        return folder;
    // A back slash is never the second byte of a code page 949 character, so the last byte tells.
    if (folder[folder.GetLength() - 1] == '\\')
        return folder + name;
    return folder + "\\" + name;
}

BOOL BuildDailyFolder(const CString& root, const CString& source, const CString& port, CString& folder)
{
    // Without a device folder the line would land in the root itself.
    if (source.IsEmpty() || !IsSafeFolderName(source) || !IsSafeFolderName(port))
        return FALSE;
    CString result = JoinPath(JoinPath(root, source), port);
    // The daily file's full path with its separator and zero must fit the path buffer.
    if (result.GetLength() + 1 + kDailyNameLength + 1 > HS_PATH_SIZE)
        return FALSE;
    folder = result;
    return TRUE;
}

// One conversion to local time per text, not one per field: this runs for every received line.
CString DailyFileName(const CTime& time)
{
    SYSTEMTIME local = {};
    time.GetAsSystemTime(local);
    CString name;
    name.Format("%s%04d%02d%02d.log", kDailyPrefix, local.wYear, local.wMonth, local.wDay);
    return name;
}

CString DailyLineText(const CTime& time, const CString& message)
{
    SYSTEMTIME local = {};
    time.GetAsSystemTime(local);
    CString line;
    line.Format("[%02d:%02d:%02d]", local.wHour, local.wMinute, local.wSecond);
    line += ": ";
    line += message;
    line += "\r\n";
    return line;
}

BOOL FolderExists(const CString& folder)
{
    DWORD attributes = GetFileAttributesA(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CreateFolderTree(const CString& folder)
{
    CString path = folder;
    while (path.GetLength() > 1 && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    if (path.IsEmpty() || FolderExists(path))
        return TRUE;
    int slash = path.ReverseFind('\\');
    if (slash > 0 && path[slash - 1] != ':' && path[slash - 1] != '\\')
        CreateFolderTree(path.Left(slash));
    CreateDirectoryA(path, NULL);
    return FolderExists(path);
}
