// The analysis thread's work on real files, with stand-in windows of our own for the view (pattern
// hits) and for HollixManager (deletion notices), and injected reception times.
#include <gtest/gtest.h>

#include "manager/datastore/HMRecords.h"
#include "syslog/DetectionHandOff.h"
#include "syslog/HSLogAnalysisThread.h"
#include "syslog/HSMessages.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogLine.h"
#include "syslog/SyslogRecordQueue.h"
#include "tests/harness/HxTest.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// One pattern hit as the recorder window saw it. Equality compares all four fields, so a whole
// vector of hits, order included, can be checked with one EXPECT_EQ.
struct Hit {
    std::string pattern, source, port, message;
    bool operator==(const Hit& o) const
    {
        return pattern == o.pattern && source == o.source && port == o.port && message == o.message;
    }
};

// One WM_COPYDATA record: its code and its two texts.
struct Notice {
    int code;
    std::string first, second;
};

// Filled by RecorderProc on whichever thread pumps the receiving window. Each test that reads one
// of these clears it first.
std::vector<Hit> g_hits;
std::vector<Notice> g_notices;

// Shared by every StandIn window. It records hit messages into g_hits and copy-data records into
// g_notices, and passes everything else to DefWindowProcA.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HS_PATTERN_DETECTED) {
        // The detection posted under this wParam is taken into a unique_ptr, so it is freed once
        // its fields are copied.
        std::unique_ptr<SyslogDetection> d = TakePostedDetection(wParam);
        g_hits.push_back({static_cast<LPCSTR>(d->pattern), static_cast<LPCSTR>(d->source),
                          static_cast<LPCSTR>(d->port), static_cast<LPCSTR>(d->message)});
        return 0;
    }
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Only a payload exactly the size of HMCopyDataRecord is read; any other size is ignored
        // but still answered TRUE.
        if (data->cbData == sizeof(HMCopyDataRecord)) {
            const HMCopyDataRecord* r = static_cast<const HMCopyDataRecord*>(data->lpData);
            // At most 256 bytes of each text are read, stopping at the first zero byte.
            g_notices.push_back({r->code, std::string(r->text1, strnlen(r->text1, 256)),
                                 std::string(r->text2, strnlen(r->text2, 256))});
        }
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Owns one small, never-shown window of the recorder class under a given title. The Purge tests
// pass no window to Configure yet expect notices at the one titled HS_MANAGER_TITLE, so the title
// matters. Copying is deleted so each window is destroyed by exactly one object.
class StandIn {
public:
    explicit StandIn(const char* title)
    {
        // The class is registered on first use only, and later StandIns reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = RecorderProc;
            wc.hInstance = GetModuleHandleA(NULL);
            wc.lpszClassName = "HxSyslogStandIn";
            RegisterClassA(&wc);
            registered = true;
        }
        // The window belongs to the constructing thread, so its hits are handled only while that
        // thread pumps messages.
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

// Period defaults to 30. The purge tests treat it as the number of days a daily file is kept:
// Dated(31) goes and Dated(30) stays.
SyslogSettings Settings(const std::string& root, std::vector<const char*> patterns, DWORD period = 30)
{
    SyslogSettings settings;
    settings.path = root.c_str();
    for (const char* p : patterns)
        settings.patterns.Add(p);
    settings.period = period;
    return settings;
}

// For 9 March 2006 this gives LOG_SYS_20060309.log, the daily name the tests expect the analysis
// code to write.
std::string DayName(const CTime& t)
{
    char name[32];
    wsprintfA(name, "LOG_SYS_%04d%02d%02d.log", t.GetYear(), t.GetMonth(), t.GetDay());
    return name;
}

// Files and folders below the folder, as paths relative to it.
std::vector<std::string> EntriesBelow(const std::string& folder, const std::string& prefix = "")
{
    std::vector<std::string> entries;
    WIN32_FIND_DATAA found;
    // The folder must end with a separator, as MakeTempFolder's results do here.
    HANDLE find = FindFirstFileA((folder + prefix + "*").c_str(), &found);
    // A missing folder yields an empty list. The unsafe-name test relies on this to show that not
    // even the root was made.
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        entries.push_back(prefix + name);
        // Directories are walked with the prefix extended, so deeper entries read as
        // dev1\1\LOG_SYS_... relative to the top folder.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::vector<std::string> below = EntriesBelow(folder, prefix + name + "\\");
            entries.insert(entries.end(), below.begin(), below.end());
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // Sorting makes the list independent of the order FindNextFileA returns.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Hits are posted to the stand-in view: they arrive once its messages are handled.
void TakeHits()
{
    hxtest::PumpMessages(0);
}

TEST(SyslogAnalysis, RecordsAreFiledPerDeviceAndPortAndMatched)
{
    g_hits.clear();
    StandIn view("view");
    // The root does not exist yet, two levels deep: a fresh installation.
    std::string root = hxtest::MakeTempFolder("analysis") + "log\\syslog";
    CHSLogAnalysisThread analysis;
    // Both patterns match the first record, and hits are expected in pattern order.
    analysis.Configure(Settings(root, {"down", "link"}), view.Get(), NULL);
    CTime t(2006, 3, 9, 10, 0, 5);

    // The leading <13> and the ^M before the closing bracket are absent from the filed line. The
    // next record has no bracketed port, so it keeps its ^M and is filed in the device's own
    // folder.
    analysis.HandleRecord(t, "<13>(dev1): 3[link down^M]");
    analysis.HandleRecord(t, "(dev1): boot done^M");
    // These two records fall on either side of midnight and land in two daily files, chosen by
    // reception time.
    analysis.HandleRecord(CTime(2006, 3, 9, 23, 59, 59), "(dev1): 3[late]");
    analysis.HandleRecord(CTime(2006, 3, 10, 0, 0, 0), "(dev1): 3[early]");
    // Multibyte device and port names become folder names unchanged.
    analysis.HandleRecord(t, "(장비): 포트[링크 다운]");

    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\3\\LOG_SYS_20060309.log"),
              "[10:00:05]: link down\r\n[23:59:59]: late\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\3\\LOG_SYS_20060310.log"), "[00:00:00]: early\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev1\\LOG_SYS_20060309.log"), "[10:00:05]: boot done^M\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\장비\\포트\\LOG_SYS_20060309.log"), "[10:00:05]: 링크 다운\r\n");
    TakeHits();
    // Only the first record matches, and it yields one hit per matching pattern.
    EXPECT_EQ(g_hits, (std::vector<Hit>{{"down", "dev1", "3", "link down"}, {"link", "dev1", "3", "link down"}}));
}

// A line whose device or port name cannot be a folder of its own is lost before anything is made
// on disk, and every line not filed is counted by why.
TEST(SyslogAnalysis, LinesThatCannotBeFiledMakeNothingAndAreCounted)
{
    g_hits.clear();
    StandIn view("view");
    std::string base = hxtest::MakeTempFolder("unsafe");
    std::string root = base + "log";
    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(root, {"x"}), view.Get(), NULL);
    CTime t(2006, 3, 9, 10, 0, 5);
    // The reason for each loss decides which of the two counters it should raise.
    enum Why { kNotSyslog, kUnsafeName };
    // This name is too long to be a single folder name.
    const std::string longName(300, 'n');
    // kNotSyslog lines lack the (device): shape or leave the port bracket open. kUnsafeName lines
    // parse, but name a folder that is reserved (CON), climbs (..), holds a separator or colon,
    // ends in a dot or space, is empty, or holds a control or certain non-ASCII bytes. One more
    // case is simply too long.
    const struct {
        std::string text;
        Why why;
    } lost[] = {
        {"dev1: x", kNotSyslog}, {"(dev1) no colon", kNotSyslog}, {"", kNotSyslog}, {"   ", kNotSyslog},
        {"(dev1): 3[abc x", kNotSyslog},
        {"(..): 1[x]", kUnsafeName}, {"(dev1): ..[x]", kUnsafeName}, {"(..\\..): [x]", kUnsafeName},
        {"(a/b): 1[x]", kUnsafeName}, {"(dev1): a:b[x]", kUnsafeName}, {"(CON): 1[x]", kUnsafeName},
        {"(dev\x01): 1[x]", kUnsafeName},
        {"(dev.): 1[x]", kUnsafeName}, {"(dev ): 1[x]", kUnsafeName}, {"(dev1): 1.[x]", kUnsafeName},
        {")x(: y", kUnsafeName}, {"(): 1[x]", kUnsafeName},
        {"(dev1): p\xB0 [x]", kUnsafeName}, {"(dev1): \xFF[x]", kUnsafeName}, {"(p\xB0 ): 1[x]", kUnsafeName},
        {"(" + longName + "): 1[x]", kUnsafeName}, {"(dev1): " + longName + "[x]", kUnsafeName},
    };
    // Running expected counts, checked after every line so that a miscount points to the text that
    // caused it.
    LONGLONG unparsed = 0, unsafeName = 0;
    for (const auto& c : lost) {
        analysis.HandleRecord(t, c.text.c_str());
        (c.why == kNotSyslog ? unparsed : unsafeName) += 1;
        EXPECT_EQ(analysis.GetLosses().unparsed, unparsed) << c.text;
        EXPECT_EQ(analysis.GetLosses().unsafeName, unsafeName) << c.text;
        // After any lost line, nothing at all may exist under base, the root folder included.
        EXPECT_EQ(EntriesBelow(base), std::vector<std::string>()) << c.text;
    }
    // None of these lines reaches the write stage, so the write-failure counter stays at zero.
    EXPECT_EQ(analysis.GetLosses().unwritten, 0);
    TakeHits();
    // Most lost lines contain the pattern x, so no hits shows that matching happens only for filed
    // lines.
    EXPECT_TRUE(g_hits.empty());

    // Names that stay as they are, code page 949 ones included, are filed where they say.
    const struct {
        // A port of two spaces files at device level, and dots inside a name are kept.
        const char* text;
        const char* folder;
    } filed[] = {
        {"(dev1): 1[x]", "dev1\\1"},
        {"(dev1):  [x]", "dev1"},
        {"(dev.1): v.2[x]", "dev.1\\v.2"},
        {"(장비): 포트[x]", "장비\\포트"},
    };
    for (const auto& c : filed) {
        analysis.HandleRecord(t, c.text);
        EXPECT_EQ(hxtest::ReadFileBytes(root + "\\" + c.folder + "\\LOG_SYS_20060309.log"), "[10:00:05]: x\r\n")
            << c.text;
    }
    // Filed lines add no losses, so the total equals the 22 lost cases.
    EXPECT_EQ(analysis.GetLosses().Total(), static_cast<LONGLONG>(std::size(lost)));
    TakeHits();
    // Every filed line contains x, which gives one hit each, four in all.
    EXPECT_EQ(g_hits.size(), std::size(filed));
}

// No sender can add a line of its own, with its own stamp, nor leave escape sequences to be run
// by a later look at the file: a datagram is one line, its control bytes but TAB stood in for.
TEST(SyslogAnalysis, EachDatagramIsExactlyOneLine)
{
    std::string root = hxtest::MakeTempFolder("oneline") + "log";
    CHSLogAnalysisThread analysis;
    // With no patterns and no view, only the filing is exercised.
    analysis.Configure(Settings(root, {}), NULL, NULL);
    CTime t(2006, 3, 9, 10, 0, 5);
    // CR, LF, ESC, BEL and DEL each become ?, while TAB is kept. A CRLF therefore gives two ?s,
    // and a forged stamp after it stays inside the same line.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"(crlf): 1[line1\r\nline2\rline3\n]", "line1??line2?line3?"},
        {"(crlf): 1[ok\r\n[10:00:06]: forged]", "ok??[10:00:06]: forged"},
        {"(crlf): 1[\x1b[31mred\x07\tbell\x7f]", "?[31mred?\tbell?"},
        {"(crlf): 1[done^M\r]", "done?"},
        {"(crlf): 1[링크\n다운]", "링크?다운"},
    };
    std::string expected;
    for (const auto& c : cases) {
        analysis.HandleRecord(t, c.text);
        // The expected text gains one stamped, CRLF-ended line per case, in the order the cases
        // are handled.
        expected += std::string("[10:00:05]: ") + c.line + "\r\n";
    }
    // A record without a bracketed port goes to the device folder, and its CRLF is replaced the
    // same way.
    analysis.HandleRecord(t, "(crlf): no port\r\nforged");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\crlf\\1\\LOG_SYS_20060309.log"), expected);
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\crlf\\LOG_SYS_20060309.log"), "[10:00:05]: no port??forged\r\n");
}

// Shared with HungViewThread. The thread sets view and signals ready once its window exists, then
// blocks until release is set. Both events are manual-reset and start unsignalled.
struct HungView {
    HWND view = NULL;
    HANDLE ready = CreateEventA(NULL, TRUE, FALSE, NULL);
    HANDLE release = CreateEventA(NULL, TRUE, FALSE, NULL);
};

DWORD WINAPI HungViewThread(void* param)
{
    HungView* hung = static_cast<HungView*>(param);
    // The window is made on this thread, so nothing posted to it is handled while the thread
    // waits.
    StandIn view("hung view");
    hung->view = view.Get();
    SetEvent(hung->ready);
    // Serves no message until released, as a user-interface thread that hangs.
    WaitForSingleObject(hung->release, INFINITE);
    // Delivers the hits queued during the hang; the StandIn then destroys the window as the thread
    // returns.
    hxtest::PumpMessages(0);
    return 0;
}

// The hand-off of a hit never waits for the view: a view that never answers holds up neither the
// filing nor the stop, and gets every hit once it answers again.
TEST(SyslogAnalysis, AViewThatNeverAnswersDoesNotHoldUpFiling)
{
    g_hits.clear();
    HungView hung;
    HANDLE thread = CreateThread(NULL, 0, HungViewThread, &hung, 0, NULL);
    ASSERT_EQ(WaitForSingleObject(hung.ready, 20000), WAIT_OBJECT_0);

    std::string root = hxtest::MakeTempFolder("hung") + "log";
    // Created suspended so that Configure runs before the thread's work begins.
    CHSLogAnalysisThread* analysis = static_cast<CHSLogAnalysisThread*>(
        AfxBeginThread(RUNTIME_CLASS(CHSLogAnalysisThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(analysis, nullptr);
    analysis->Configure(Settings(root, {"down"}), hung.view, NULL);
    analysis->ResumeThread();
    const int kLines = 30;
    for (int i = 0; i < kLines; ++i) {
        // Each record goes onto the shared queue, which the running analysis thread drains.
        SyslogRecord* record = new SyslogRecord;
        record->received = CTime::GetCurrentTime();
        record->text.Format("(dev8): 1[link down %d]", i);
        SyslogRecordQueue::GetInstance()->Push(record);
    }
    std::string file = root + "\\dev8\\1\\" + DayName(CTime::GetCurrentTime());
    auto lines = [&] {
        std::string bytes = hxtest::ReadFileBytes(file);
        // Filed lines are counted by their LF.
        return std::count(bytes.begin(), bytes.end(), '\n');
    };
    EXPECT_TRUE(hxtest::WaitUntil([&] { return lines() == kLines; }, 20000))
        << "filing stopped behind a view that does not answer: " << lines() << " of " << kLines << " lines filed";
    // The thread must end within 20 seconds even though the view has handled none of the posted
    // hits.
    analysis->RequestStop();
    EXPECT_EQ(WaitForSingleObject(analysis->m_hThread, 20000), WAIT_OBJECT_0) << "the stop waited for the view";

    // The hung thread pumps only after release, so g_hits is checked after joining it.
    SetEvent(hung.release);
    EXPECT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(hung.ready);
    CloseHandle(hung.release);
    delete analysis;
    EXPECT_EQ(g_hits.size(), static_cast<size_t>(kLines));
    // Once the view has taken every hit, no detection may still be waiting for a taker.
    EXPECT_EQ(GetPendingDetections(), 0);
}

// Each test gets a fresh root below a new temp folder, with the root itself not yet created. It
// also gets one reading of the clock that every Dated name is computed from.
class Purge : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_notices.clear();
        m_root = hxtest::MakeTempFolder("purge") + "log";
        m_now = CTime::GetCurrentTime();
    }

    // Gives the daily name for daysAgo days before m_now; Dated(0) is today's file.
    std::string Dated(int daysAgo) const { return DayName(m_now - CTimeSpan(daysAgo, 0, 0, 0)); }
    std::string Make(const std::string& relative)
    {
        std::string path = m_root + "\\" + relative;
        // The parent folders are made first, then a one-line file is written, and its path is
        // returned for later checks.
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
    // This window receives the deletion notices, although Configure below is given no window.
    StandIn manager(HS_MANAGER_TITLE);
    std::string expired = Make("dev1\\3\\" + Dated(31));
    std::string old = Make("dev2\\" + Dated(400));
    std::string cutoff = Make("dev1\\3\\" + Dated(30));
    std::string today = Make("dev1\\" + Dated(0));
    // Names that differ from the exact LOG_SYS_yyyymmdd.log form (lower case, another extension,
    // month 13, extra text) are expected to stay however old they are.
    std::string lower = Make("dev1\\log_sys_20000101.log");
    std::string text = Make("dev1\\LOG_SYS_20000101.txt");
    std::string invalid = Make("dev1\\LOG_SYS_20001301.log");
    std::string longer = Make("dev1\\LOG_SYS_20000101_keep.log");
    std::string locked = Make("dev3\\LOG_SYS_20000101.log");
    // Opened with no sharing, so the purge cannot delete the file while this handle is open.
    HANDLE lock = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    CHSLogAnalysisThread analysis;
    analysis.Configure(Settings(m_root, {}), NULL, NULL);
    analysis.PurgeOldLogs();

    EXPECT_FALSE(hxtest::FileExists(expired));
    EXPECT_FALSE(hxtest::FileExists(old));
    for (const std::string& kept : {cutoff, today, lower, text, invalid, longer, locked})
        EXPECT_TRUE(hxtest::FileExists(kept)) << kept;
    // Only the two files really deleted are reported, not the locked one.
    ASSERT_EQ(g_notices.size(), 2u);
    std::vector<std::string> reported = {g_notices[0].first, g_notices[1].first};
    std::sort(reported.begin(), reported.end());
    std::vector<std::string> deleted = {expired, old};
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(reported, deleted);
    for (const Notice& n : g_notices) {
        EXPECT_EQ(n.code, HMCD_LOG_DELETED);
        // Each notice carries the deleted path in its first text and nothing in its second.
        EXPECT_EQ(n.second, "");
    }

    // The file that stayed is not reported again, until it really goes.
    g_notices.clear();
    analysis.PurgeOldLogs();
    EXPECT_TRUE(g_notices.empty());
    // Once the lock is released, the next purge deletes that file and reports it.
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
    // Periods from 0x7FFFFFFF upward count as never expiring, even for a file dated 1900.
    for (DWORD period : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        CHSLogAnalysisThread analysis;
        analysis.Configure(Settings(m_root, {}, period), NULL, NULL);
        analysis.PurgeOldLogs();
        EXPECT_TRUE(hxtest::FileExists(yesterday)) << period;
        EXPECT_TRUE(hxtest::FileExists(ancient)) << period;
    }
    CHSLogAnalysisThread analysis;
    // A period of zero expires every dated file before today, yesterday included.
    analysis.Configure(Settings(m_root, {}, 0), NULL, NULL);
    analysis.PurgeOldLogs();
    EXPECT_FALSE(hxtest::FileExists(yesterday));
    EXPECT_FALSE(hxtest::FileExists(ancient));
    // No window with the manager title exists in this test, so the deletions go unreported.
    EXPECT_TRUE(g_notices.empty());
}

// The running thread: it purges at its start without waiting for a quiet spell, files a record as
// soon as it is queued, and ends at once when asked while it waits for records.
TEST_F(Purge, RunningThreadPurgesAtStartFilesOnArrivalAndStopsWhenAsked)
{
    std::string expired = Make("dev1\\" + Dated(31));
    // Created suspended so that Configure runs first.
    CHSLogAnalysisThread* thread = static_cast<CHSLogAnalysisThread*>(
        AfxBeginThread(RUNTIME_CLASS(CHSLogAnalysisThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    thread->Configure(Settings(m_root, {}), NULL, NULL);
    thread->ResumeThread();
    // The purge runs at thread start: the expired file disappears without any record queued.
    EXPECT_TRUE(hxtest::WaitUntil([&] { return !hxtest::FileExists(expired); }, 20000));

    SyslogRecord* record = new SyslogRecord;
    record->received = CTime::GetCurrentTime();
    record->text = "(dev7): 2[link down]";
    // Push reports whether the queue took the record.
    ASSERT_TRUE(SyslogRecordQueue::GetInstance()->Push(record));
    std::string filed = m_root + "\\dev7\\2\\" + DayName(CTime::GetCurrentTime());
    EXPECT_TRUE(hxtest::WaitUntil([&] { return hxtest::FileExists(filed); }, 20000)) << filed;

    // The thread is idle, waiting for records, and the stop must still end it within the wait
    // below.
    thread->RequestStop();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20000), WAIT_OBJECT_0);
    delete thread;
}

} // namespace
