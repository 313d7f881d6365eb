// The analysis thread on a disk that fills up: a small tmpfs of the test's own (on-small-disk.sh).
// A line that does not fit is lost whole, counted, and leaves neither a fragment nor a folder; once
// space returns, filing goes on in the same files.
#include <gtest/gtest.h>

#include "syslog/HSLogAnalysisThread.h"
#include "syslog/SyslogDailyFile.h"
#include "tests/harness/HxTest.h"

#include <algorithm>
#include <string>

namespace {

const DWORD kPage = 4096;

// The Unix path of the small disk as Wine's drive Z: shows it.
std::string SmallDisk()
{
    std::string path = hxtest::Env("HX_SMALL_DISK");
    if (path.empty())
        return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path + "\\";
}

// Fills the disk to its last byte; the filler goes when the object goes.
class Filler {
public:
    explicit Filler(const std::string& path) : m_path(path)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        std::string block(kPage, 'f');
        DWORD written = 0;
        while (WriteFile(file, block.data(), kPage, &written, NULL) && written == kPage)
            m_bytes += written;
        // What fitted of the last block (some systems take a part of it).
        m_bytes += written;
        CloseHandle(file);
    }
    ~Filler() { DeleteFileA(m_path.c_str()); }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    DWORD Bytes() const { return m_bytes; }

private:
    std::string m_path;
    DWORD m_bytes = 0;
};

TEST(SyslogDiskFull, ALineThatDoesNotFitIsLostWholeAndFilingResumes)
{
    const std::string disk = SmallDisk();
    ASSERT_FALSE(disk.empty()) << "run by on-small-disk.sh";
    const std::string root = disk + "log";
    CTime t(2006, 3, 9, 10, 0, 5);
    const std::string file = root + "\\dev9\\1\\LOG_SYS_20060309.log";
    ASSERT_TRUE(CreateFolderTree(CString((root + "\\dev9\\1").c_str())));
    // The day's file ends 100 bytes short of a page: a longer line is written half before the
    // disk refuses the rest.
    std::string old;
    while (old.size() + 30 <= kPage - 100)
        old += "[10:00:00]: earlier line xx\r\n";
    old += std::string(kPage - 100 - old.size() - 2, 'e') + "\r\n";
    ASSERT_EQ(old.size(), kPage - 100);
    ASSERT_TRUE(hxtest::WriteFileBytes(file, old));

    CHSLogAnalysisThread analysis;
    SyslogSettings settings;
    settings.path = root.c_str();
    analysis.Configure(settings, NULL, NULL);
    {
        Filler filler(disk + "filler");
        ASSERT_GT(filler.Bytes(), 0u);
        analysis.HandleRecord(t, ("(dev9): 1[" + std::string(400, 'z') + "]").c_str());
        analysis.HandleRecord(t, "(dev10): 1[new device]");
        const std::string after = hxtest::ReadFileBytes(file);
        EXPECT_EQ(after.size(), old.size()) << "the file kept a fragment of the lost line";
        EXPECT_EQ(after.substr(0, old.size()), old);
        EXPECT_FALSE(hxtest::FileExists(root + "\\dev10")) << "a folder was made for a line that was lost";
        EXPECT_EQ(analysis.GetLosses().unwritten, 2);
    }
    // Space is back: the next lines are filed, whole, after the old content.
    analysis.HandleRecord(t, "(dev9): 1[back]");
    analysis.HandleRecord(t, "(dev10): 1[new device]");
    EXPECT_EQ(hxtest::ReadFileBytes(file), old + "[10:00:05]: back\r\n");
    EXPECT_EQ(hxtest::ReadFileBytes(root + "\\dev10\\1\\LOG_SYS_20060309.log"), "[10:00:05]: new device\r\n");
    EXPECT_EQ(analysis.GetLosses().Total(), 2);
}

} // namespace
