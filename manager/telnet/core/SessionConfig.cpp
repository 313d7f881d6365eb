#include "manager/telnet/term/SessionConfig.h"

#include "manager/telnet/term/SessionSettings.h"

#include <cstring>

void session_config_defaults(SessionConfig* cfg)
{
    std::memset(cfg, 0, sizeof *cfg);
    // With no store every reader falls back to its default: the same path a load takes.
    settings_read_all(nullptr, 0, cfg);
}
