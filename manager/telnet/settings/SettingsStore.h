#pragma once
// Saved terminal sessions in the current user's registry: one key per session below
// HKEY_CURRENT_USER\Software\Orlandwick\Hollix\Sessions, one value per setting. The store knows
// nothing of what the values mean; reading never writes.

#include "manager/telnet/core/Filename.h"
#include "manager/telnet/core/SessionConfig.h"

#include <cstddef>
#include <string>
#include <vector>

#define SETTINGS_SESSIONS_KEY "Software\\Orlandwick\\Hollix\\Sessions"
#define SETTINGS_DEFAULT_SESSION "Default Settings"

// An open session key; null means "none", on which writes do nothing and reads fail.
struct StoreKey;
using StoreHandle = StoreKey*;

// Escaping keeps every name usable as one registry key name: "%XX" for space, '\', '*', '?', '%',
// control bytes, bytes from 0x7F up and a leading '.'.
std::string store_escape_name(const char* name);
// Undoes the escaping into out (size bytes, terminator included). Hex digits of either case; a '%'
// not followed by two hex digits is copied as it is.
void store_unescape_name(const char* in, char* out, std::size_t size);

// Opens (creating when needed) the session's key; an empty or null name is the default session.
// On failure returns null and puts the message for the user into *errorText.
StoreHandle store_open_write(const char* sessionName, std::string* errorText);
void store_write_string(StoreHandle h, const char* key, const char* value);
void store_write_int(StoreHandle h, const char* key, int value);
void store_write_filename(StoreHandle h, const char* key, const Filename* fn);
void store_write_font(StoreHandle h, const char* key, const FontSpec* font);
void store_close_write(StoreHandle h);

// Null when the session does not exist.
StoreHandle store_open_read(const char* sessionName);
// True only for a REG_SZ whose text fits the buffer with its terminator; the buffer then holds it.
bool store_read_string(StoreHandle h, const char* key, char* buffer, std::size_t size);
// The value when it is a 4-byte REG_DWORD, else defaultValue.
int store_read_int(StoreHandle h, const char* key, int defaultValue);
bool store_read_filename(StoreHandle h, const char* key, Filename* fn);
// True only when the name and its "IsBold", "CharSet" and "Height" companions are all there; the
// destination is left untouched otherwise.
bool store_read_font(StoreHandle h, const char* key, FontSpec* font);
void store_close_read(StoreHandle h);

void store_delete_session(const char* sessionName);

// Enumeration of the stored session names, unescaped.
struct StoreEnum;
StoreEnum* store_enum_begin();
// The next name into buffer (size bytes), or null at the end.
char* store_enum_next(StoreEnum* e, char* buffer, std::size_t size);
void store_enum_end(StoreEnum* e);

// The saved-session list: "Default Settings" first, then the others in strcmp order. The names
// point into buffer, so the list is not copyable.
struct SessionList {
    int count = 0;
    std::vector<const char*> names;
    std::vector<char> buffer;

    SessionList() = default;
    SessionList(const SessionList&) = delete;
    SessionList& operator=(const SessionList&) = delete;
};

// build != 0 fills the list from the store; build == 0 empties it.
void settings_list_sessions(SessionList* list, int build);
// "Default Settings" before every other name, else strcmp order.
int settings_compare_names(const char* a, const char* b);

// Owns a handle for one scope.
class StoreReadScope {
public:
    explicit StoreReadScope(const char* sessionName) : m_handle(store_open_read(sessionName)) {}
    ~StoreReadScope() { store_close_read(m_handle); }
    StoreReadScope(const StoreReadScope&) = delete;
    StoreReadScope& operator=(const StoreReadScope&) = delete;
    StoreHandle get() const { return m_handle; }

private:
    StoreHandle m_handle;
};

class StoreWriteScope {
public:
    StoreWriteScope(const char* sessionName, std::string* errorText)
        : m_handle(store_open_write(sessionName, errorText)) {}
    ~StoreWriteScope() { store_close_write(m_handle); }
    StoreWriteScope(const StoreWriteScope&) = delete;
    StoreWriteScope& operator=(const StoreWriteScope&) = delete;
    StoreHandle get() const { return m_handle; }

private:
    StoreHandle m_handle;
};
