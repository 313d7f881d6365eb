/*
 * Keeps saved sessions in the current user's registry. Each session is a subkey of the sessions
 * key, named by its escaped name, and each setting is one value in that subkey. A StoreHandle is
 * the opened session key cast to an opaque pointer, so every open must be paired with its matching
 * close. Strings are stored as REG_SZ and ints as REG_DWORD; a font is a string plus three int
 * values whose names carry suffixes. Enumeration walks the subkeys by index and unescapes each
 * name, and the session list gathers those names into one buffer, adds the default name and sorts.
 */
#include "manager/telnet/settings/SettingsStore.h"
#include "manager/telnet/core/TermString.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

struct StoreKey;   // never defined: a handle is an open HKEY in disguise

// The open sessions key and the index of the next subkey to request. The index advances on every
// call, including calls whose name is skipped.
struct StoreEnum {
    HKEY key;
    DWORD index;
};

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

HKEY AsKey(StoreHandle h)
{
    return reinterpret_cast<HKEY>(h);
}

StoreHandle AsHandle(HKEY key)
{
    return reinterpret_cast<StoreHandle>(key);
}

const char* SessionOrDefault(const char* sessionName)
{
    return sessionName && *sessionName ? sessionName : SETTINGS_DEFAULT_SESSION;
}

// first is true only for the name's first byte, so only a leading '.' is escaped: ".x" becomes
// "%2Ex" while "a.x" stays as it is.
bool NeedsEscape(unsigned char c, bool first)
{
    if (c == ' ' || c == '\\' || c == '*' || c == '?' || c == '%')
        return true;
    if (c < 0x20 || c >= 0x7F)
        return true;
    return c == '.' && first;
}

// Raw value bytes of a REG_SZ that fits size bytes with its terminator, into text.
bool QueryText(HKEY key, const char* valueName, std::size_t size, std::vector<char>* text)
{
    // The size becomes the DWORD length passed to the query. Zero leaves no room even for a
    // terminator.
    if (size == 0 || size > 0x7FFFFFFF)
        return false;
    std::vector<char> data(size);
    DWORD type = 0;
    DWORD len = static_cast<DWORD>(size);
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &len)
        != ERROR_SUCCESS)
        return false;
    // A value of any type but REG_SZ is refused even when it exists.
    if (type != REG_SZ || len > size)
        return false;
    // The data need not carry a terminator; the text fits only when its terminator does too.
    const void* nul = len ? std::memchr(data.data(), 0, len) : nullptr;
    if (!nul) {
        // With size 8, seven unterminated bytes get a terminator at index 7, but eight
        // unterminated bytes are refused.
        if (len >= size)
            return false;
        data[len] = '\0';
    }
    // Hands over the whole size-byte vector, so the caller may copy size bytes from it.
    text->swap(data);
    return true;
}

std::string KeyWithSuffix(const char* key, const char* suffix)
{
    std::string name(key);
    name += suffix;
    return name;
}

} // namespace

std::string store_escape_name(const char* name)
{
    std::string out;
    if (!name)
        return out;
    // In the worst case every byte becomes three characters.
    out.reserve(std::strlen(name) * 3 + 1);
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!NeedsEscape(c, p == name)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        // A space (0x20) becomes "%20" and byte 0xE9 becomes "%E9". The hex digits are always
        // upper case.
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

void store_unescape_name(const char* in, char* out, std::size_t size)
{
    if (!out || size == 0)
        return;
    std::size_t o = 0;
    // The test o + 1 < size keeps one byte for the terminator. Longer input is cut off without any
    // signal.
    while (in && *in && o + 1 < size) {
        // A '%' decodes only when the next two characters are both hex digits. Otherwise the '%'
        // alone is copied and the scan resumes at the byte after it, so "%2G" copies '%', '2' and
        // 'G'.
        int high = in[0] == '%' ? hex_digit_value(in[1]) : -1;
        int low = high >= 0 ? hex_digit_value(in[2]) : -1;
        if (low >= 0) {
            out[o++] = static_cast<char>(high << 4 | low);
            in += 3;
        } else {
            out[o++] = *in++;
        }
    }
    out[o] = '\0';
}

StoreHandle store_open_write(const char* sessionName, std::string* errorText)
{
    std::string escaped = store_escape_name(SessionOrDefault(sessionName));
    HKEY parent = nullptr;
    // Creates the sessions key first, so the first save on a machine also makes the parent.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_SESSIONS_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &parent, nullptr) != ERROR_SUCCESS) {
        if (errorText)
            *errorText = "Unable to create registry key\nHKEY_CURRENT_USER\\" SETTINGS_SESSIONS_KEY;
        return nullptr;
    }
    HKEY session = nullptr;
    LONG rc = RegCreateKeyExA(parent, escaped.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              &session, nullptr);
    // The parent is needed only to create the child; the session key stays open through its own
    // handle.
    RegCloseKey(parent);
    if (rc != ERROR_SUCCESS) {
        if (errorText)
            *errorText = "Unable to create registry key\nHKEY_CURRENT_USER\\" SETTINGS_SESSIONS_KEY "\\" +
                         escaped;
        return nullptr;
    }
    return AsHandle(session);
}

void store_write_string(StoreHandle h, const char* key, const char* value)
{
    if (!h || !value)
        return;
    // The length includes the terminator, so QueryText finds it within the stored bytes.
    RegSetValueExA(AsKey(h), key, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
}

void store_write_int(StoreHandle h, const char* key, int value)
{
    if (!h)
        return;
    // The int is stored as its DWORD bit pattern, and the cast back in store_read_int restores
    // negative values.
    DWORD data = static_cast<DWORD>(value);
    RegSetValueExA(AsKey(h), key, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

void store_write_filename(StoreHandle h, const char* key, const Filename* fn)
{
    if (!h || !fn)
        return;
    // The record should be terminated; never trust it to be, and keep what is written readable.
    char path[sizeof fn->path];
    // Copies all but the last byte and forces a terminator there, so a path that fills the whole
    // field loses its final byte.
    std::memcpy(path, fn->path, sizeof path - 1);
    path[sizeof path - 1] = '\0';
    store_write_string(h, key, path);
}

void store_write_font(StoreHandle h, const char* key, const FontSpec* font)
{
    if (!h || !font)
        return;
    char name[sizeof font->name];
    std::memcpy(name, font->name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    store_write_string(h, key, name);
    // The companion value names are the key plus a suffix: "Font" gives "FontIsBold",
    // "FontCharSet" and "FontHeight".
    store_write_int(h, KeyWithSuffix(key, "IsBold").c_str(), font->isBold);
    store_write_int(h, KeyWithSuffix(key, "CharSet").c_str(), font->charSet);
    store_write_int(h, KeyWithSuffix(key, "Height").c_str(), font->height);
}

void store_close_write(StoreHandle h)
{
    if (h)
        RegCloseKey(AsKey(h));
}

StoreHandle store_open_read(const char* sessionName)
{
    std::string escaped = store_escape_name(SessionOrDefault(sessionName));
    HKEY parent = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_SESSIONS_KEY, 0, KEY_READ, &parent) != ERROR_SUCCESS)
        return nullptr;
    HKEY session = nullptr;
    LONG rc = RegOpenKeyExA(parent, escaped.c_str(), 0, KEY_READ, &session);
    RegCloseKey(parent);
    return rc == ERROR_SUCCESS ? AsHandle(session) : nullptr;
}

bool store_read_string(StoreHandle h, const char* key, char* buffer, std::size_t size)
{
    if (!h || !buffer)
        return false;
    std::vector<char> text;
    if (!QueryText(AsKey(h), key, size, &text))
        return false;
    // The vector is exactly size bytes long, so this fills the whole buffer. Bytes after the
    // terminator are whatever the query left.
    std::memcpy(buffer, text.data(), size);
    return true;
}

int store_read_int(StoreHandle h, const char* key, int defaultValue)
{
    if (!h)
        return defaultValue;
    DWORD type = 0;
    DWORD value = 0;
    DWORD len = sizeof value;
    // len limits the read to 4 bytes; a larger value fails the query and the default is returned.
    if (RegQueryValueExA(AsKey(h), key, nullptr, &type, reinterpret_cast<BYTE*>(&value), &len) !=
        ERROR_SUCCESS)
        return defaultValue;
    if (type != REG_DWORD || len != sizeof value)
        return defaultValue;
    return static_cast<int>(value);
}

bool store_read_filename(StoreHandle h, const char* key, Filename* fn)
{
    if (!fn)
        return false;
    // Reads into a local copy, so *fn is left unchanged when the read fails.
    Filename read;
    if (!store_read_string(h, key, read.path, sizeof read.path))
        return false;
    *fn = read;
    return true;
}

bool store_read_font(StoreHandle h, const char* key, FontSpec* font)
{
    if (!font)
        return false;
    FontSpec read;
    if (!store_read_string(h, key, read.name, sizeof read.name))
        return false;
    // The defaults act as markers for a missing value. A stored IsBold or CharSet of -1, or a
    // Height of INT_MIN, therefore reads as missing and fails the whole font.
    read.isBold = store_read_int(h, KeyWithSuffix(key, "IsBold").c_str(), -1);
    if (read.isBold == -1)
        return false;
    read.charSet = store_read_int(h, KeyWithSuffix(key, "CharSet").c_str(), -1);
    if (read.charSet == -1)
        return false;
    read.height = store_read_int(h, KeyWithSuffix(key, "Height").c_str(), INT_MIN);
    if (read.height == INT_MIN)
        return false;
    *font = read;
    return true;
}

void store_close_read(StoreHandle h)
{
    if (h)
        RegCloseKey(AsKey(h));
}

void store_delete_session(const char* sessionName)
{
    HKEY parent = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_SESSIONS_KEY, 0, KEY_READ | KEY_WRITE, &parent) !=
        ERROR_SUCCESS)
        return;
    // Any failure to delete is ignored.
    RegDeleteKeyA(parent, store_escape_name(SessionOrDefault(sessionName)).c_str());
    RegCloseKey(parent);
}

StoreEnum* store_enum_begin()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_SESSIONS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return new StoreEnum{key, 0};
}

char* store_enum_next(StoreEnum* e, char* buffer, std::size_t size)
{
    if (!e || !buffer || size == 0)
        return nullptr;
    // Each unescaped byte can take three escaped characters, so the raw name gets three times the
    // room.
    std::vector<char> raw(size * 3);
    for (;;) {
        LONG rc = RegEnumKeyA(e->key, e->index, raw.data(), static_cast<DWORD>(raw.size()));
        // The index advances before the result is checked, so an ERROR_MORE_DATA name is passed
        // over rather than retried forever.
        ++e->index;
        if (rc == ERROR_MORE_DATA)
            continue;   // a name we cannot hold: leave it out, not the rest of the list
        if (rc != ERROR_SUCCESS)
            return nullptr;
        store_unescape_name(raw.data(), buffer, size);
        return buffer;
    }
}

void store_enum_end(StoreEnum* e)
{
    if (!e)
        return;
    RegCloseKey(e->key);
    delete e;
}

int settings_compare_names(const char* a, const char* b)
{
    bool aDefault = std::strcmp(a, SETTINGS_DEFAULT_SESSION) == 0;
    bool bDefault = std::strcmp(b, SETTINGS_DEFAULT_SESSION) == 0;
    if (aDefault || bDefault)
        return aDefault == bDefault ? 0 : (aDefault ? -1 : 1);
    return std::strcmp(a, b);
}

void settings_list_sessions(SessionList* list, int build)
{
    if (!list)
        return;
    // Both paths reset the list, and build == 0 also releases the buffer's memory.
    list->count = 0;
    list->names.clear();
    list->buffer.clear();
    list->buffer.shrink_to_fit();
    if (!build)
        return;

    std::vector<std::size_t> offsets;
    if (StoreEnum* e = store_enum_begin()) {
        char name[2048];
        while (store_enum_next(e, name, sizeof name)) {
            // The stored default key is skipped because the default name is added unconditionally
            // below. It therefore appears exactly once, even when it was never saved.
            if (std::strcmp(name, SETTINGS_DEFAULT_SESSION) == 0)
                continue;
            // Offsets are kept instead of pointers because inserting can reallocate the buffer.
            // Pointers are made only once the buffer stops growing.
            offsets.push_back(list->buffer.size());
            list->buffer.insert(list->buffer.end(), name, name + std::strlen(name) + 1);
        }
        store_enum_end(e);
    }
    list->buffer.push_back('\0');

    // This name points at the string literal, not into the buffer.
    list->names.push_back(SETTINGS_DEFAULT_SESSION);
    for (std::size_t offset : offsets)
        list->names.push_back(list->buffer.data() + offset);
    // settings_compare_names ranks the default first and sorts the rest by strcmp.
    std::sort(list->names.begin(), list->names.end(),
              [](const char* a, const char* b) { return settings_compare_names(a, b) < 0; });
    list->count = static_cast<int>(list->names.size());
}
