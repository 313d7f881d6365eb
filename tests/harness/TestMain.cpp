#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A fault must end the test program, never wait on an error box that nobody will close.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
