/*
 * Loads the shared syslog settings from one registry key: the root folder of the daily files, the
 * period in days and the semicolon-separated pattern list. OpenSettingsKey opens or creates the
 * key for the length of Load. Each read falls back to a default when it fails.
 */
#include "syslog/SyslogSettings.h"

#include "manager/common/HMCommon.h"
#include "manager/common/RegistryKey.h"
#include "syslog/HSMessages.h"

#include <string>

namespace {

const DWORD kTextSize = 260;

// The key stays open only for the reads.
class OpenSettingsKey {
public:
    OpenSettingsKey()
    {
        // Open comes first so that an existing key keeps its values. Only when Open fails is the
        // key created and then opened again.
        if (m_key.Open(HKEY_CURRENT_USER, HS_REGISTRY_KEY, KEY_ALL_ACCESS))
            return;
        if (m_key.Create(HKEY_CURRENT_USER, HS_REGISTRY_KEY, NULL, 0, KEY_ALL_ACCESS, NULL))
            m_key.Open(HKEY_CURRENT_USER, HS_REGISTRY_KEY, KEY_ALL_ACCESS);
    }
    ~OpenSettingsKey() { m_key.Close(); }
    OpenSettingsKey(const OpenSettingsKey&) = delete;
    OpenSettingsKey& operator=(const OpenSettingsKey&) = delete;

    bool IsOpen() const { return m_key.Handle() != nullptr; }
    RegistryKey& Key() { return m_key; }

private:
    RegistryKey m_key;
};

} // namespace

void SplitSyslogPatterns(const CString& text, CStringArray& patterns)
{
    CString rest = text;
    rest.TrimLeft();
    rest.TrimRight();
    // Empty text returns before RemoveAll, so the array keeps what it already held.
    if (rest.IsEmpty())
        return;
    patterns.RemoveAll();
    int end;
    // Worked: "a;;b;c" yields "a" and "b". The empty piece is skipped, and "c" has no closing ';'.
    while ((end = rest.Find(';')) >= 0) {
        if (end > 0)
            patterns.Add(rest.Left(end));
        rest = rest.Mid(end + 1);
    }
}

BOOL SyslogSettings::Load()
{
    OpenSettingsKey key;
    if (!key.IsOpen())
        return FALSE;

    char folder[HM_PATH_FOLDER_SIZE] = "";
    GetProgramPath(NULL, NULL, NULL, NULL, folder);
    // The folder from GetProgramPath ends in a backslash, so this names the log subfolder of the
    // program folder.
    CString defaultPath = CString(folder) + "log";
    char pathText[kTextSize] = "";
    // A stored path too long for this buffer makes GetString fail, and the default folder is used.
    if (key.Key().GetString("SyslogPath", pathText, sizeof pathText, defaultPath))
        path = pathText;
    else
        path = defaultPath;

    // The pattern list is read whole: a list longer than a path buffer must not vanish.
    std::string patternText;
    if (!key.Key().GetWholeString("SyslogPattern", &patternText, ""))
        patternText.clear();

    DWORD defaultPeriod = HS_DEFAULT_PERIOD;
    DWORD storedPeriod = HS_DEFAULT_PERIOD;
    // When the read fails, the constant default is used rather than whatever storedPeriod holds.
    period = key.Key().GetDWORD("SyslogPeriod", &storedPeriod, &defaultPeriod) ? storedPeriod
                                                                               : HS_DEFAULT_PERIOD;
    SplitSyslogPatterns(CString(patternText.c_str()), patterns);
    return TRUE;
}
