/*
 * Maps protocol numbers to their stored names through a one-row table, so every number and name
 * other than telnet fails to match. Also holds the process-wide default protocol and port, read
 * and written with interlocked calls.
 */
#include "manager/telnet/settings/SessionProtocol.h"

#include <windows.h>

#include <cstring>

namespace {

const ProtocolEntry kProtocols[] = {
    {PROT_TELNET, "telnet"},
};

// Starts as PROT_SSH, which has no row in the table, with port 0.
volatile LONG g_defaultProtocol = PROT_SSH;
volatile LONG g_defaultPort = 0;

} // namespace

const ProtocolEntry* protocol_table()
{
    return kProtocols;
}

int protocol_table_count()
{
    return static_cast<int>(sizeof kProtocols / sizeof kProtocols[0]);
}

const char* protocol_name(int id)
{
    for (const ProtocolEntry& row : kProtocols) {
        if (row.id == id)
            return row.name;
    }
    return nullptr;
}

int protocol_from_name(const char* name)
{
    if (!name)
        return -1;
    for (const ProtocolEntry& row : kProtocols) {
        if (std::strcmp(row.name, name) == 0)
            return row.id;
    }
    return -1;
}

int session_default_protocol()
{
    // A compare-exchange of 0 with 0 reads the value atomically. It writes only when the value is
    // already 0, so nothing changes.
    return static_cast<int>(InterlockedCompareExchange(&g_defaultProtocol, 0, 0));
}

void session_set_default_protocol(int protocol)
{
    InterlockedExchange(&g_defaultProtocol, protocol);
}

int session_default_port()
{
    return static_cast<int>(InterlockedCompareExchange(&g_defaultPort, 0, 0));
}

void session_set_default_port(int port)
{
    InterlockedExchange(&g_defaultPort, port);
}
