/*
 * log_init copies the log type, clash rule, file name and host from the settings into a
 * LogContext. log_traffic, log_traffic_bytes and log_event each call Open, so the file is opened
 * at the first write that matches the type, with its name's "&" escapes expanded from the time of
 * that write. A failed open sets openFailed, so later writes skip opening until log_flush clears
 * the flag at the end of the batch. log_reconfig keeps the open file when the name and type stay
 * the same, and the destructor closes it.
 */
#include "manager/telnet/core/SessionLog.h"

#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"

#include <cstring>

namespace {

// A clock set in the context takes precedence, so tests get a fixed time; when localtime fails
// every field of the time reads as zero.
void Now(const LogContext& ctx, std::tm* out)
{
    if (ctx.clock) {
        ctx.clock(out);
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm* local = std::localtime(&t);
    if (local)
        *out = *local;
    else
        std::memset(out, 0, sizeof *out);
}

const char* TypeName(int type)
{
    switch (type) {
    case LOG_ASCII: return "ASCII";
    case LOG_RAW: return "raw";
    case LOG_EVENTS: return "SSH packets";
    default: return "<ukwn>";
    }
}

// Keeps out NUL-terminated and fails unless the text and the terminator both fit: with outSize 10
// and 6 used, at most 3 bytes go in.
bool Append(char* out, size_t outSize, size_t* used, const char* text, size_t length)
{
    if (*used + length >= outSize)
        return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    out[*used] = 0;
    return true;
}

// A file that exists but cannot be opened for reading counts as absent here.
bool FileExists(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

void Open(LogContext& ctx)
{
    // Returns at once while a file is open, while logging is off, or after an open has already
    // failed in this batch.
    if (ctx.file || ctx.logType == LOG_NONE || ctx.openFailed)
        return;
    std::tm when;
    Now(ctx, &when);
    if (!log_expand_name(filename_to_str(&ctx.fileName), ctx.host, when, ctx.expanded, sizeof ctx.expanded)) {
        ctx.expanded[0] = 0;
        ctx.openFailed = true;
        return;
    }
    bool append = false;
    if (FileExists(ctx.expanded)) {
        // A clash rule other than append (0) or overwrite (1), such as ask (-1), turns logging off
        // instead of opening the file; only a later log_init or log_reconfig turns it back on.
        if (ctx.clash != 0 && ctx.clash != 1) {
            ctx.logType = LOG_NONE;
            return;
        }
        append = ctx.clash == 0;
    }
    ctx.file = std::fopen(ctx.expanded, append ? "ab" : "wb");
    if (!ctx.file) {
        ctx.openFailed = true;
        return;
    }
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y.%m.%d %H:%M:%S", &when);
    std::fprintf(ctx.file, "=~=~=~=~=~=~=~=~=~=~=~= Hollix log %s =~=~=~=~=~=~=~=~=~=~=~=\r\n", stamp);
    if (ctx.session) {
        // The expanded name fits LOG_NAME_MAX characters, and the extra 100 bytes hold the fixed
        // text around it.
        char line[LOG_NAME_MAX + 100];
        std::snprintf(line, sizeof line, "%s session log (%s mode) to file: %s", append ? "Appending" : "Writing new",
                      TypeName(ctx.logType), ctx.expanded);
        ctx.session->EventLog(line);
    }
}

} // namespace

LogContext::~LogContext()
{
    log_close(*this);
}

// Copies the pattern and expands &Y, &M, &D, &T and &H in either case, plus && for a single "&".
// With host "srv" and the time 09:05:07, "&H-&T.log" becomes "srv-090507.log". An unknown escape
// such as "&x" is kept as both characters, and the result fails as a whole once it no longer fits
// outSize.
bool log_expand_name(const char* pattern, const char* host, const std::tm& when, char* out, size_t outSize)
{
    size_t used = 0;
    if (outSize == 0)
        return false;
    out[0] = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '&') {
            if (!Append(out, outSize, &used, p, 1))
                return false;
            continue;
        }
        char piece[64];
        const char* text = piece;
        size_t length = 0;
        switch (p[1]) {
        case 0:
            return true;    // a trailing "&" is dropped
        case 'Y': case 'y': length = std::strftime(piece, sizeof piece, "%Y", &when); break;
        case 'M': case 'm': length = std::strftime(piece, sizeof piece, "%m", &when); break;
        case 'D': case 'd': length = std::strftime(piece, sizeof piece, "%d", &when); break;
        case 'T': case 't': length = std::strftime(piece, sizeof piece, "%H%M%S", &when); break;
        case 'H': case 'h': text = host; length = std::strlen(host); break;
        case '&': text = "&"; length = 1; break;
        default: text = p; length = 2; break;
        }
        if (!Append(out, outSize, &used, text, length))
            return false;
        // Skips the escape's letter, which was taken together with the "&".
        ++p;
    }
    return true;
}

void log_init(LogContext& ctx, const SessionConfig& cfg, TermSession* session)
{
    // Any open file is closed first, so the next write opens one under the new settings.
    log_close(ctx);
    ctx.logType = cfg.LogType;
    ctx.clash = cfg.LogFileClash;
    ctx.fileName = cfg.LogFileName;
    std::snprintf(ctx.host, sizeof ctx.host, "%s", cfg.HostName);
    ctx.session = session;
    // A failure from the previous settings is forgotten, so the next write tries to open again.
    ctx.openFailed = false;
}

void log_traffic(LogContext& ctx, unsigned char byte, int mode)
{
    // Writes only when the mode equals the log type, and never for LOG_NONE.
    if (ctx.logType != mode || mode == LOG_NONE)
        return;
    Open(ctx);
    if (ctx.file)
        std::fputc(byte, ctx.file);
}

void log_traffic_bytes(LogContext& ctx, const char* bytes, int length, int mode)
{
    if (ctx.logType != mode || mode == LOG_NONE || length <= 0)
        return;
    Open(ctx);
    if (ctx.file)
        std::fwrite(bytes, 1, static_cast<size_t>(length), ctx.file);
}

void log_event(LogContext& ctx, const char* text)
{
    if (ctx.logType != LOG_EVENTS)
        return;
    Open(ctx);
    if (ctx.file)
        std::fprintf(ctx.file, "Event Log: %s\r\n", text);
}

void log_flush(LogContext& ctx)
{
    // openFailed is cleared even when nothing is open, so the next batch tries once more; a flush
    // happens only for a type that writes.
    ctx.openFailed = false;
    if (ctx.logType >= LOG_ASCII && ctx.file)
        std::fflush(ctx.file);
}

void log_reconfig(LogContext& ctx, const SessionConfig& cfg)
{
    // A changed file name or log type closes the file, and the next write reopens under the new
    // name.
    if (!filename_equal(&ctx.fileName, &cfg.LogFileName) || ctx.logType != cfg.LogType)
        log_close(ctx);
    TermSession* session = ctx.session;
    LogClock clock = ctx.clock;
    // The file is taken out of the context before log_init, so its log_close finds nothing to
    // close, and is then put back; with the name and type unchanged, writing goes on into the same
    // file.
    FILE* file = ctx.file;
    ctx.file = nullptr;
    log_init(ctx, cfg, session);
    ctx.file = file;
    ctx.clock = clock;
}

void log_close(LogContext& ctx)
{
    if (ctx.file)
        std::fclose(ctx.file);
    ctx.file = nullptr;
}
