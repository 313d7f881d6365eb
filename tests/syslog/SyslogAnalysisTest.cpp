// The analysis thread's work on real files, with stand-in windows of our own for the view (pattern
// hits) and for HollixManager (deletion notices), and injected reception times.
#include <gtest/gtest.h>

#include "manager/datastore/HMRecords.h"
#include "syslog/HSLogAnalysisThread.h"
#include "syslog/HSMessages.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogLine.h"
#include "syslog/SyslogRecordQueue.h"
#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

namespace {

struct Hit {
    std::string pattern, source, port, message;
    bool operator==(const Hit& o) const
    {
        return pattern == o.pattern && source == o.source && port == o.port && message == o.message;
    }
};

struct Notice {
    int code;
    std::string first, second;
};

std::vector<Hit> g_hits;
std::vector<Notice> g_notices;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HS_PATTERN_DETECTED) {
        const SyslogDetection* d = reinterpret_cast<const SyslogDetection*>(wParam);
        g_hits.push_back({static_cast<LPCSTR>(d->pattern), static_cast<LPCSTR>(d->source),
                          static_cast<LPCSTR>(d->port), static_cast<LPCSTR>(d->message)});
        return 0;
    }
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->cbData == sizeof(HMCopyDataRecord)) {
            const HMCopyDataRecord* r = static_cast<const HMCopyDataRecord*>(data->lpData);
            g_notices.push_back({r->code, std::string(r->text1, strnlen(r->text1, 256)),
                                 std::string(r->text2, strnlen(r->text2, 256))});
        }
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class StandIn {
public:
    explicit StandIn(const char* title)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = RecorderProc;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "HxSyslogStandIn";
            RegisterClassA(&wc);
            registered = true;
        }
        m_hwnd = CreateWindowA("HxSyslogStandIn", title, WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
    }
    ~StandIn() { DestroyWindow(m_hwnd); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

SyslogSettings Settings(const std::string& root, std::vector<const char*> patterns, DWORD period = 30)
{
    SyslogSettings settings;
    settings.path = root.c_str();
    for (const char* p : patterns)
        settings.patterns.Add(p);
    settings.period = period;
    return settings;
}

std::string DayName(const CTime& t)
{
    char name[32];
    wsprintfA(name, "LOG_SYS_%04d%02d%02d.log", t.GetYear(), t.GetMonth(), t.GetDay());
    return name;
}

int CountFilesBelow(const std::string& folder)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountFilesBelow(folder + name + "\\");
        else
            ++count;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return count;
}

TEST(SyslogAnalysis, RecordsAreFiledPerDeviceAndPortAndMatched)
{
    g_hits.clear();
    StandIn view("view");
    // The root does not exist yet, two levels deep: a fresh installation.
    std::string root = hxtest::MakeTempFolder("analysis") + "log\\syslog";
    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(root, {"down", "link"}), view.Get(), NULL);
    CTime t(2006, 3, 9, 10, 0, 5);

    analysis.HandleRecord(t, "<13>(dev1): 3[link down^M]");
    analysis.HandleRecord(t, "(dev1): boot done^M");
    analysis.HandleRecord(CTime(2006, 3, 9, 23, 59, 59), "(dev1): 3[late]");
    analysis.HandleRecord(CTime(2006, 3, 10, 0, 0, 0), "(dev1): 3[early]");
    analysis.HandleRecord(t, "(장비): 포트[링크 다운]");

    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\3\\LOG_SYS_20060309.log"),
              "[10:00:05]: link down\r\n[23:59:59]: late\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\3\\LOG_SYS_20060310.log"), "[00:00:00]: early\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\LOG_SYS_20060309.log"), "[10:00:05]: boot done^M\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\장비\\포트\\LOG_SYS_20060309.log"), "[10:00:05]: 링크 다운\r\n");
    EXPECT_EQ(g_hits, (std::vector<Hit>{{"down", "dev1", "3", "link down"}, {"link", "dev1", "3", "link down"}}));
}

TEST(SyslogAnalysis, RejectedTextsAndUnsafeNamesWriteNothing)
{
    g_hits.clear();
    StandIn view("view");
    std::string base = hxtest::MakeTempFolder("unsafe");
    std::string root = base + "log";
    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(root, {"x"}), view.Get(), NULL);
    CTime t(2006, 3, 9, 10, 0, 5);
    const char* texts[] = {
        "dev1: x", "(dev1) no colon", "", "   ", "(dev1): 3[abc x",
        "(..): 1[x]", "(.): 1[x]", "(dev1): ..[x]", "(..\\..): [x]", "(a/b): 1[x]", "(dev1): a:b[x]",
        "(C:): 1[x]", "(dev*): 1[x]", "(dev1): p|q[x]", "(CON): 1[x]", "(dev1): NUL[x]",
        "(dev\x01): 1[x]",
    };
    for (const char* text : texts)
        analysis.HandleRecord(t, text);
    EXPECT_EQ(CountFilesBelow(base), 0);
    EXPECT_TRUE(g_hits.empty());

    // A folder that would not fit the path buffer is dropped too, and nothing is cut.
    std::string longName(300, 'n');
    analysis.HandleRecord(t, ("(" + longName + "): 1[x]").c_str());
    analysis.HandleRecord(t, ("(dev1): " + longName + "[x]").c_str());
    EXPECT_EQ(CountFilesBelow(base), 0);
    EXPECT_TRUE(g_hits.empty());
}

class Purge : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_notices.clear();
        m_root = hxtest::MakeTempFolder("purge") + "log";
        m_now = CTime::GetCurrentTime();
    }

    std::string Dated(int daysAgo) const { return DayName(m_now - CTimeSpan(daysAgo, 0, 0, 0)); }
    std::string Make(const std::string& relative)
    {
        std::string path = m_root + "\\" + relative;
        std::string folder = path.substr(0, path.rfind('\\'));
        EXPECT_TRUE(CreateFolderTree(CString(folder.c_str())));
        EXPECT_TRUE(hxtest::WriteFileBytes(path, "x\r\n"));
        return path;
    }

    std::string m_root;
    CTime m_now;
};

TEST_F(Purge, DeletesExpiredDailyFilesAndReportsEachRealDeletion)
{
    StandIn manager(HS_MANAGER_TITLE);
    std::string expired = Make("dev1\\3\\" + Dated(31));
    std::string old = Make("dev2\\" + Dated(400));
    std::string cutoff = Make("dev1\\3\\" + Dated(30));
    std::string today = Make("dev1\\" + Dated(0));
    std::string lower = Make("dev1\\log_sys_20000101.log");
    std::string text = Make("dev1\\LOG_SYS_20000101.txt");
    std::string invalid = Make("dev1\\LOG_SYS_20001301.log");
    std::string longer = Make("dev1\\LOG_SYS_20000101_keep.log");
    std::string locked = Make("dev3\\LOG_SYS_20000101.log");
    HANDLE lock = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(m_root, {}), NULL, NULL);
    analysis.PurgeOldLogs();

    EXPECT_FALSE(hxtest::FileExists(expired));
    EXPECT_FALSE(hxtest::FileExists(old));
    for (const std::string& kept : {cutoff, today, lower, text, invalid, longer, locked})
        EXPECT_TRUE(hxtest::FileExists(kept)) << kept;
    ASSERT_EQ(g_notices.size(), 2u);
    std::vector<std::string> reported = {g_notices[0].first, g_notices[1].first};
    std::sort(reported.begin(), reported.end());
    std::vector<std::string> deleted = {expired, old};
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(reported, deleted);
    for (const Notice& n : g_notices) {
        EXPECT_EQ(n.code, HMCD_LOG_DELETED);
        EXPECT_EQ(n.second, "");
    }

    // The file that stayed is not reported again, until it really goes.
    g_notices.clear();
    analysis.PurgeOldLogs();
    EXPECT_TRUE(g_notices.empty());
    CloseHandle(lock);
    analysis.PurgeOldLogs();
    EXPECT_FALSE(hxtest::FileExists(locked));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].first, locked);
}

TEST_F(Purge, AHugePeriodNeverExpiresAndNoManagerMeansNoNotice)
{
    std::string yesterday = Make("dev1\\" + Dated(1));
    std::string ancient = Make("dev1\\LOG_SYS_19000101.log");
    for (DWORD period : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        CHSLogAnalysisThread analysis;
        analysis.Configure(Settings(m_root, {}, period), NULL, NULL);
        analysis.PurgeOldLogs();
        EXPECT_TRUE(hxtest::FileExists(yesterday)) << period;
        EXPECT_TRUE(hxtest::FileExists(ancient)) << period;
    }
    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(m_root, {}, 0), NULL, NULL);
    analysis.PurgeOldLogs();
    EXPECT_FALSE(hxtest::FileExists(yesterday));
    EXPECT_FALSE(hxtest::FileExists(ancient));
    EXPECT_TRUE(g_notices.empty());
}

// The running thread: it purges at its start without waiting for a quiet spell, files a record as
// soon as it is queued, and ends at once when asked while it waits for records.
TEST_F(Purge, RunningThreadPurgesAtStartFilesOnArrivalAndStopsWhenAsked)
{
    std::string expired = Make("dev1\\" + Dated(31));
    CHSLogAnalysisThread* thread = static_cast<CHSLogAnalysisThread*>(
        AfxBeginThread(RUNTIME_CLASS(CHSLogAnalysisThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    thread->Configure(Settings(m_root, {}), NULL, NULL);
    thread->ResumeThread();
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !hxtest::FileExists(expired); }, 20000));

    SyslogRecord* record = new SyslogRecord;
    record->received = CTime::GetCurrentTime();
    record->text = "(dev7): 2[link down]";
    ASSERT_TRUE(SyslogRecordQueue::GetInstance()->Push(record));
    std::string filed = m_root + "\\dev7\\2\\" + DayName(CTime::GetCurrentTime());
    EXPECT_TRUE(hxtest::WaitUntil([&] { return hxtest::FileExists(filed); }, 20000)) << filed;

    thread->RequestStop();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20000), WAIT_OBJECT_0);
    delete thread;
}

} // namespace
