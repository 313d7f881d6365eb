#pragma once
// Shared by the settings tests: raw registry access below the sessions key, and a table of every
// stored field of SessionConfig so tests can compare and vary whole records.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "manager/telnet/core/SessionConfig.h"

namespace settingstest {

// Removes every stored session (the whole vendor key).
void ClearStore();

// Writes a value straight into the session's key (escaped name), creating it.
void RawSetString(const char* escapedSession, const char* value, const std::string& text);
void RawSetDword(const char* escapedSession, const char* value, DWORD data);
void RawSet(const char* escapedSession, const char* value, DWORD type, const void* data, DWORD size);
bool SessionKeyExists(const char* escapedSession);

struct RawValue {
    std::string name;
    DWORD type;
    std::string data;
};
// Every value of the session's key, read with the registry API.
std::vector<RawValue> RawValues(const char* escapedSession);
const RawValue* FindValue(const std::vector<RawValue>& values, const char* name);

enum FieldKind {
    FK_INT,       // any int round-trips
    FK_BOOL,      // stored as 0 or 1
    FK_TRI,       // 0..2
    FK_PROTOCOL,
    FK_TEXT,
    FK_PAIRS,
    FK_FILE,
    FK_FONT,
    FK_COLOURS,
    FK_WORDNESS,
    FK_CIPHER,
};

struct FieldInfo {
    const char* name;
    FieldKind kind;
    std::size_t offset;
    std::size_t size;
};

// Every stored field, in record order.
const std::vector<FieldInfo>& StoredFields();

// An empty text when the field is equal in both records, else a description of the difference.
std::string DiffField(const FieldInfo& f, const SessionConfig& a, const SessionConfig& b);

// Gives the field a value that differs from its default and survives a save and a load.
void SetNonDefault(const FieldInfo& f, SessionConfig* cfg);

// The defaults, written out by hand, field by field.
SessionConfig ExpectedDefaults(int defaultProtocol, int defaultPort);

} // namespace settingstest
