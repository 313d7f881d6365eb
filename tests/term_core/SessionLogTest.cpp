// The session log with a set clock, in a fresh folder of the program folder.
#include "tests/term_core/TermTestKit.h"
#include "manager/telnet/core/SessionLog.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstring>

using termtest::TermFixture;

namespace {

// Fills a fixed time so the header and the date and time fields of names are always the same;
// tm_year counts from 1900 and tm_mon from 0.
void FixedClock(std::tm* out)
{
    std::memset(out, 0, sizeof *out);
    out->tm_year = 2026 - 1900;
    out->tm_mon = 11;
    out->tm_mday = 11;
    out->tm_hour = 9;
    out->tm_min = 8;
    out->tm_sec = 7;
}

// The header written when a log opens, with the fixed clock's time in it.
const char kHeader[] = "=~=~=~=~=~=~=~=~=~=~=~= Hollix log 2026.12.11 09:08:07 =~=~=~=~=~=~=~=~=~=~=~=\r\n";

// Clash 1 writes a new file; the tests use 0 to append to an existing one and -1 to ask, which
// leaves no log.
void SetLog(SessionConfig& cfg, int type, const std::string& name, int clash = 1)
{
    cfg.LogType = type;
    cfg.LogFileClash = clash;
    std::snprintf(cfg.LogFileName.path, sizeof cfg.LogFileName.path, "%s", name.c_str());
}

// &H and &h give the host, &Y&M&D the date, &t the time, && a single &, an unknown &x stays as it
// is and a final lone & is dropped.
TEST(SessionLog, NameExpansion)
{
    std::tm when;
    FixedClock(&when);
    char out[LOG_NAME_MAX + 1];
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"&H-&Y&M&D.log", "10.0.0.5-20261211.log"},
        {"&h-&t.log", "10.0.0.5-090807.log"},
        {"a&&b&x&", "a&b&x"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(log_expand_name(c.pattern, "10.0.0.5", when, out, sizeof out)) << c.pattern;
        EXPECT_STREQ(out, c.expected);
    }
    std::string host(511, 'h');
    // A 511-character host makes the name too long for LOG_NAME_MAX, so expansion fails instead of
    // cutting the name.
    EXPECT_FALSE(log_expand_name("&H.log", host.c_str(), when, out, sizeof out)) << "too long: no cut name";
}

TEST(SessionLog, AsciiRawAndAppend)
{
    const std::string dir = hxtest::MakeTempFolder("termlog");
    // The ASCII log keeps only printed text and drops the escape sequences; the raw log keeps
    // every byte received.
    for (int type : {LOG_ASCII, LOG_RAW}) {
        TermFixture f;
        const std::string name = dir + "&H-" + std::to_string(type) + ".log";
        SetLog(f.cfg, type, name);
        std::snprintf(f.cfg.HostName, sizeof f.cfg.HostName, "10.0.0.5");
        f.Start();
        LogContext log;
        log_init(log, f.St().cfg, &f.session);
        log.clock = FixedClock;
        f.term->SetLogContext(&log);
        f.Feed("\033[1mhi\033[0m\r\n\033%G\xea\xb0\x80");
        // Closing writes out what is held, so the file can be read right after.
        log_close(log);
        const std::string file = hxtest::ReadFileBytes(dir + "10.0.0.5-" + std::to_string(type) + ".log");
        const std::string body = type == LOG_ASCII ? "hi\r\n\xea\xb0\x80" : "\033[1mhi\033[0m\r\n\033%G\xea\xb0\x80";
        EXPECT_EQ(file, kHeader + body) << type;
        EXPECT_TRUE(f.session.Called("EventLog Writing new session log"));
    }

    TermFixture g;
    // Clash 0 on the raw file just written appends: a new header and "more" come after the old
    // content.
    SetLog(g.cfg, LOG_RAW, dir + "10.0.0.5-2.log", 0);
    g.Start();
    LogContext log;
    log_init(log, g.St().cfg, &g.session);
    log.clock = FixedClock;
    g.term->SetLogContext(&log);
    g.Feed("more");
    log_close(log);
    const std::string file = hxtest::ReadFileBytes(dir + "10.0.0.5-2.log");
    EXPECT_EQ(file.substr(file.size() - std::strlen(kHeader) - 4), std::string(kHeader) + "more");
    EXPECT_TRUE(g.session.Called("EventLog Appending session log (raw mode)"));
}

TEST(SessionLog, ReconfigureClosesOnAChange)
{
    const std::string dir = hxtest::MakeTempFolder("termlog4");
    SessionConfig cfg;
    session_config_defaults(&cfg);
    SetLog(cfg, LOG_RAW, dir + "a.log");
    LogContext log;
    log_init(log, cfg, nullptr);
    log.clock = FixedClock;
    log_traffic(log, 'a', LOG_RAW);
    // Reconfiguring with the same settings keeps the file open; a new name closes it, and the next
    // traffic opens the new file with its own header.
    log_reconfig(log, cfg);
    EXPECT_NE(log.file, nullptr) << "nothing changed: the file stays open";
    SetLog(cfg, LOG_RAW, dir + "b.log");
    log_reconfig(log, cfg);
    EXPECT_EQ(log.file, nullptr);
    log_traffic(log, 'b', LOG_RAW);
    log_close(log);
    EXPECT_EQ(hxtest::ReadFileBytes(dir + "a.log"), std::string(kHeader) + "a");
    EXPECT_EQ(hxtest::ReadFileBytes(dir + "b.log"), std::string(kHeader) + "b");
}

TEST(SessionLog, AskOnClashMeansNoLog)
{
    const std::string dir = hxtest::MakeTempFolder("termlog2");
    hxtest::WriteFileBytes(dir + "old.log", "old");
    SessionConfig cfg;
    session_config_defaults(&cfg);
    // Asking on a clash with an existing file turns logging off and leaves the old file as it was.
    SetLog(cfg, LOG_RAW, dir + "old.log", -1);
    LogContext log;
    log_init(log, cfg, nullptr);
    log_traffic(log, 'x', LOG_RAW);
    EXPECT_EQ(log.logType, LOG_NONE);
    EXPECT_EQ(hxtest::ReadFileBytes(dir + "old.log"), "old");
}

TEST(SessionLog, EventsAndUnopenableFile)
{
    const std::string dir = hxtest::MakeTempFolder("termlog3");
    SessionConfig cfg;
    session_config_defaults(&cfg);
    SetLog(cfg, LOG_EVENTS, dir + "ev.log");
    LogContext log;
    log_init(log, cfg, nullptr);
    log.clock = FixedClock;
    log_event(log, "hello");
    log_close(log);
    // Events are written with an "Event Log: " prefix and a CRLF.
    EXPECT_EQ(hxtest::ReadFileBytes(dir + "ev.log"), std::string(kHeader) + "Event Log: hello\r\n");

    SetLog(cfg, LOG_RAW, dir + "no\\such\\folder\\x.log");
    LogContext bad;
    log_init(bad, cfg, nullptr);
    // A path that cannot be opened marks the failure so this batch does not try again; flushing
    // clears the mark so the next batch tries once more.
    log_traffic(bad, 'a', LOG_RAW);
    EXPECT_TRUE(bad.openFailed) << "not tried again in this batch";
    log_flush(bad);
    EXPECT_FALSE(bad.openFailed);
}

} // namespace
