// The build's own promises: code page 949 texts, the Korean ANSI code page under the test run,
// and a fresh program folder per run.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

TEST(Build, KoreanConstantsAreCodePage949Bytes)
{
    const char text[] = "장비";
    ASSERT_EQ(sizeof text, 5u);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xC0);
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xE5);
    EXPECT_EQ(static_cast<unsigned char>(text[2]), 0xBA);
    EXPECT_EQ(static_cast<unsigned char>(text[3]), 0xF1);
}

TEST(Build, AnsiCodePageIsKorean)
{
    EXPECT_EQ(GetACP(), 949u);
}

TEST(Build, ProgramFolderStartsWithoutData)
{
    std::string folder = hxtest::ProgramFolder();
    EXPECT_FALSE(hxtest::FileExists(folder + "data"));
    EXPECT_FALSE(hxtest::FileExists(folder + "cnf"));
}
