#include "manager/telnet/core/OsVersion.h"

namespace {

// Written by every session as it starts, without a lock: each writes the same values.
OSVERSIONINFOA g_osVersion;

} // namespace

bool os_version_read()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return false;
    g_osVersion = info;
    return true;
}

const OSVERSIONINFOA& os_version()
{
    return g_osVersion;
}
