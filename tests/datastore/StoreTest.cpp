// First start, settings (file and registry), station password and manager log in a fresh program folder.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"
#include "manager/common/RegistryKey.h"

#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

using dstest::DataStoreTest;
using dstest::FileLines;
using dstest::StoredBytes;

namespace {

// This is the expected default terminal font name as stored bytes. DefaultFontNameIsCodePage949
// compares it with HM_DEFAULT_FONT_NAME.
const char kFontName949[] = "\xB5\xB8\xBF\xF2\xC3\xBC";

// These are the seven lines a first start writes to CNF_SYS.dat, with the log path pointing at the
// log folder inside the program folder.
std::vector<std::string> DefaultSettings(const std::string& folder)
{
    return {"Hollix_LOG_PATH=" + folder + "log",
            "XMANAGER_PATH=",
            "REMOTE_ACCESS_PATH=",
            "TERMINAL_FONT_COLOR=255255255",
            "TERMINAL_BACK_COLOR=000000000",
            std::string("TERMINAL_FONT_NAME=") + kFontName949,
            "TERMINAL_FONT_SIZE=10"};
}

// The result of RegGetValueA is not checked. value starts at 0xDEAD, so a read that writes nothing
// yields that rather than 0.
DWORD RegNumber(const char* key, const char* name)
{
    DWORD value = 0xDEAD;
    DWORD size = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

const char kManagerKey[] = "SOFTWARE\\PARVANE\\HollixManager";
const char kSyslogKey[] = "SOFTWARE\\PARVANE\\HollixSysLog";

} // namespace

TEST_F(DataStoreTest, FirstStartLaysOutFoldersAndDefaultSettings)
{
    // The fixture's first start has already made these four folders inside the program folder.
    for (const char* name : {"data", "cnf", "log", "lib"})
        EXPECT_TRUE(FileExists((m_folder + name).c_str())) << name;
    EXPECT_EQ(m_store.GetProgramFolder().str(), m_folder);
    EXPECT_EQ(hxtest::ReadFileBytes(DataPath("CNF_SYS.dat")), StoredBytes(DefaultSettings(m_folder)));
}

TEST_F(DataStoreTest, LaterStartsKeepTheSettingsFile)
{
    ASSERT_TRUE(hxtest::WriteFileBytes(DataPath("CNF_SYS.dat"), StoredBytes({"TERMINAL_FONT_SIZE=12"})));
    // A manager started on an existing settings file keeps it as it is, even when it lacks the
    // default keys.
    CHMDataManager again;
    again.InitDataFolders();
    EXPECT_EQ(FileLines(DataPath("CNF_SYS.dat")), (std::vector<std::string>{"TERMINAL_FONT_SIZE=12"}));

    // Once the file is deleted, the next start writes the full defaults again.
    DeleteFileA(DataPath("CNF_SYS.dat").c_str());
    CHMDataManager third;
    third.InitDataFolders();
    EXPECT_EQ(FileLines(DataPath("CNF_SYS.dat")), DefaultSettings(m_folder));
}

TEST_F(DataStoreTest, DefaultFontNameIsCodePage949)
{
    EXPECT_STREQ(m_store.GetTerminalFontName(), kFontName949);
    EXPECT_STREQ(HM_DEFAULT_FONT_NAME, "돋움체");
}

TEST_F(DataStoreTest, ColourSettingsFallBackOnlyWhenUnusable)
{
    // Colours are stored as three 3-digit fields. "25525525" (eight digits) and "300000000" (a
    // field out of range) read as white and are rewritten as "255255255". Letters read as black
    // but stay as stored.
    struct Case {
        const char* stored;
        COLORREF read;
        const char* after;
    } cases[] = {
        {"010020030", RGB(10, 20, 30), "010020030"},
        {"25525525", RGB(255, 255, 255), "255255255"},
        {"300000000", RGB(255, 255, 255), "255255255"},
        {"abcdefghi", RGB(0, 0, 0), "abcdefghi"},
    };
    CHMFile file;
    for (const Case& c : cases) {
        file.SetValue(DataPath("CNF_SYS.dat").c_str(), "TERMINAL_FONT_COLOR", c.stored, TRUE);
        EXPECT_EQ(m_store.GetTerminalFontColor(), c.read) << c.stored;
        CString after;
        file.GetValue(DataPath("CNF_SYS.dat").c_str(), "TERMINAL_FONT_COLOR", &after, TRUE);
        EXPECT_STREQ(after, c.after) << c.stored;
    }
    // The back colour falls back to black when its stored value is unusable.
    file.SetValue(DataPath("CNF_SYS.dat").c_str(), "TERMINAL_BACK_COLOR", "1", TRUE);
    EXPECT_EQ(m_store.GetTerminalBackColor(), RGB(0, 0, 0));
    m_store.SetTerminalBackColor(RGB(1, 2, 3));
    EXPECT_EQ(m_store.GetTerminalBackColor(), RGB(1, 2, 3));
}

TEST_F(DataStoreTest, SettingsFileGettersAndSetters)
{
    std::string tool = m_folder + "lib\\xserver.exe";
    ASSERT_TRUE(hxtest::WriteFileBytes(tool, "MZ"));
    // The XManager path is only kept while its file exists. After the file is deleted, the getter
    // returns "" and the stored value is emptied too.
    m_store.SetXManagerPath(tool.c_str());
    EXPECT_EQ(m_store.GetXManagerPath().str(), tool);
    DeleteFileA(tool.c_str());
    EXPECT_STREQ(m_store.GetXManagerPath(), "");
    CString stored = "x";
    CHMFile().GetValue(DataPath("CNF_SYS.dat").c_str(), "XMANAGER_PATH", &stored, TRUE);
    EXPECT_STREQ(stored, "");

    // Setting a path to a missing file reads back as empty.
    m_store.SetRemoteAccessPath((m_folder + "none.exe").c_str());
    EXPECT_STREQ(m_store.GetRemoteAccessPath(), "");

    // A missing log folder is refused and the default log folder is kept; an existing folder is
    // taken.
    m_store.SetLogPath((m_folder + "nowhere").c_str());
    EXPECT_EQ(m_store.GetLogPath().str(), m_folder + "log");
    std::string logs = hxtest::MakeTempFolder("logs");
    m_store.SetLogPath(logs.c_str());
    EXPECT_EQ(m_store.GetLogPath().str(), logs);

    m_store.SetTerminalFontSize(14);
    EXPECT_EQ(m_store.GetTerminalFontSize(), 14);
    // An empty font name reads back as the default.
    m_store.SetTerminalFontName("");
    EXPECT_STREQ(m_store.GetTerminalFontName(), kFontName949);

    // Keys that a first start does not write are appended by their setters.
    EXPECT_EQ(m_store.GetExternalTerminalUse(), 0);
    // A first start writes seven lines. The two external-terminal setters append one line each,
    // giving nine, and an empty use value reads as 0.
    EXPECT_EQ(FileLines(DataPath("CNF_SYS.dat")).size(), 7u);
    m_store.SetExternalTerminalUse("");
    m_store.SetExternalTerminalParam("-h {IP} -p {PORT}");
    EXPECT_EQ(m_store.GetExternalTerminalUse(), 0);
    m_store.SetExternalTerminalUse("1");
    EXPECT_EQ(m_store.GetExternalTerminalUse(), 1);
    EXPECT_STREQ(m_store.GetExternalTerminalParam(), "-h {IP} -p {PORT}");
    EXPECT_EQ(FileLines(DataPath("CNF_SYS.dat")).size(), 9u);
}

TEST_F(DataStoreTest, RegistrySettingsWriteTheirDefaults)
{
    // Each getter writes its default under the current user's key when reading it: ping check on,
    // 60000 ms, syslog period 30, the log folder and an empty pattern.
    EXPECT_TRUE(m_store.GetPingCheck());
    EXPECT_EQ(RegNumber(kManagerKey, "PingCheck"), 1u);
    EXPECT_EQ(m_store.GetPingCheckTime(), 60000u);
    EXPECT_EQ(RegNumber(kManagerKey, "PingCheckTime"), 60000u);
    EXPECT_EQ(m_store.GetSyslogPeriod(), 30u);
    EXPECT_EQ(m_store.GetSyslogPath().str(), m_folder + "log");
    EXPECT_STREQ(m_store.GetSyslogPattern(), "");

    // SetPingCheck(2) stores 0.
    m_store.SetPingCheck(2);
    EXPECT_EQ(RegNumber(kManagerKey, "PingCheck"), 0u);
    // A raw 2 written straight into the registry reads as off.
    RegSetKeyValueA(HKEY_CURRENT_USER, kManagerKey, "PingCheck", REG_DWORD, "\x02\0\0\0", 4);
    EXPECT_FALSE(m_store.GetPingCheck());

    m_store.SetSyslogPath((m_folder + "missing").c_str());
    EXPECT_EQ(m_store.GetSyslogPath().str(), m_folder + "log");
    m_store.SetSyslogPeriod(7);
    EXPECT_EQ(m_store.GetSyslogPeriod(), 7u);
}

TEST_F(DataStoreTest, LongSyslogPatternsAreReadWholeAndNeverReplaced)
{
    std::string patterns;
    // The pattern grows past 6000 characters, and both the getter and a direct registry read must
    // return it whole.
    while (patterns.size() < 6000)
        patterns += "link down;";
    m_store.SetSyslogPattern(patterns.c_str());
    EXPECT_EQ(m_store.GetSyslogPattern().str(), patterns);
    RegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kSyslogKey, KEY_READ));
    std::string stored;
    EXPECT_TRUE(key.GetWholeString("SyslogPattern", &stored, nullptr));
    key.Close();
    EXPECT_EQ(stored, patterns);
}

TEST_F(DataStoreTest, SettersOnAFreshRegistryCreateTheirKeys)
{
    // Deleting both keys first checks that each setter creates its key instead of failing.
    RegDeleteKeyA(HKEY_CURRENT_USER, kManagerKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kSyslogKey);
    m_store.SetSyslogPeriod(9);
    m_store.SetPingCheckTime(120000);
    EXPECT_EQ(RegNumber(kSyslogKey, "SyslogPeriod"), 9u);
    EXPECT_EQ(RegNumber(kManagerKey, "PingCheckTime"), 120000u);
}

namespace {

// The password file is read-only and hidden whenever the data store has let go of it.
bool ReadOnlyAndHidden(const std::string& path)
{
    // A missing file gives INVALID_FILE_ATTRIBUTES, which counts as not read-only and hidden.
    const DWORD wanted = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & wanted) == wanted;
}

} // namespace

TEST_F(DataStoreTest, PasswordFileStartsWithTheDefault)
{
    std::string path = DataPath("delf.dat");
    // The first read creates the password file with the default line and leaves it read-only and
    // hidden.
    EXPECT_STREQ(m_store.GetPassword(), "marlupe");
    EXPECT_TRUE(ReadOnlyAndHidden(path));
    EXPECT_EQ(hxtest::ReadFileBytes(path), StoredBytes({"USR_PWD=marlupe"}));

    // The new password may contain '='. Attributes are restored as part of SetPassword itself, not
    // by a later read.
    EXPECT_TRUE(m_store.SetPassword("s3cret=x"));
    EXPECT_TRUE(ReadOnlyAndHidden(path)) << "straight after the change, before any read";
    EXPECT_STREQ(m_store.GetPassword(), "s3cret=x");
    EXPECT_TRUE(ReadOnlyAndHidden(path));

    // An empty password is stored as a key with nothing after '='.
    EXPECT_TRUE(m_store.SetPassword(""));
    EXPECT_STREQ(m_store.GetPassword(), "");
    EXPECT_EQ(FileLines(path), (std::vector<std::string>{"USR_PWD="}));
}

TEST_F(DataStoreTest, PasswordIsStoredInAFileWithoutItsLine)
{
    // Reading a file with no password line gives "". SetPassword then appends the line after the
    // existing ones.
    ASSERT_TRUE(hxtest::WriteFileBytes(DataPath("delf.dat"), StoredBytes({"OTHER=1"})));
    EXPECT_STREQ(m_store.GetPassword(), "");
    EXPECT_TRUE(m_store.SetPassword("newpass"));
    EXPECT_TRUE(ReadOnlyAndHidden(DataPath("delf.dat"))) << "after the line was added";
    EXPECT_STREQ(m_store.GetPassword(), "newpass");
    EXPECT_EQ(FileLines(DataPath("delf.dat")), (std::vector<std::string>{"OTHER=1", "USR_PWD=newpass"}));
}

// A password file that is there but cannot be read (another program holds it without sharing) or
// holds no password line gives no password at all, neither the default nor an empty one, and is
// neither given the default nor written over.
TEST_F(DataStoreTest, APasswordFileThatCannotBeReadGivesNoPassword)
{
    const std::string path = DataPath("delf.dat");
    ASSERT_TRUE(m_store.SetPassword("s3cret"));
    const std::string stored = hxtest::ReadFileBytes(path);
    // Share mode 0 lets no one else open the file while holder is open.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CString password = "left";
    EXPECT_FALSE(m_store.ReadPassword(&password));
    EXPECT_STREQ(password, "");
    // While the file is locked, ReadPassword fails and empties its output, and SetPassword fails.
    // The file keeps its old bytes.
    EXPECT_FALSE(m_store.SetPassword("other"));
    CloseHandle(holder);
    EXPECT_EQ(hxtest::ReadFileBytes(path), stored);
    EXPECT_TRUE(m_store.ReadPassword(&password));
    EXPECT_STREQ(password, "s3cret");

    // The attributes are cleared so WriteFileBytes can overwrite the read-only, hidden file.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(hxtest::WriteFileBytes(path, StoredBytes({"OTHER=1"})));
    EXPECT_FALSE(m_store.ReadPassword(&password));
    EXPECT_EQ(FileLines(path), (std::vector<std::string>{"OTHER=1"}));

    // Only a missing file is made with the default.
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_TRUE(m_store.ReadPassword(&password));
    EXPECT_STREQ(password, "marlupe");
}

TEST_F(DataStoreTest, ManagerLogLinesAndDays)
{
    CTime now = CTime::GetCurrentTime();
    // Each day's manager log is LOG_MGR_YYYYMMDD.log in the log folder. Before any write, it does
    // not exist and ReadLogFile leaves text as it was.
    std::string day = m_folder + "log\\LOG_MGR_" + now.Format("%Y%m%d").str() + ".log";
    EXPECT_FALSE(m_store.LogFileExists(now));
    CString text = "untouched";
    EXPECT_FALSE(m_store.ReadLogFile(now, &text, 1, -1));
    EXPECT_STREQ(text, "untouched");

    m_store.WriteLog("User Login");
    m_store.WriteLog("\xC0\xE5\xBA\xF1 added");
    EXPECT_TRUE(m_store.LogFileExists(now));
    std::vector<std::string> lines = FileLines(day);
    ASSERT_EQ(lines.size(), 2u);
    // Each line is '[', a timestamp, and "] " ending at index 21, with the text from 22 on. Only
    // the first 8 timestamp characters, the year and month, are compared with today.
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 22u);
        EXPECT_EQ(line[0], '[');
        EXPECT_EQ(line.substr(20, 2), "] ");
        EXPECT_EQ(line.substr(1, 8), now.Format("%Y-%m-%d").str().substr(0, 8));
    }
    EXPECT_EQ(lines[0].substr(22), "User Login");
    EXPECT_EQ(lines[1].substr(22), "\xC0\xE5\xBA\xF1 added");

    CString all;
    EXPECT_TRUE(m_store.ReadLogFile(now, &all, 2, -1));
    EXPECT_EQ(all.str(), lines[1] + "\r\n");

    // Deleting a day's log twice succeeds both times, so a file already gone still counts as
    // deleted.
    EXPECT_TRUE(m_store.DeleteLogFile(now));
    EXPECT_FALSE(hxtest::FileExists(day));
    EXPECT_TRUE(m_store.DeleteLogFile(now));
}

TEST_F(DataStoreTest, ManagerLogFolderIsMadeAgainWhenRemoved)
{
    // WriteLog makes the log folder again when it has been removed.
    DeleteFolder((m_folder + "log").c_str());
    ASSERT_FALSE(FileExists((m_folder + "log").c_str()));
    m_store.WriteLog("after removal");
    EXPECT_TRUE(m_store.LogFileExists(CTime::GetCurrentTime()));
}

namespace {

DWORD WINAPI LogFromThread(void* param)
{
    // All threads share the one m_store, so the 4 times 25 writes must all land in the same day's
    // log.
    CHMDataManager* store = static_cast<CHMDataManager*>(param);
    for (int i = 0; i < 25; ++i)
        store->WriteLog("worker line");
    return 0;
}

} // namespace

TEST_F(DataStoreTest, LogLinesFromSeveralThreadsAreAllKept)
{
    HANDLE threads[4];
    for (HANDLE& h : threads) {
        h = CreateThread(nullptr, 0, LogFromThread, &m_store, 0, nullptr);
        ASSERT_NE(h, nullptr);
    }
    WaitForMultipleObjects(4, threads, TRUE, 60000);
    for (HANDLE h : threads)
        CloseHandle(h);
    CString all;
    EXPECT_TRUE(m_store.ReadLogFile(CTime::GetCurrentTime(), &all, 1, -1));
    int count = 0;
    // Each search starts one character past the last hit, so every line is counted once, giving
    // 100.
    for (int at = all.Find("worker line"); at >= 0; at = all.Find("worker line", at + 1))
        ++count;
    EXPECT_EQ(count, 100);
}
