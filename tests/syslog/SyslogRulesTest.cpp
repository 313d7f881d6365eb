// The syslog receiver's rules taken one by one: parsing of a received text, the pattern list, the
// naming of daily folders, files and lines, and the expiry decision, all with injected times.
#include <gtest/gtest.h>

#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogExpiry.h"
#include "syslog/SyslogLine.h"
#include "syslog/SyslogSettings.h"

#include <string>
#include <vector>

namespace {

struct ParseCase {
    const char* text;
    bool accepted;
    const char* source;
    const char* port;
    const char* message;
};

const ParseCase kParseCases[] = {
    {"<13>(dev1): 3[link down^M]", true, "dev1", "3", "link down"},
    {"(dev1): boot done", true, "dev1", "", "boot done"},
    {"(dev1): boot^M done", true, "dev1", "", "boot^M done"},          // no brackets: ^M stays
    {"  <13>(dev1) :  port 2 [a^Mb^M] tail ", true, "dev1", "port 2", "ab"},
    {"(dev1): 3[a]b]", true, "dev1", "3", "a]b"},                       // the last "]" ends it
    {"(dev1): 3]x[y", true, "dev1", "3]x", ""},                         // "]" before "[": empty
    {")dev1(: msg", true, "", "", "msg"},                               // ")" before "(": no source
    {"(dev1): ", true, "dev1", "", ""},
    {"(장비1): 포트[링크 다운]", true, "장비1", "포트", "링크 다운"},
    {"(dev1): 3[abc", false, "", "", ""},                               // no "]"
    {"dev1: x", false, "", "", ""},
    {"(dev1) no colon", false, "", "", ""},
    {"(dev1: x", false, "", "", ""},
    {"", false, "", "", ""},
    {" \t\r\n ", false, "", "", ""},
    {"Dec 12 10:00:00 (dev1): x", false, "", "", ""},                   // first colon in a time stamp
};

TEST(SyslogRules, ParseTable)
{
    for (const ParseCase& c : kParseCases) {
        CString source, port, message;
        BOOL accepted = ParseSyslogText(CString(c.text), source, port, message);
        EXPECT_EQ(accepted != FALSE, c.accepted) << c.text;
        if (!c.accepted || accepted == FALSE)
            continue;
        EXPECT_STREQ(source, c.source) << c.text;
        EXPECT_STREQ(port, c.port) << c.text;
        EXPECT_STREQ(message, c.message) << c.text;
    }
}

std::vector<std::string> Split(const char* text, std::vector<std::string> before = {})
{
    CStringArray patterns;
    for (const std::string& p : before)
        patterns.Add(CString(p.c_str()));
    SplitSyslogPatterns(CString(text), patterns);
    std::vector<std::string> result;
    for (int i = 0; i < patterns.GetSize(); ++i)
        result.push_back(static_cast<LPCSTR>(patterns[i]));
    return result;
}

TEST(SyslogRules, PatternSplitTable)
{
    typedef std::vector<std::string> List;
    EXPECT_EQ(Split("link;down;"), (List{"link", "down"}));
    EXPECT_EQ(Split("link;down"), (List{"link"}));
    EXPECT_EQ(Split("a;;b;"), (List{"a", "b"}));
    EXPECT_EQ(Split("  a;b;  "), (List{"a", "b"}));
    EXPECT_EQ(Split("a; b ;"), (List{"a", " b "}));
    EXPECT_EQ(Split(" ; "), (List{}));
    EXPECT_EQ(Split("", {"old"}), (List{"old"}));      // nothing to split: the list is kept
    EXPECT_EQ(Split("  ", {"old"}), (List{"old"}));
    EXPECT_EQ(Split("new;", {"old"}), (List{"new"}));
}

struct FolderCase {
    const char* source;
    const char* port;
    bool accepted;
    const char* folder;
};

const FolderCase kFolderCases[] = {
    {"dev1", "3", true, "C:\\log\\dev1\\3"},
    {"dev1", "", true, "C:\\log\\dev1"},
    {"", "", false, ""},                // no device: the root itself
    {"", "3", false, ""},
    {"장비 1", "포트", true, "C:\\log\\장비 1\\포트"},
    {"dev.1", "a b", true, "C:\\log\\dev.1\\a b"},
    {"..", "", false, ""},
    {".", "3", false, ""},
    {"dev1", "..", false, ""},
    {"...", "", false, ""},
    {"..\\..\\Windows", "", false, ""},
    {"a/b", "", false, ""},
    {"C:", "", false, ""},
    {"dev1", "x:y", false, ""},
    {"dev*", "", false, ""},
    {"dev?", "", false, ""},
    {"dev\"", "", false, ""},
    {"dev<", "", false, ""},
    {"dev>", "", false, ""},
    {"dev|", "", false, ""},
    {"dev\t1", "", false, ""},
    {"dev1", "p\x7f", false, ""},
    {"CON", "", false, ""},
    {"dev1", "nul.txt", false, ""},
    {"com1", "", false, ""},
    {"LPT9", "", false, ""},
    {"dev.", "", false, ""},            // Windows drops a trailing dot or blank: dev's folder
    {"dev ", "", false, ""},
    {"dev1", "1.", false, ""},
    {"dev1", "1 ", false, ""},
    {"dev1", "a. .", false, ""},
    {"p\xB0", "", false, ""},           // ends on a lead byte
    {"dev1", "p\xB0 ", false, ""},      // a lead byte without a valid second byte
    {"dev1", "\xFF", false, ""},        // no character of code page 949
    {"dev1", "\xB0\xA1", true, "C:\\log\\dev1\\\xB0\xA1"},
    {" dev", "", true, "C:\\log\\ dev"},
    {"COM0", "", true, "C:\\log\\COM0"},
    {"CONSOLE", "", true, "C:\\log\\CONSOLE"},
};

TEST(SyslogRules, DailyFolderTable)
{
    for (const FolderCase& c : kFolderCases) {
        CString folder;
        BOOL accepted = BuildDailyFolder(CString("C:\\log"), CString(c.source), CString(c.port), folder);
        EXPECT_EQ(accepted != FALSE, c.accepted) << c.source << " / " << c.port;
        if (c.accepted) {
            EXPECT_STREQ(folder, c.folder) << c.source << " / " << c.port;
        }
    }
    CString folder;
    EXPECT_TRUE(BuildDailyFolder(CString("C:\\log\\"), CString("dev1"), CString(), folder));
    EXPECT_STREQ(folder, "C:\\log\\dev1");
}

TEST(SyslogRules, DailyFolderMustLeaveRoomForTheFileInThePathBuffer)
{
    // root (6) + "\" + source + "\" + "LOG_SYS_YYYYMMDD.log" (20) + zero = 260 at most
    CString root("C:\\log");
    CString fits(std::string(260 - 6 - 1 - 1 - 20 - 1, 'a').c_str());
    CString folder;
    EXPECT_TRUE(BuildDailyFolder(root, fits, CString(), folder));
    EXPECT_EQ(folder.GetLength() + 1 + 20 + 1, 260);
    EXPECT_FALSE(BuildDailyFolder(root, fits + "a", CString(), folder));
    EXPECT_FALSE(BuildDailyFolder(root, CString("dev"), CString(std::string(300, 'p').c_str()), folder));
}

TEST(SyslogRules, DailyNamesAcrossMidnight)
{
    CTime before(2006, 12, 31, 23, 59, 59);
    CTime after(2007, 1, 1, 0, 0, 0);
    EXPECT_STREQ(DailyFileName(before), "LOG_SYS_20061231.log");
    EXPECT_STREQ(DailyFileName(after), "LOG_SYS_20070101.log");
    EXPECT_STREQ(DailyLineText(before, CString("link down")), "[23:59:59]: link down\r\n");
    EXPECT_STREQ(DailyLineText(after, CString()), "[00:00:00]: \r\n");
    EXPECT_STREQ(DailyFileName(CTime(2006, 3, 9, 7, 5, 3)), "LOG_SYS_20060309.log");
    EXPECT_STREQ(DailyLineText(CTime(2006, 3, 9, 7, 5, 3), CString("x")), "[07:05:03]: x\r\n");
}

struct ExpiryCase {
    const char* name;
    DWORD period;
    bool expired;
};

// Today is 2006-03-09 (10:30:00): with 30 days the cut-off day is 2006-02-07.
const ExpiryCase kExpiryCases[] = {
    {"LOG_SYS_20060206.log", 30, true},
    {"LOG_SYS_20060207.log", 30, false},   // the cut-off day itself stays
    {"LOG_SYS_20060208.log", 30, false},
    {"LOG_SYS_20060309.log", 30, false},
    {"LOG_SYS_20060310.log", 30, false},   // dated in the future
    {"LOG_SYS_19991231.log", 30, true},
    {"C:\\log\\dev1\\3\\LOG_SYS_20000101.log", 30, true},
    {"log_sys_20000101.log", 30, false},
    {"LOG_SYS_20000101.txt", 30, false},
    {"LOG_SYS_20000101.LOG", 30, false},
    {"LOG_SYS_2000010.log", 30, false},
    {"LOG_SYS_200001011.log", 30, false},
    {"LOG_SYS_20000101_old.log", 30, false},
    {"LOG_SYS_2000AB01.log", 30, false},
    {"LOG_SYS_20001301.log", 30, false},   // month 13
    {"LOG_SYS_20000230.log", 30, false},   // 30 February
    {"LOG_SYS_19000229.log", 30, false},   // 1900 had no leap day
    {"LOG_SYS_20000229.log", 30, true},    // 2000 had one
    {"LOG_SYS_00000101.log", 30, false},
    {"LOG_SYS_20060308.log", 0, true},     // period 0 keeps today only
    {"LOG_SYS_20060309.log", 0, false},
    {"LOG_SYS_20060308.log", 1, false},
    {"LOG_SYS_20060307.log", 1, true},
    {"LOG_SYS_00010101.log", 0x7FFFFFFF, false},   // periods too large never expire anything
    {"LOG_SYS_20060309.log", 0xFFFFFFFF, false},
    {"LOG_SYS_20060308.log", 0x80000000, false},
    {"LOG_SYS_17000101.log", 113000, false},
    {"LOG_SYS_17000101.log", 100000, true},
};

TEST(SyslogRules, ExpiryTable)
{
    CTime now(2006, 3, 9, 10, 30, 0);
    for (const ExpiryCase& c : kExpiryCases)
        EXPECT_EQ(IsDailyFileExpired(CString(c.name), now, c.period) != FALSE, c.expired)
            << c.name << " period " << c.period;
}

TEST(SyslogRules, ExpiryLooksAtTheDayNotTheHour)
{
    // Just after midnight and just before it, the same day's cut-off.
    EXPECT_TRUE(IsDailyFileExpired(CString("LOG_SYS_20060206.log"), CTime(2006, 3, 9, 0, 0, 1), 30));
    EXPECT_FALSE(IsDailyFileExpired(CString("LOG_SYS_20060207.log"), CTime(2006, 3, 9, 23, 59, 59), 30));
    EXPECT_TRUE(IsDailyFileExpired(CString("LOG_SYS_20060207.log"), CTime(2006, 3, 10, 0, 0, 0), 30));
}

// The log tree is walked at the start, on a new day and, while an expired file stayed behind,
// again; never twice within a minute.
TEST(SyslogRules, PurgeDueTable)
{
    struct Case {
        LONGLONG today, lastDay;
        DWORD msSince;
        BOOL leftFiles;
        bool due;
    } cases[] = {
        {13000, -1, 0, FALSE, true},          // the start
        {13000, 13000, 500, FALSE, false},    // idle on the same day: the old every-500-ms walk
        {13000, 13000, 3600000, FALSE, false},
        {13001, 13000, 60000, FALSE, true},   // the day changed
        {13001, 13000, 59999, FALSE, false},  // ...but the last walk is less than a minute old
        {13000, 13000, 60000, TRUE, true},    // a file stayed behind: tried again
        {13000, 13000, 1000, TRUE, false},
        {12999, 13000, 60000, FALSE, true},   // the clock went back a day
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPurgeDue(c.today, c.lastDay, c.msSince, c.leftFiles) != FALSE, c.due)
            << c.today << " " << c.lastDay << " " << c.msSince << " " << c.leftFiles;
}

TEST(SyslogRules, CivilDayNumbers)
{
    LONGLONG day = -1;
    ASSERT_TRUE(CivilDayNumber(1970, 1, 1, day));
    EXPECT_EQ(day, 0);
    ASSERT_TRUE(CivilDayNumber(2000, 3, 1, day));
    EXPECT_EQ(day, 11017);
    ASSERT_TRUE(CivilDayNumber(1969, 12, 31, day));
    EXPECT_EQ(day, -1);
    EXPECT_FALSE(CivilDayNumber(2001, 2, 29, day));
    EXPECT_FALSE(CivilDayNumber(2001, 4, 31, day));
    EXPECT_FALSE(CivilDayNumber(2001, 0, 1, day));
}

} // namespace
