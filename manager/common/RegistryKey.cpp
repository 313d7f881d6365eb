/*
 * Wraps one registry key handle held in m_key: Open replaces any held handle, Close releases it,
 * and every getter and setter fails while no key is open. Each getter reads a value. When the read
 * fails for any reason other than a too-small buffer and a default is given, it stores that
 * default and then hands it back, so a missing value is filled in on its first read.
 */
#include "manager/common/RegistryKey.h"

#include <cstring>
#include <vector>

BOOL RegistryKey::Open(HKEY root, LPCSTR subKey, REGSAM access)
{
    // After this step m_key is null whatever Close returned, so a failed open below leaves no key
    // at all.
    if (m_key && !Close())
        m_key = nullptr;  // a handle that will not close is dropped, not reused
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, access, &key) != ERROR_SUCCESS)
        return FALSE;
    m_key = key;
    return TRUE;
}

BOOL RegistryKey::Close()
{
    if (!m_key)
        return TRUE;
    if (RegCloseKey(m_key) != ERROR_SUCCESS)
        return FALSE;
    m_key = nullptr;
    return TRUE;
}

BOOL RegistryKey::Create(HKEY root, LPCSTR subKey, LPSTR className, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(root, subKey, 0, className, options, access, security, &key,
                        &disposition) != ERROR_SUCCESS)
        return FALSE;
    // Only the key's existence matters here: the new handle is closed at once and the disposition
    // is not used.
    RegCloseKey(key);
    return TRUE;
}

BOOL RegistryKey::GetDWORD(LPCSTR name, DWORD* value, const DWORD* defaultValue)
{
    if (!m_key || !value)
        return FALSE;
    DWORD data = 0;
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExA(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size);
    if (rc == ERROR_SUCCESS) {
        *value = data;
        return TRUE;
    }
    // A value that exists but is larger than a number is kept rather than overwritten.
    if (rc == ERROR_MORE_DATA || !defaultValue)
        return FALSE;
    // Any other failure, such as a value that is not there, writes the default; if that write
    // fails, *value is left untouched.
    if (!SetDWORD(name, *defaultValue))
        return FALSE;
    *value = *defaultValue;
    return TRUE;
}

BOOL RegistryKey::SetDWORD(LPCSTR name, DWORD value)
{
    if (!m_key)
        return FALSE;
    return RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

BOOL RegistryKey::GetString(LPCSTR name, LPSTR buffer, DWORD size, LPCSTR defaultText)
{
    if (!m_key || !buffer || size == 0)
        return FALSE;
    DWORD type = 0;
    DWORD got = size;
    LONG rc = RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got);
    if (rc == ERROR_SUCCESS) {
        // A stored text need not carry its zero; make sure the buffer ends in one.
        if (got >= size) {
            // got equal to size means the data filled the whole buffer. It is accepted only if its
            // last byte is already the zero, e.g. size 8 holding "abcdefg\0"; "abcdefgh" without a
            // zero clears the buffer and fails.
            if (got > 0 && buffer[size - 1] == '\0') {
                return TRUE;
            }
            buffer[0] = '\0';
            return FALSE;
        }
        // Shorter data gets a zero right after it, e.g. 3 bytes "abc" into size 8 sets buffer[3].
        buffer[got] = '\0';
        return TRUE;
    }
    if (rc == ERROR_MORE_DATA || !defaultText)
        return FALSE;
    if (!SetString(name, defaultText))
        return FALSE;
    size_t n = strlen(defaultText);
    if (n >= size)
        n = size - 1;
    memcpy(buffer, defaultText, n);
    buffer[n] = '\0';
    return TRUE;
}

BOOL RegistryKey::SetString(LPCSTR name, LPCSTR text)
{
    if (!m_key || !text)
        return FALSE;
    DWORD size = static_cast<DWORD>(strlen(text) + 1);
    return RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
           ERROR_SUCCESS;
}

BOOL RegistryKey::GetWholeString(LPCSTR name, std::string* text, LPCSTR defaultText)
{
    if (!m_key || !text)
        return FALSE;
    // Size and data are read in separate calls, so the value can grow in between. Up to four
    // rounds are tried; a value still growing, or a failed size query, falls through to the
    // default logic below.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = 0;
        LONG rc = RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, &size);
        if (rc != ERROR_SUCCESS)
            break;
        // One byte more than reported, so a value stored without its zero still ends in one, e.g.
        // size 5 gives 6 bytes and data[5] stays zero.
        std::vector<char> data(size + 1, '\0');
        DWORD got = size;
        rc = RegQueryValueExA(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                              &got);
        if (rc == ERROR_MORE_DATA)
            continue;  // grew between the two reads
        if (rc != ERROR_SUCCESS)
            return FALSE;
        data[got < size ? got : size] = '\0';
        *text = data.data();
        return TRUE;
    }
    if (!defaultText)
        return FALSE;
    DWORD size = 0;
    if (RegQueryValueExA(m_key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS)
        return FALSE;  // there is a value: never replace it by the default
    if (!SetString(name, defaultText))
        return FALSE;
    *text = defaultText;
    return TRUE;
}
