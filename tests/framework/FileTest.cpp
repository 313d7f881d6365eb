// Files in the test's own program folder: text-mode lines, errors as exceptions, find.
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

TEST(CStdioFile, TextModeReadsLinesWithoutTheirEnds)
{
    std::string folder = hxtest::MakeTempFolder("stdio");
    std::string path = folder + "lines.txt";
    // The bytes mix a CRLF end, a bare LF end, an empty CRLF line and a last line with no end, so
    // each of the four reads below checks one kind of line end.
    ASSERT_TRUE(hxtest::WriteFileBytes(path, "first\r\nsecond\n\r\nlast"));
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    const char* expected[] = {"first", "second", "", "last"};
    for (const char* e : expected) {
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_STREQ(line, e);
    }
    // After "last" the file is at its end, so a fifth read reports failure rather than returning
    // an empty line.
    EXPECT_FALSE(file.ReadString(line));
    file.Close();

    // Opened as binary, the same bytes keep their carriage return: only the LF ends a line, so the
    // first line comes back as "first\r".
    CStdioFile binary(path.c_str(), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(binary.ReadString(line));
    EXPECT_STREQ(line, "first\r");
}

TEST(CStdioFile, TextModeWritesCrLf)
{
    std::string path = hxtest::MakeTempFolder("stdiow") + "out.txt";
    {
        // The braces close the file at scope end, so its bytes are on disk before ReadFileBytes
        // looks at them.
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("a\nb\n");
    }
    EXPECT_EQ(hxtest::ReadFileBytes(path), "a\r\nb\r\n");
    {
        // No typeText flag is given here, yet the expected bytes still carry CRLF, and
        // modeNoTruncate keeps the earlier six bytes in front of the new ones.
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        file.WriteString("c\n");
    }
    EXPECT_EQ(hxtest::ReadFileBytes(path), "a\r\nb\r\nc\r\n");
}

TEST(CFile, ErrorsAreThrownOrReported)
{
    std::string folder = hxtest::MakeTempFolder("cfile");
    CFile file;
    CFileException error;
    // Given an exception object, Open reports failure through its return value and the object's
    // cause instead of throwing.
    EXPECT_FALSE(file.Open((folder + "missing.bin").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    bool thrown = false;
    try {
        // Remove takes no such object, so its failure arrives as a thrown pointer, which the
        // handler frees with Delete.
        CFile::Remove((folder + "missing.bin").c_str());
    } catch (CFileException* e) {
        thrown = e->m_cause == CFileException::fileNotFound;
        e->Delete();
    }
    EXPECT_TRUE(thrown);

    std::string path = folder + "data.bin";
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 10u);
    // Three back from the end of the ten bytes is position 7, so the next three bytes read are
    // "789".
    file.Seek(-3, CFile::end);
    // Four zeroed chars leave a terminator after the three bytes read, as EXPECT_STREQ needs.
    char tail[4] = {};
    EXPECT_EQ(file.Read(tail, 3), 3u);
    EXPECT_STREQ(tail, "789");
    EXPECT_STREQ(file.GetFileName(), "data.bin");
    file.Close();
    CFile::Rename(path.c_str(), (folder + "renamed.bin").c_str());
    EXPECT_TRUE(hxtest::FileExists(folder + "renamed.bin"));
}

TEST(CFileFind, ListsFilesWithFullPaths)
{
    std::string folder = hxtest::MakeTempFolder("find");
    hxtest::WriteFileBytes(folder + "a.dat", "1");
    hxtest::WriteFileBytes(folder + "b.dat", "22");
    CreateDirectoryA((folder + "sub").c_str(), nullptr);
    CFileFind finder;
    // FindFile only starts the search; each FindNextFile moves onto an entry and returns whether
    // another follows, so the loop still handles the current entry after more turns false.
    BOOL more = finder.FindFile((folder + "*.*").c_str());
    int files = 0, dirs = 0;
    while (more) {
        more = finder.FindNextFile();
        // "*.*" also matches "." and "..", which are skipped so that dirs counts only "sub".
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory()) {
            ++dirs;
            continue;
        }
        ++files;
        EXPECT_STREQ(finder.GetFilePath(), (folder + static_cast<LPCSTR>(finder.GetFileName())).c_str());
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(dirs, 1);
    // A pattern that matches nothing makes FindFile itself return false.
    EXPECT_FALSE(finder.FindFile((folder + "*.none").c_str()));
}

} // namespace
