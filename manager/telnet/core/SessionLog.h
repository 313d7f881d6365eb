#pragma once
// The session log: a copy of what a session receives (printable text, raw bytes, or event-log
// lines) in a file whose name may carry the date, time and host. Opened at the first write.

#include "manager/telnet/core/Filename.h"

#include <cstdio>
#include <ctime>

struct SessionConfig;
class TermSession;

enum {
    LOG_NONE = 0,
    LOG_ASCII = 1,       // printable output, CR and LF
    LOG_RAW = 2,         // every received byte
    LOG_EVENTS = 3,      // the event log's lines
    LOG_NAME_MAX = 259   // characters of an expanded file name
};

// Fills the local time; tests set a fixed one.
typedef void (*LogClock)(std::tm* out);

struct LogContext {
    LogContext() = default;
    ~LogContext();
    LogContext(const LogContext&) = delete;
    LogContext& operator=(const LogContext&) = delete;

    std::FILE* file = nullptr;
    int logType = LOG_NONE;
    int clash = -1;                     // 0 append, 1 overwrite, -1 ask (answered as no log)
    Filename fileName{};
    char host[512] = {};
    char expanded[LOG_NAME_MAX + 1] = {};
    bool openFailed = false;            // retried after the current batch only
    TermSession* session = nullptr;     // receives the "session log" event line
    LogClock clock = nullptr;           // local time when null
};

void log_init(LogContext& ctx, const SessionConfig& cfg, TermSession* session);
// Writes the byte when the log type equals mode (LOG_ASCII or LOG_RAW).
void log_traffic(LogContext& ctx, unsigned char byte, int mode);
// Writes several bytes of one character (LOG_ASCII text in UTF-8 mode).
void log_traffic_bytes(LogContext& ctx, const char* bytes, int length, int mode);
void log_event(LogContext& ctx, const char* text);
// End of a batch: flushes, and lets a failed open be tried again.
void log_flush(LogContext& ctx);
void log_reconfig(LogContext& ctx, const SessionConfig& cfg);
void log_close(LogContext& ctx);

// The file name with its "&" escapes expanded; false when it does not fit LOG_NAME_MAX.
bool log_expand_name(const char* pattern, const char* host, const std::tm& when, char* out, size_t outSize);
