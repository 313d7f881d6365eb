// The record queue across two threads, the daily-file holder and the recursive listing, on real
// files in the fresh program folder.
#include <gtest/gtest.h>

#include "syslog/DailyFileCache.h"
#include "syslog/DailyLogTail.h"
#include "syslog/HSFile.h"
#include "syslog/ListFilesRecursive.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogRecordQueue.h"
#include "tests/harness/HxTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Exercises the syslog building blocks on real files: the one shared SyslogRecordQueue, handed
// records by a second thread and held to a byte bound, the HSFile append and create wrapper with
// its path limit, DailyFileCache holding open handles under kMaxOpen, ReadDailyLogTail, and
// ListFilesRecursive with CreateFolderTree. The queue tests share the queue's single instance and
// reset it through DeleteInstance. The other tests work in folders from MakeTempFolder and append
// names to them directly, so those paths end in a separator.
const int kRecords = 20000;

DWORD WINAPI ProduceRecords(void*)
{
    SyslogRecordQueue* queue = SyslogRecordQueue::GetInstance();
    for (int i = 0; i < kRecords; ++i) {
        SyslogRecord* record = new SyslogRecord;
        record->text.Format("%d", i);
        queue->Push(record);
    }
    return 0;
}

TEST(SyslogFiles, QueueHandsRecordsOverInArrivalOrderAcrossThreads)
{
    SyslogRecordQueue* queue = SyslogRecordQueue::GetInstance();
    EXPECT_EQ(queue->Pop(), nullptr);
    HANDLE producer = CreateThread(NULL, 0, ProduceRecords, NULL, 0, NULL);
    ASSERT_NE(producer, nullptr);
    int expected = 0;
    bool inOrder = true;
    DWORD start = GetTickCount();
    // Pop returns NULL when the producer has not caught up, so this polls, with a 60 s cap so a
    // stalled producer fails the count rather than hanging the run.
    while (expected < kRecords && GetTickCount() - start < 60000) {
        SyslogRecord* record = queue->Pop();
        if (record == NULL)
            continue;
        // The producer numbers its records 0 to kRecords-1, so any record out of place turns
        // inOrder false for good.
        inOrder = inOrder && atoi(record->text) == expected;
        ++expected;
        delete record;
    }
    // The producer is waited for before its handle is closed; after a full drain it has already
    // pushed its last record.
    WaitForSingleObject(producer, 10000);
    CloseHandle(producer);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, kRecords);
    EXPECT_EQ(queue->Pop(), nullptr);

    // Records still queued at exit go with the queue.
    queue->Push(new SyslogRecord);
    // The record pushed just above is freed with the queue, and the next GetInstance makes a
    // fresh, empty one.
    SyslogRecordQueue::DeleteInstance();
    EXPECT_EQ(SyslogRecordQueue::GetInstance()->GetCount(), 0);
}

// A flood that outruns the disk: the queue holds at most its bound, counts what it drops, and
// takes records again once the analysis thread has made room.
TEST(SyslogFiles, QueueDropsBeyondItsBoundAndCountsTheDrops)
{
    // Starts from a fresh queue whatever earlier tests left in it.
    SyslogRecordQueue::DeleteInstance();
    SyslogRecordQueue* queue = SyslogRecordQueue::GetInstance();
    const CString text('x', 512);
    SyslogRecord probe;
    probe.text = text;
    const size_t perRecord = SyslogRecordQueue::RecordBytes(&probe);
    // The bound is counted in bytes, so fit is how many whole records of this size it holds: a
    // 1000-byte bound with 300-byte records would give 3.
    const int fit = static_cast<int>(SyslogRecordQueue::kLimitBytes / perRecord);
    int taken = 0;
    for (int i = 0; i < fit + 1000; ++i) {
        SyslogRecord* record = new SyslogRecord;
        record->text = text;
        if (queue->Push(record))
            ++taken;
    }
    // Every push past fit is refused and counted: 1000 drops for the 1000 extra records.
    EXPECT_EQ(taken, fit);
    EXPECT_EQ(queue->GetDroppedCount(), 1000);
    EXPECT_LE(queue->GetBytes(), SyslogRecordQueue::kLimitBytes);
    EXPECT_GE(SyslogRecordQueue::kLimitBytes, 16u * 1024u * 1024u) << "tens of MiB of records";

    // Popping one record makes room for exactly one more, which is taken without adding a drop, so
    // the count is back at fit.
    delete queue->Pop();
    SyslogRecord* more = new SyslogRecord;
    more->text = text;
    EXPECT_TRUE(queue->Push(more));
    EXPECT_EQ(queue->GetDroppedCount(), 1000);
    EXPECT_EQ(queue->GetCount(), fit);
    SyslogRecordQueue::DeleteInstance();
    EXPECT_EQ(SyslogRecordQueue::GetInstance()->GetBytes(), 0u);
}

TEST(SyslogFiles, AppendWritesExactBytes)
{
    std::string folder = hxtest::MakeTempFolder("hsfile");
    HSFile file;
    EXPECT_FALSE(file.Exists("a.log", folder.c_str()));
    ASSERT_EQ(file.OpenAppend("a.log", folder.c_str()), HSFile::kOk);
    ASSERT_TRUE(file.SeekEnd());
    ASSERT_TRUE(file.Write("x\r\ny\n", 5));
    file.Close();
    // No SeekEnd this time, yet "z" still lands after the first five bytes: OpenAppend itself
    // writes at the end.
    ASSERT_EQ(file.OpenAppend("a.log", folder.c_str()), HSFile::kOk);
    ASSERT_TRUE(file.Write("z", 1));
    file.Close();
    EXPECT_TRUE(file.Exists("a.log", folder.c_str()));
    EXPECT_EQ(hxtest::ReadFileBytes(folder + "a.log"), std::string("x\r\ny\nz"));
    // Create empties a file that already exists.
    ASSERT_EQ(file.Create("a.log", folder.c_str()), HSFile::kOk);
    file.Close();
    EXPECT_EQ(hxtest::ReadFileBytes(folder + "a.log"), std::string());
}

TEST(SyslogFiles, PathsBeyondTheBufferAreRefused)
{
    std::string folder = hxtest::MakeTempFolder("hslong");
    // A name one byte shorter gives a full path of 259 characters, checked below.
    std::string name(260 - folder.size(), 'n');   // folder + name + zero is one byte too many
    HSFile file;
    EXPECT_EQ(file.OpenAppend(name.c_str(), folder.c_str()), HSFile::kOpenFailed);
    EXPECT_EQ(file.Create(name.c_str(), folder.c_str()), HSFile::kOpenFailed);
    name.pop_back();
    EXPECT_EQ(file.OpenAppend(name.c_str(), folder.c_str()), HSFile::kOk);
    EXPECT_EQ(std::string(file.GetPath()).size(), 259u);
}

TEST(SyslogFiles, NullFolderIsTheProgramFolder)
{
    HSFile file;
    ASSERT_EQ(file.Create("hsfile-test.txt", NULL), HSFile::kOk);
    file.Close();
    EXPECT_TRUE(hxtest::FileExists(hxtest::ProgramFolder() + "hsfile-test.txt"));
}

TEST(SyslogFiles, OpenDailyFilesStayBoundedAndEveryLineLands)
{
    std::string folder = hxtest::MakeTempFolder("cache");
    CString where(folder.c_str());
    // More files than the cache may keep open, so it has to close some each round and reopen them
    // later.
    const int files = DailyFileCache::kMaxOpen + 8;
    {
        DailyFileCache cache;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < files; ++i) {
                CString name;
                name.Format("f%02d.log", i);
                CString line;
                line.Format("%d\r\n", round);
                ASSERT_TRUE(cache.Append(where, name, line));
                // Written through at once, for readers beside us.
                EXPECT_EQ(hxtest::ReadFileBytes(folder + static_cast<LPCSTR>(name)).size(), 3u * (round + 1));
            }
            EXPECT_LE(cache.GetOpenCount(), static_cast<int>(DailyFileCache::kMaxOpen));
        }
        // Append does not make a missing folder; it only reports failure.
        EXPECT_FALSE(cache.Append(where + "\\missing", CString("x.log"), CString("x")));
        cache.CloseAll();
        EXPECT_EQ(cache.GetOpenCount(), 0);
        // Closed files can be removed, as the purge does.
        EXPECT_TRUE(DeleteFileA((folder + "f00.log").c_str()));
    }
    // A file closed and reopened between rounds still holds its three lines in round order.
    EXPECT_EQ(hxtest::ReadFileBytes(folder + "f39.log"), "0\r\n1\r\n2\r\n");
}

// The end of a day's file for a detection: the last lines up to where the detected one ended.
TEST(SyslogFiles, TailHoldsTheLastLinesUpToTheDetectedOne)
{
    std::string folder = hxtest::MakeTempFolder("tail");
    std::string lines;
    // The byte offset just past "L120\r\n", used as the end a detection gives.
    size_t afterLine120 = 0;
    for (int i = 0; i < 250; ++i) {
        lines += "L" + std::to_string(i) + "\r\n";
        if (i == 120)
            afterLine120 = lines.size();
    }
    auto range = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += "L" + std::to_string(i) + "\r\n";
        return text;
    };
    const std::string longLine(HS_TAIL_MAX_BYTES + 10, 'x');
    const struct {
        const char* name;
        std::string content;
        int lines;
        // -1 means the end of the file; an end beyond the file reads as the file's end.
        LONGLONG end;
        std::string tail;
    } cases[] = {
        {"250 lines", lines, 100, -1, range(150, 249)},
        {"up to the detected line", lines, 100, static_cast<LONGLONG>(afterLine120), range(21, 120)},
        {"an end beyond the file", lines, 100, 1 << 20, range(150, 249)},
        {"fewer lines than asked", range(0, 4), 100, -1, range(0, 4)},
        {"exactly as many", range(0, 99), 100, -1, range(0, 99)},
        {"empty", "", 100, -1, ""},
        {"no final break", "a\r\nb", 1, -1, "b"},
        {"a line beyond the bound", "first\r\n" + longLine + "\r\nlast\r\n", 100, -1, "last\r\n"},
    };
    for (const auto& c : cases) {
        std::string path = folder + "day.log";
        ASSERT_TRUE(hxtest::WriteFileBytes(path, c.content));
        CString tail;
        EXPECT_TRUE(ReadDailyLogTail(CString(path.c_str()), c.lines, c.end, tail)) << c.name;
        // The string is built from the length so any byte of the tail is compared, not just those
        // up to a zero.
        EXPECT_EQ(std::string(tail, tail.GetLength()), c.tail) << c.name;
    }
    CString tail;
    // A missing file returns false rather than an empty tail.
    EXPECT_FALSE(ReadDailyLogTail(CString((folder + "missing.log").c_str()), 100, -1, tail));
}

TEST(SyslogFiles, RecursiveListingAndFolderTree)
{
    std::string root = hxtest::MakeTempFolder("tree");
    ASSERT_TRUE(CreateFolderTree(CString((root + "a\\b\\c").c_str())));
    // Repeating an existing tree, even with a trailing separator, still succeeds.
    ASSERT_TRUE(CreateFolderTree(CString((root + "a\\b\\c\\").c_str())));
    ASSERT_TRUE(hxtest::WriteFileBytes(root + "top.log", "1"));
    ASSERT_TRUE(hxtest::WriteFileBytes(root + "a\\b\\c\\deep.log", "2"));
    ASSERT_TRUE(hxtest::WriteFileBytes(root + "a\\mid.txt", "3"));

    CStringArray paths;
    // With recursion on, full paths of files come back from every level, but the folders a, b and
    // c themselves are not listed.
    ListFilesRecursive(CString(root.c_str()), CString("*.*"), paths, TRUE);
    std::vector<std::string> found;
    for (int i = 0; i < paths.GetSize(); ++i)
        found.push_back(static_cast<LPCSTR>(paths[i]));
    // Sorted first, since the test sets no order for the listing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{root + "a\\b\\c\\deep.log", root + "a\\mid.txt", root + "top.log"}));

    CStringArray flat;
    // Without recursion only the root's own files are listed, and the folder a is not one of them.
    ListFilesRecursive(CString(root.c_str()), CString("*.*"), flat, FALSE);
    ASSERT_EQ(flat.GetSize(), 1);
    EXPECT_STREQ(flat[0], (root + "top.log").c_str());
}

} // namespace
