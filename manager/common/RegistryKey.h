#pragma once
// One open registry key; reads numbers and texts with a default that is stored when the value is
// missing. The key is closed only by Close, never by the destructor.

#include <windows.h>

#include <string>

class RegistryKey {
public:
    RegistryKey() = default;
    virtual ~RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    BOOL Open(HKEY root, LPCSTR subKey, REGSAM access);
    BOOL Close();
    // Creates (or opens) the sub-key and closes it again at once; Open must follow.
    BOOL Create(HKEY root, LPCSTR subKey, LPSTR className, DWORD options, REGSAM access,
                LPSECURITY_ATTRIBUTES security);

    BOOL GetDWORD(LPCSTR name, DWORD* value, const DWORD* defaultValue);
    BOOL SetDWORD(LPCSTR name, DWORD value);
    // A text longer than the buffer is neither cut nor replaced by the default: FALSE, value kept.
    BOOL GetString(LPCSTR name, LPSTR buffer, DWORD size, LPCSTR defaultText);
    BOOL SetString(LPCSTR name, LPCSTR text);
    // The whole text whatever its length; a missing value is stored with the default as GetString does.
    BOOL GetWholeString(LPCSTR name, std::string* text, LPCSTR defaultText);

    HKEY Handle() const { return m_key; }

private:
    HKEY m_key = nullptr;
};
