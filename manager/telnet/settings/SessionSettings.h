#pragma once
// Loading and saving a SessionConfig through the settings store, with the transforms between a
// field in memory and the value kept under its key.

#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/settings/SettingsStore.h"

#include <cstddef>
#include <string>

// One row of a value <-> stored name table.
struct SettingsName {
    int value;
    const char* name;
};

// Cipher names in preference-table order: aes, blowfish, 3des, WARN, des.
extern const SettingsName kCipherNames[CIPHER_MAX];

// Saves cfg as the named session (empty or null: the default session). Returns "" on success,
// else the store's message for the user.
std::string settings_save(const char* sessionName, int writeHost, const SessionConfig* cfg);
void settings_write_all(StoreHandle h, int writeHost, const SessionConfig* cfg);

// Fills every field with its default: what loading the default session gives when nothing is
// stored. The spare field is cleared.
void session_config_defaults(SessionConfig* cfg);

// Loading never fails: whatever is missing or malformed takes its default, key by key.
void settings_load(const char* sessionName, int readHost, SessionConfig* cfg);
// Reads the host only for a named session; the default session never supplies one.
void settings_load_session(const char* sessionName, SessionConfig* cfg);
void settings_read_all(StoreHandle h, int readHost, SessionConfig* cfg);

void settings_read_string(StoreHandle h, const char* key, const char* defaultText, char* buffer,
                          std::size_t size);
void settings_read_int(StoreHandle h, const char* key, int defaultValue, int* out);
void settings_read_font(StoreHandle h, const char* key, FontSpec* font);
void settings_read_filename(StoreHandle h, const char* key, Filename* fn);
// Reads a comma-separated name list into count values: known names first, in stored order, then
// every value not named, in table order.
void settings_read_name_list(StoreHandle h, const char* key, const char* defaultText,
                             const SettingsName* table, int count, int* values);
void settings_write_name_list(StoreHandle h, const char* key, const SettingsName* table, int count,
                              const int* values);

// Null when no row has the value.
const char* settings_value_to_name(const SettingsName* table, int count, int value);
// -1 when no row has the name.
int settings_name_to_value(const SettingsName* table, int count, const char* name);

// The defaults the store falls back to for fonts and file names.
FontSpec settings_platform_default_font(const char* key);
Filename settings_platform_default_filename(const char* key);
