// The fuzz target's seeds (and any crash inputs kept beside them) replayed on the Windows build.
#include "tests/term_core/TermFuzzTarget.h"
#include "tests/harness/HxTest.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(TermFuzzSeeds, ReplayHolds)
{
    const std::string dir = hxtest::SourcePath("tests\\term_core\\fuzz-seeds\\");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "*.bin").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int count = 0;
    do {
        const std::string bytes = hxtest::ReadFileBytes(dir + found.cFileName);
        const std::string why = TermFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(why, "") << found.cFileName;
        ++count;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    EXPECT_GE(count, 10);
}

} // namespace
