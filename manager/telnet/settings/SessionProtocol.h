#pragma once
// The protocols a session can speak, by number and stored name, and the process-wide default
// protocol and port that a session falls back to when its stored settings name no protocol.

enum {
    PROT_RAW = 0,
    PROT_TELNET = 1,
    PROT_RLOGIN = 2,
    PROT_SSH = 3,   // the initial default; no backend serves it, so its default port is 0
};

struct ProtocolEntry {
    int id;
    const char* name;
};

// The rows of the protocol table, in order; the session's backend table has one row per entry.
const ProtocolEntry* protocol_table();
int protocol_table_count();

// The stored name of a protocol number, or null when the table has no such row.
const char* protocol_name(int id);
// The number of a stored protocol name (exact match), or -1 when the table has no such row.
int protocol_from_name(const char* name);

// Process-wide values that every session writes when it starts; the last writer wins. They are
// plain 32-bit values, so a reader never sees a torn one.
int session_default_protocol();
void session_set_default_protocol(int protocol);
int session_default_port();
void session_set_default_port(int port);
