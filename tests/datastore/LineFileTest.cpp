// The line file against real files in the program folder.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"

#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

using dstest::FileLines;
using dstest::StoredBytes;

namespace {

// Each test gets its own temp folder. Path builds the CString that CHMFile takes, Write stores
// lines through StoredBytes (enciphered unless told otherwise), and Bytes reads the raw file for
// exact comparison.
class LineFileTest : public testing::Test {
protected:
    void SetUp() override { m_dir = hxtest::MakeTempFolder("linefile"); }

    CString Path(const char* name) const { return (m_dir + name).c_str(); }
    void Write(const char* name, const std::vector<std::string>& lines, bool encipher = true)
    {
        ASSERT_TRUE(hxtest::WriteFileBytes(m_dir + name, StoredBytes(lines, encipher)));
    }
    std::string Bytes(const char* name) const { return hxtest::ReadFileBytes(m_dir + name); }

    std::string m_dir;
    // One CHMFile serves every call in a test, and each call names its file by path.
    CHMFile m_file;
};

} // namespace

TEST_F(LineFileTest, LookupInAMissingFileLeavesAnEmptyFile)
{
    CString value = "preset";
    // The trailing TRUE matches enciphered files; the FALSE calls further down go with the plain
    // s.dat.
    m_file.GetValue(Path("none.dat"), "KEY", &value, TRUE);
    // A lookup in a missing file leaves the caller's value as it was but creates the file empty.
    // CanOpen on another missing name creates nothing.
    EXPECT_STREQ(value, "preset");
    EXPECT_TRUE(hxtest::FileExists(m_dir + "none.dat"));
    EXPECT_EQ(Bytes("none.dat"), "");
    EXPECT_EQ(m_file.CountLines(Path("none.dat")), 0);
    EXPECT_FALSE(m_file.CanOpen(Path("other.dat")));
    EXPECT_FALSE(hxtest::FileExists(m_dir + "other.dat"));
}

TEST_F(LineFileTest, SetValueReplacesEveryMatchOrChangesNothing)
{
    Write("f.dat", {"A=1", "B=2", "A=3"});
    std::string before = Bytes("f.dat");
    // A key that is absent makes SetValue return FALSE and leave the bytes exactly as they were.
    EXPECT_FALSE(m_file.SetValue(Path("f.dat"), "C", "9", TRUE));
    EXPECT_EQ(Bytes("f.dat"), before);
    EXPECT_FALSE(m_file.SetValue(Path("f.dat"), "a", "9", TRUE));  // keys keep their case

    // Every line keyed A is replaced, and the new value may itself contain '='. Lookup splits at
    // the first '=', so it returns "x=y".
    EXPECT_TRUE(m_file.SetValue(Path("f.dat"), "A", "x=y", TRUE));
    EXPECT_EQ(Bytes("f.dat"), StoredBytes({"A=x=y", "B=2", "A=x=y"}));
    CString value;
    m_file.GetValue(Path("f.dat"), "A", &value, TRUE);
    EXPECT_STREQ(value, "x=y");
}

TEST_F(LineFileTest, InsertLineByNumber)
{
    // Line numbers count from 1, and line n inserts before the current nth line. Both 3 (count
    // plus one) and 9 (past the end) append, and -1 appends. 0 and other negatives fail and leave
    // the file unchanged.
    struct Case {
        int line;
        BOOL result;
        std::vector<std::string> after;
    } cases[] = {
        {1, TRUE, {"new", "one", "two"}},
        {2, TRUE, {"one", "new", "two"}},
        {3, TRUE, {"one", "two", "new"}},
        {9, TRUE, {"one", "two", "new"}},
        {-1, TRUE, {"one", "two", "new"}},
        {0, FALSE, {"one", "two"}},
        {-2, FALSE, {"one", "two"}},
    };
    for (const Case& c : cases) {
        // The file is rewritten before every case, so no case depends on an earlier one.
        Write("i.dat", {"one", "two"});
        EXPECT_EQ(m_file.InsertLine(Path("i.dat"), "new", c.line, TRUE), c.result) << c.line;
        EXPECT_EQ(Bytes("i.dat"), StoredBytes(c.after)) << c.line;
    }
}

TEST_F(LineFileTest, InsertKeyValuePastTheEndFails)
{
    Write("k.dat", {"A=1"});
    EXPECT_FALSE(m_file.InsertKeyValue(Path("k.dat"), "B", "2", 3, TRUE));
    EXPECT_EQ(Bytes("k.dat"), StoredBytes({"A=1"}));
    EXPECT_TRUE(m_file.InsertKeyValue(Path("k.dat"), "B", "2", -1, TRUE));
    EXPECT_EQ(Bytes("k.dat"), StoredBytes({"A=1", "B=2"}));
}

TEST_F(LineFileTest, LinesAreSplitAtTheFirstEqualsSign)
{
    // The file is plain here, which is why the calls below pass FALSE.
    Write("s.dat", {"[DIVIDE-DVI]", "K=a=b", "=lead"}, false);
    CString key;
    CString value;
    EXPECT_TRUE(m_file.ReadKeyValue(Path("s.dat"), 2, &key, &value, FALSE));
    EXPECT_STREQ(key, "K");
    EXPECT_STREQ(value, "a=b");
    EXPECT_EQ(m_file.FindLineByKey(Path("s.dat"), "", 1, FALSE), 1);
    EXPECT_EQ(m_file.FindLineByKey(Path("s.dat"), "", 2, FALSE), 3);
    EXPECT_EQ(m_file.FindLineByValue(Path("s.dat"), "a=b", 1, FALSE), 2);
    // A key that is not found gives -1.
    EXPECT_EQ(m_file.FindLineByKey(Path("s.dat"), "Z", 1, FALSE), -1);
}

TEST_F(LineFileTest, ReadLineAndReadLinesBounds)
{
    Write("r.dat", {"one", "two", "three"});
    CString text;
    // Index 0 reads the first line, the same as 1. 3 reads the last line, and 4 fails.
    EXPECT_TRUE(m_file.ReadLine(Path("r.dat"), 0, &text, TRUE));
    EXPECT_STREQ(text, "one");
    EXPECT_TRUE(m_file.ReadLine(Path("r.dat"), 3, &text, TRUE));
    EXPECT_STREQ(text, "three");
    EXPECT_FALSE(m_file.ReadLine(Path("r.dat"), 4, &text, TRUE));

    // ReadLines appends to what the string already holds, ending each line with CRLF. Its
    // arguments are first and last line, with -1 meaning the end. A start or end past the line
    // count fails.
    CString all = "head\r\n";
    EXPECT_TRUE(m_file.ReadLines(Path("r.dat"), &all, 1, -1, TRUE));
    EXPECT_STREQ(all, "head\r\none\r\ntwo\r\nthree\r\n");
    CString some;
    EXPECT_TRUE(m_file.ReadLines(Path("r.dat"), &some, 2, 2, TRUE));
    EXPECT_STREQ(some, "two\r\n");
    EXPECT_FALSE(m_file.ReadLines(Path("r.dat"), &some, 4, -1, TRUE));
    EXPECT_FALSE(m_file.ReadLines(Path("r.dat"), &some, 1, 5, TRUE));

    Write("empty.dat", {});
    EXPECT_TRUE(m_file.ReadLine(Path("empty.dat"), 0, &text, TRUE));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(m_file.ReadLine(Path("empty.dat"), 1, &text, TRUE));
}

TEST_F(LineFileTest, ReplaceAndDeleteOnlyNamedLines)
{
    Write("d.dat", {"A=1", "B=2", "A=3"});
    // Line numbers 0 and 4 are refused by ReplaceLine and DeleteLine, and the file stays
    // byte-for-byte the same.
    EXPECT_FALSE(m_file.ReplaceLine(Path("d.dat"), 4, "x", TRUE));
    EXPECT_FALSE(m_file.ReplaceLine(Path("d.dat"), 0, "x", TRUE));
    EXPECT_FALSE(m_file.DeleteLine(Path("d.dat"), 0));
    EXPECT_EQ(Bytes("d.dat"), StoredBytes({"A=1", "B=2", "A=3"}));
    EXPECT_TRUE(m_file.ReplaceLineKeyValue(Path("d.dat"), 2, "B", "5", TRUE));
    EXPECT_TRUE(m_file.DeleteKey(Path("d.dat"), "A", TRUE));
    EXPECT_EQ(Bytes("d.dat"), StoredBytes({"B=5"}));
    EXPECT_TRUE(m_file.DeleteLine(Path("d.dat"), 1));
    EXPECT_EQ(Bytes("d.dat"), "");
}

TEST_F(LineFileTest, ReadOnlyFileIsRewrittenAndLosesTheAttribute)
{
    Write("ro.dat", {"A=1"});
    // SetValue still succeeds on a read-only file, and the rewritten file no longer has the
    // read-only bit. SetFileAttribute on a missing file fails.
    ASSERT_TRUE(m_file.SetFileAttribute(Path("ro.dat"), FILE_ATTRIBUTE_READONLY, TRUE));
    EXPECT_TRUE(m_file.SetValue(Path("ro.dat"), "A", "2", TRUE));
    EXPECT_EQ(Bytes("ro.dat"), StoredBytes({"A=2"}));
    EXPECT_EQ(GetFileAttributesA(Path("ro.dat")) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(m_file.SetFileAttribute(Path("gone.dat"), FILE_ATTRIBUTE_READONLY, TRUE));
}

TEST_F(LineFileTest, AFailedRewriteKeepsTheOldFile)
{
    Write("keep.dat", {"A=1", "B=2"});
    std::string before = Bytes("keep.dat");
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    ASSERT_TRUE(SetFileAttributesA(Path("keep.dat"), kept));
    // Held open without delete sharing: the new content cannot be moved over it.
    HANDLE holder = CreateFileA(Path("keep.dat"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // While the holder is open the rewrite fails. After it closes, the file still has its old
    // bytes and its read-only and hidden attributes.
    EXPECT_FALSE(m_file.SetValue(Path("keep.dat"), "A", "changed", TRUE));
    CloseHandle(holder);
    EXPECT_EQ(Bytes("keep.dat"), before);
    EXPECT_EQ(GetFileAttributesA(Path("keep.dat")) & kept, kept) << "the old attributes as well as the bytes";

    CStringArray leftovers;
    // ListFiles is expected to find no *.tmp file in the folder, so a failed rewrite leaves
    // nothing behind.
    EXPECT_FALSE(ListFiles(m_dir.c_str(), "*.tmp", leftovers));
}

// A reader that has the log open while letting others write, as another program reading it does,
// must not make a line written meanwhile go missing.
TEST_F(LineFileTest, ALineWrittenWhileAReaderHoldsTheFileIsKept)
{
    Write("held.log", {"first"});
    // This reader shares read and write but not delete.
    HANDLE reader = CreateFileA(Path("held.log"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The append must succeed while the reader is open, and both lines are expected afterwards.
    EXPECT_TRUE(m_file.InsertLine(Path("held.log"), "second", -1, TRUE));
    CloseHandle(reader);
    EXPECT_EQ(FileLines(m_dir + "held.log"), (std::vector<std::string>{"first", "second"}));
    CStringArray leftovers;
    EXPECT_FALSE(ListFiles(m_dir.c_str(), "*.tmp", leftovers));
}

TEST_F(LineFileTest, LongLinesPassWhole)
{
    // The key "DVI_INF_MEMO=" is 13 characters long, so substr(13) is the value: 2000 'w'
    // characters followed by two non-ASCII bytes.
    std::string memo = "DVI_INF_MEMO=" + std::string(2000, 'w') + "\xB5\xB8";
    EXPECT_TRUE(m_file.InsertLine(Path("long.dat"), memo.c_str(), -1, TRUE));
    CString value;
    m_file.GetValue(Path("long.dat"), "DVI_INF_MEMO", &value, TRUE);
    EXPECT_EQ(value.str(), memo.substr(13));
}

TEST_F(LineFileTest, CopyLinesEnciphersAPlainFile)
{
    // The source is plain with LF endings and a tab in its second line. Read back, the copy has
    // the tab as '~'.
    ASSERT_TRUE(hxtest::WriteFileBytes(m_dir + "plain.cnf", "a = 1\nb\t= 2\n"));
    EXPECT_TRUE(m_file.CopyLines(Path("copy.dat"), Path("plain.cnf"), TRUE));
    EXPECT_EQ(FileLines(m_dir + "copy.dat"), (std::vector<std::string>{"a = 1", "b~= 2"}));
}

namespace {

// Each thread gets its own path and id. The array lives until WaitForMultipleObjects returns, so
// no thread reads freed arguments.
struct WriterArgs {
    CString path;
    int id;
};

DWORD WINAPI WriteLines(void* param)
{
    WriterArgs* args = static_cast<WriterArgs*>(param);
    // Each thread uses its own CHMFile and appends 40 numbered lines to the shared file.
    CHMFile file;
    for (int i = 0; i < 40; ++i) {
        CString line;
        line.Format("writer %d line %d", args->id, i);
        file.InsertLine(args->path, line, -1, TRUE);
    }
    return 0;
}

} // namespace

TEST_F(LineFileTest, WritersOnSeveralThreadsKeepEveryLine)
{
    // Four threads of 40 appends each means 160 lines, and none may be lost to concurrent rewrites
    // of the same file.
    WriterArgs args[4];
    HANDLE threads[4];
    for (int i = 0; i < 4; ++i) {
        args[i].path = Path("shared.log");
        args[i].id = i;
        threads[i] = CreateThread(nullptr, 0, WriteLines, &args[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    WaitForMultipleObjects(4, threads, TRUE, 60000);
    for (HANDLE h : threads)
        CloseHandle(h);
    // The wait above is capped at 60000 ms; the count is taken once all threads have finished or
    // the cap runs out.
    EXPECT_EQ(m_file.CountLines(Path("shared.log")), 160);
}
