// Program folder, key-line split, folder listing and deletion against the real file system.
#include "framework/Framework.h"
#include "manager/common/HMCommon.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/HxTest.h"

namespace {

// No test relies on listing order, so names are compared after sorting.
std::vector<std::string> Sorted(const CStringArray& names)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i].str());
    std::sort(out.begin(), out.end());
    return out;
}

void Touch(const std::string& path)
{
    // A failing ASSERT here ends only this helper, not the test that called it.
    ASSERT_TRUE(hxtest::WriteFileBytes(path, "x"));
}

} // namespace

TEST(SplitAtFirst, SplitsAtTheFirstSeparatorOnly)
{
    // With no separator, the whole text goes to the second output and the first comes back empty.
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    } cases[] = {
        {"A=B=C", "A", "B=C"},
        {"=C", "", "C"},
        {"A=", "A", ""},
        {"no separator", "", "no separator"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start as "stale", so a case passes only if SplitAtFirst writes each of
        // them, even when the result is empty.
        CString before = "stale";
        CString after = "stale";
        SplitAtFirst(c.text, "=", &before, &after);
        EXPECT_STREQ(before, c.before) << c.text;
        EXPECT_STREQ(after, c.after) << c.text;
    }
}

TEST(GetProgramPath, GivesTheFolderOfTheRunningProgram)
{
    char drive[HM_PATH_DRIVE_SIZE];
    char dir[HM_PATH_DIR_SIZE];
    char name[HM_PATH_NAME_SIZE];
    char ext[HM_PATH_EXT_SIZE];
    char folder[HM_PATH_FOLDER_SIZE];
    GetProgramPath(drive, dir, name, ext, folder);
    EXPECT_STREQ(folder, hxtest::ProgramFolder().c_str());
    // The folder is the drive joined to the directory, and the directory both begins and ends with
    // a backslash.
    EXPECT_EQ(std::string(drive) + dir, std::string(folder));
    EXPECT_EQ(std::string(dir).front(), '\\');
    EXPECT_EQ(std::string(dir).back(), '\\');
    EXPECT_STREQ(name, "test_common_helpers");
    EXPECT_STRCASEEQ(ext, ".exe");

    char onlyFolder[HM_PATH_FOLDER_SIZE] = {};
    // Null pointers for the unwanted parts are accepted, and the folder still ends in a backslash.
    GetProgramPath(nullptr, nullptr, nullptr, nullptr, onlyFolder);
    EXPECT_EQ(std::string(onlyFolder).back(), '\\');
}

TEST(ListFiles, EmptiesTheArrayOnlyWhenSomethingMatches)
{
    std::string folder = hxtest::MakeTempFolder("list");
    Touch(folder + "a.dat");
    Touch(folder + "b.dat");
    Touch(folder + "c.txt");
    CreateDirectoryA((folder + "sub.dat").c_str(), nullptr);
    // The base is passed without its closing backslash.
    CString base = folder.substr(0, folder.size() - 1).c_str();

    CStringArray names;
    names.Add("kept");
    // With no match, ListFiles returns FALSE and leaves the earlier contents in place.
    EXPECT_FALSE(ListFiles(base, "*.none", names));
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], "kept");

    EXPECT_TRUE(ListFiles(base, "*.dat", names));
    // A match replaces the contents. A folder whose name fits the pattern ("sub.dat") is listed
    // too.
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a.dat", "b.dat", "sub.dat"}));

    // A folder that does not exist returns FALSE, just like an empty match.
    EXPECT_FALSE(ListFiles(base + "\\missing", "*.*", names));
}

TEST(ListSubfolders, AppendsFoldersOnly)
{
    std::string folder = hxtest::MakeTempFolder("subs");
    CreateDirectoryA((folder + "dev1").c_str(), nullptr);
    CreateDirectoryA((folder + "dev2").c_str(), nullptr);
    Touch(folder + "file.log");

    CStringArray names;
    // Called once with the closing backslash and once without. Each call appends, so both folders
    // appear twice and the file never appears.
    ListSubfolders(folder.c_str(), names);
    ListSubfolders(folder.substr(0, folder.size() - 1).c_str(), names);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"dev1", "dev1", "dev2", "dev2"}));
}

TEST(DeleteFolder, RemovesNestedFoldersWithOrWithoutClosingBackslash)
{
    for (bool slash : {false, true}) {
        std::string folder = hxtest::MakeTempFolder("tree");
        CreateDirectoryA((folder + "a").c_str(), nullptr);
        CreateDirectoryA((folder + "a\\b").c_str(), nullptr);
        Touch(folder + "top.txt");
        Touch(folder + "a\\b\\deep.txt");
        // Both forms of the argument must remove the whole tree, including the nested file.
        std::string arg = slash ? folder : folder.substr(0, folder.size() - 1);
        DeleteFolder(arg.c_str());
        EXPECT_FALSE(FileExists(folder.c_str())) << arg;
    }
}

// An empty text once searched "\\*.*", the root of the current drive.
TEST(DeleteFolder, RefusesAnEmptyTextAndADriveRoot)
{
    std::string folder = hxtest::MakeTempFolder("current");
    Touch(folder + "here.txt");
    // If any text were taken as the drive root, this marker would vanish. The current folder is
    // the temp folder, so a text read as relative would empty it instead.
    std::string marker = "C:\\hx-root-marker.txt";
    Touch(marker);
    char previous[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    for (const char* text : {"", "  ", "\\", "C:", "C:\\"})
        DeleteFolder(text);
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(FileExists(marker.c_str()));
    EXPECT_TRUE(FileExists((folder + "here.txt").c_str()));
    // Nothing else removes the marker from the drive root.
    DeleteFileA(marker.c_str());
}

TEST(FileExists, SeesFilesAndFolders)
{
    std::string folder = hxtest::MakeTempFolder("exists");
    Touch(folder + "f.txt");
    EXPECT_TRUE(FileExists((folder + "f.txt").c_str()));
    EXPECT_TRUE(FileExists(folder.c_str()));
    EXPECT_FALSE(FileExists((folder + "none.txt").c_str()));
    // An empty path does not count as existing.
    EXPECT_FALSE(FileExists(""));
}

TEST(CipherWrappers, RoundTripLinesLongerThanTheOldWorkBuffer)
{
    // Encryption keeps the length. A 3004-character text comes back 3004 characters long and
    // decrypts to itself.
    EXPECT_STREQ(EncryptString("abc"), "=<;");
    std::string memo(3000, 'm');
    memo += "=end";
    CString stored = EncryptString(memo.c_str());
    EXPECT_EQ(stored.GetLength(), static_cast<int>(memo.size()));
    EXPECT_EQ(DecryptString(stored).str(), memo);
}

// An argument comes back whole from the system's own split of a command line, and one that needs
// no quotes is left as it is.
TEST(QuoteCommandArgument, SurvivesTheCommandLineSplit)
{
    struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"http://10.0.0.1", "http://10.0.0.1"},
        {"a\\b\\", "a\\b\\"},
        {"", "\"\""},
        {"http://10.0.0.1 x", "\"http://10.0.0.1 x\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"tab\there\\", "\"tab\there\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"end\\ ", "\"end\\ \""},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) {
        CString quoted = QuoteCommandArgument(c.argument);
        EXPECT_EQ(std::string(quoted), c.quoted) << c.argument;
        std::string line = std::string("program ") + static_cast<LPCSTR>(quoted);
        // Widening byte by byte is enough because every case is ASCII.
        std::wstring wide(line.begin(), line.end());
        int count = 0;
        LPWSTR* argv = ::CommandLineToArgvW(wide.c_str(), &count);
        ASSERT_NE(argv, nullptr);
        // Exactly two pieces, the program name and one argument, show that the quoting kept
        // spaces, tabs and quotes inside the argument.
        ASSERT_EQ(count, 2) << line;
        std::wstring expected(c.argument, c.argument + strlen(c.argument));
        EXPECT_TRUE(expected == argv[1]) << line;
        ::LocalFree(argv);
    }
}
