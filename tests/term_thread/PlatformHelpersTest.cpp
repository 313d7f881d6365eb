// The file-name record and the version record.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "manager/telnet/core/Filename.h"
#include "manager/telnet/core/OsVersion.h"

TEST(PlatformHelpers, FileNameKeepsAtMost259Characters)
{
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // The cases straddle the limit: 300 characters and 259 characters both keep 259, while 258
    // characters and shorter texts are kept whole.
    const Case cases[] = {
        {std::string(300, 'p'), 259},
        {std::string(259, 'p'), 259},
        {std::string(258, 'p'), 258},
        {"C:\\logs\\Hollix.log", 18},
        {"", 0},
    };
    for (const Case& c : cases) {
        Filename fn = filename_from_str(c.text.c_str());
        EXPECT_EQ(std::strlen(filename_to_str(&fn)), c.kept);
        EXPECT_EQ(std::string(filename_to_str(&fn)), c.text.substr(0, c.kept));
    }
    // A null pointer gives the same empty text as "".
    Filename none = filename_from_str(nullptr);
    EXPECT_STREQ(filename_to_str(&none), "");
}

TEST(PlatformHelpers, FileNamesCompareExactly)
{
    Filename a = filename_from_str("C:\\Logs\\a.log");
    // This text differs from a only in letter case, so the comparison must not fold case.
    Filename b = filename_from_str("c:\\logs\\A.LOG");
    Filename c = filename_from_str("C:\\Logs\\a.log");
    EXPECT_FALSE(filename_equal(&a, &b));
    EXPECT_TRUE(filename_equal(&a, &c));
    // Equal texts are equal whatever follows their terminators.
    Filename d = filename_from_str(std::string(300, 'x').c_str());
    // d is cut from 300 characters to 259, which leaves the same text as e.
    Filename e = filename_from_str(std::string(259, 'x').c_str());
    EXPECT_TRUE(filename_equal(&d, &e));
}

TEST(PlatformHelpers, VersionRecordIsFilled)
{
    // ASSERT rather than EXPECT, because the checks below read the record that this call fills.
    ASSERT_TRUE(os_version_read());
    const OSVERSIONINFOA& v = os_version();
    // The size field must hold the size of the ANSI structure, as the version API requires.
    EXPECT_EQ(v.dwOSVersionInfoSize, sizeof(OSVERSIONINFOA));
    EXPECT_GE(v.dwMajorVersion, 4u);
    // Every platform the test targets must report itself as NT.
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
}
