// The settings of HollixManager: the settings file CNF_SYS.dat and the registry of the current user.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/HMCommon.h"
#include "manager/common/RegistryKey.h"

#include <cstdlib>

namespace {

// Registry paths under the current user; the manager's ping settings and the syslog settings live
// under separate keys.
const char kManagerKey[] = "SOFTWARE\\PARVANE\\HollixManager";
const char kSyslogKey[] = "SOFTWARE\\PARVANE\\HollixSysLog";

// Fallback colours for terminal text and background.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Opens (creating when missing) a key of the current user for a reader.
// A fresh installation has neither key: a setter that ran first would otherwise store nothing and a
// setting typed by the administrator would be lost, so readers and writers alike create the key.
bool OpenOrCreate(RegistryKey* key, LPCSTR path)
{
    if (key->Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS))
        return true;
    if (!key->Create(HKEY_CURRENT_USER, path, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr))
        return false;
    // After creating the key, it is opened in the same way as an existing one.
    return key->Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS) != FALSE;
}

// defaultValue is handed to GetDWORD, while fallback is returned when the key cannot be opened or
// GetDWORD reports failure. For example, GetPingCheck passes 1 and 0.
DWORD ReadNumber(LPCSTR path, LPCSTR name, DWORD defaultValue, DWORD fallback)
{
    RegistryKey key;
    if (!OpenOrCreate(&key, path))
        return fallback;
    DWORD value = fallback;
    if (!key.GetDWORD(name, &value, &defaultValue))
        value = fallback;
    key.Close();
    return value;
}

CString ReadText(LPCSTR path, LPCSTR name, LPCSTR defaultText)
{
    RegistryKey key;
    if (!OpenOrCreate(&key, path))
        return CString(defaultText);
    std::string value;
    // defaultText is both GetWholeString's default and the result when that call fails or the key
    // cannot be opened.
    CString result = key.GetWholeString(name, &value, defaultText) ? CString(value) : CString(defaultText);
    key.Close();
    return result;
}

void WriteNumber(LPCSTR path, LPCSTR name, DWORD value)
{
    RegistryKey key;
    // When the key can be neither opened nor created, the write is dropped without notice.
    if (!OpenOrCreate(&key, path))
        return;
    key.SetDWORD(name, value);
    key.Close();
}

void WriteText(LPCSTR path, LPCSTR name, LPCSTR text)
{
    RegistryKey key;
    if (!OpenOrCreate(&key, path))
        return;
    key.SetString(name, text);
    key.Close();
}

} // namespace

CString CHMDataManager::ReadSetting(LPCSTR key)
{
    CString value;
    // GetValue leaves value empty when the file cannot be read or lacks the key, so both read as
    // an empty setting. When the key appears twice, the first line wins.
    m_file.GetValue(SettingsPath(), key, &value, m_cipher);
    return value;
}

void CHMDataManager::StoreSetting(LPCSTR key, CString value)
{
    CHMFile::Lock lock;
    CString path = SettingsPath();
    // FindLineByKey gives the line number when the key is found, -1 when it is absent and 0 when
    // the file cannot be read. So an existing key is rewritten, a missing one is appended at the
    // end, and an unreadable file stores nothing; the lock holds the lookup and the write
    // together.
    int line = m_file.FindLineByKey(path, key, 1, m_cipher);
    if (line > 0)
        m_file.SetValue(path, key, value, m_cipher);
    else if (line < 0)
        m_file.InsertKeyValue(path, key, value, -1, m_cipher);
}

void CHMDataManager::ReplaceSetting(LPCSTR key, CString value)
{
    // Only rewrites lines that already carry the key; SetValue adds none when the key is absent.
    m_file.SetValue(SettingsPath(), key, value, m_cipher);
}

CString CHMDataManager::FormatColor(COLORREF color)
{
    CString text;
    // Each channel becomes three digits: RGB(255, 128, 0) is "255128000".
    text.Format("%03d%03d%03d", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

COLORREF CHMDataManager::ReadColor(LPCSTR key, COLORREF fallback)
{
    CString value = ReadSetting(key);
    // "255128000" splits into 255, 128 and 0. Any other length, or a channel outside 0 to 255,
    // falls through to the fallback.
    if (value.GetLength() == 9) {
        int red = atoi(value.Left(3));
        int green = atoi(value.Mid(3, 3));
        int blue = atoi(value.Right(3));
        if (red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255)
            return RGB(red, green, blue);
    }
    // The fallback is written back, so the file holds a valid colour from then on.
    StoreSetting(key, FormatColor(fallback));
    return fallback;
}

// ---- settings file

CString CHMDataManager::GetLogPath()
{
    // The lock keeps the check and the possible write of the default folder together.
    CHMFile::Lock lock;
    CString folder = ReadSetting("Hollix_LOG_PATH");
    if (!folder.IsEmpty() && FileExists(folder))
        return folder;
    folder = DefaultLogFolder();
    StoreSetting("Hollix_LOG_PATH", folder);
    return folder;
}

void CHMDataManager::SetLogPath(CString folder)
{
    // An empty or missing folder is replaced by the default before storing.
    if (folder.IsEmpty() || !FileExists(folder))
        folder = DefaultLogFolder();
    StoreSetting("Hollix_LOG_PATH", folder);
}

namespace {

// A program path that names no existing file is kept as an empty text.
CString ExistingOrEmpty(const CString& path)
{
    return !path.IsEmpty() && FileExists(path) ? path : CString();
}

} // namespace

// A stored program path whose file is gone is cleared, in the file as in the result.
CString CHMDataManager::ReadProgramPathSetting(LPCSTR key)
{
    CHMFile::Lock lock;
    CString path = ReadSetting(key);
    if (!path.IsEmpty() && !FileExists(path)) {
        // A non-empty value means the key's line exists, so rewriting that line is enough.
        ReplaceSetting(key, "");
        path.Empty();
    }
    return path;
}

CString CHMDataManager::GetXManagerPath()
{
    return ReadProgramPathSetting("XMANAGER_PATH");
}

void CHMDataManager::SetXManagerPath(CString path)
{
    // A path to a missing file is stored as empty text.
    StoreSetting("XMANAGER_PATH", ExistingOrEmpty(path));
}

CString CHMDataManager::GetRemoteAccessPath()
{
    return ReadProgramPathSetting("REMOTE_ACCESS_PATH");
}

void CHMDataManager::SetRemoteAccessPath(CString path)
{
    StoreSetting("REMOTE_ACCESS_PATH", ExistingOrEmpty(path));
}

COLORREF CHMDataManager::GetTerminalFontColor()
{
    CHMFile::Lock lock;
    return ReadColor("TERMINAL_FONT_COLOR", kWhite);
}

void CHMDataManager::SetTerminalFontColor(COLORREF color)
{
    StoreSetting("TERMINAL_FONT_COLOR", FormatColor(color));
}

COLORREF CHMDataManager::GetTerminalBackColor()
{
    CHMFile::Lock lock;
    return ReadColor("TERMINAL_BACK_COLOR", kBlack);
}

void CHMDataManager::SetTerminalBackColor(COLORREF color)
{
    StoreSetting("TERMINAL_BACK_COLOR", FormatColor(color));
}

CString CHMDataManager::GetTerminalFontName()
{
    CHMFile::Lock lock;
    CString face = ReadSetting("TERMINAL_FONT_NAME");
    if (!face.IsEmpty())
        return face;
    // An empty setting, whether absent or blank, is filled with the default face and stored.
    face = HM_DEFAULT_FONT_NAME;
    SetTerminalFontName(face);
    return face;
}

void CHMDataManager::SetTerminalFontName(CString face)
{
    StoreSetting("TERMINAL_FONT_NAME", face);
}

int CHMDataManager::GetTerminalFontSize()
{
    CHMFile::Lock lock;
    CString size = ReadSetting("TERMINAL_FONT_SIZE");
    // atoi gives 0 for text that is not a number; only an empty setting brings the stored default
    // of 10.
    if (!size.IsEmpty())
        return atoi(size);
    SetTerminalFontSize(10);
    return 10;
}

void CHMDataManager::SetTerminalFontSize(int size)
{
    CString text;
    text.Format("%d", size);
    StoreSetting("TERMINAL_FONT_SIZE", text);
}

CString CHMDataManager::GetExternalTerminalPath()
{
    // Unlike the XManager and remote access paths, this value is returned without checking that
    // the file exists.
    return ReadSetting("EXTERNAL_TERMINAL_PATH");
}

void CHMDataManager::SetExternalTerminalPath(CString path)
{
    StoreSetting("EXTERNAL_TERMINAL_PATH", ExistingOrEmpty(path));
}

int CHMDataManager::GetExternalTerminalUse()
{
    CHMFile::Lock lock;
    CString use = ReadSetting("EXTERNAL_TERMINAL_USE");
    if (use.IsEmpty()) {
        // ReplaceSetting only changes an existing line, so a missing key still reads as empty next
        // time, while this call returns 0.
        ReplaceSetting("EXTERNAL_TERMINAL_USE", "0");
        return 0;
    }
    return atoi(use);
}

void CHMDataManager::SetExternalTerminalUse(CString use)
{
    // Empty text is stored as "0".
    StoreSetting("EXTERNAL_TERMINAL_USE", use.IsEmpty() ? CString("0") : use);
}

CString CHMDataManager::GetExternalTerminalParam()
{
    return ReadSetting("EXTERNAL_TERMINAL_PARAM");
}

void CHMDataManager::SetExternalTerminalParam(CString param)
{
    StoreSetting("EXTERNAL_TERMINAL_PARAM", param);
}

// ---- registry

CString CHMDataManager::GetSyslogPath()
{
    // DefaultLogFolder is the default; the folder is only checked for existence when it is set.
    return ReadText(kSyslogKey, "SyslogPath", DefaultLogFolder());
}

void CHMDataManager::SetSyslogPath(CString folder)
{
    if (folder.IsEmpty() || !FileExists(folder))
        folder = DefaultLogFolder();
    WriteText(kSyslogKey, "SyslogPath", folder);
}

DWORD CHMDataManager::GetSyslogPeriod()
{
    // 30 is both GetDWORD's default and the fallback on failure.
    return ReadNumber(kSyslogKey, "SyslogPeriod", 30, 30);
}

void CHMDataManager::SetSyslogPeriod(DWORD days)
{
    WriteNumber(kSyslogKey, "SyslogPeriod", days);
}

CString CHMDataManager::GetSyslogPattern()
{
    return ReadText(kSyslogKey, "SyslogPattern", "");
}

void CHMDataManager::SetSyslogPattern(CString patterns)
{
    WriteText(kSyslogKey, "SyslogPattern", patterns);
}

BOOL CHMDataManager::GetPingCheck()
{
    // Enabled only when the stored value is exactly 1. GetDWORD's default is 1, and the fallback
    // on failure is 0.
    return ReadNumber(kManagerKey, "PingCheck", 1, 0) == 1 ? TRUE : FALSE;
}

void CHMDataManager::SetPingCheck(BOOL on)
{
    // Only a BOOL of exactly 1 is stored as 1; any other value stores 0.
    WriteNumber(kManagerKey, "PingCheck", on == 1 ? 1 : 0);
}

DWORD CHMDataManager::GetPingCheckTime()
{
    // 60000 ms is GetDWORD's default; 0 comes back when the key cannot be opened or the read
    // fails.
    return ReadNumber(kManagerKey, "PingCheckTime", 60000, 0);
}

void CHMDataManager::SetPingCheckTime(DWORD milliseconds)
{
    WriteNumber(kManagerKey, "PingCheckTime", milliseconds);
}
