// The socket library is bound once per process, so this program holds nothing else: several
// sessions start together on threads of their own and every one of them must get the library.

#include "manager/telnet/net/CWinNetwork.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Start {
    HANDLE go;
    volatile LONG* ready;
    const char* error;
};

DWORD WINAPI LoadOnGo(LPVOID param)
{
    Start* start = static_cast<Start*>(param);
    CWinNetwork network(nullptr);
    InterlockedIncrement(start->ready);
    WaitForSingleObject(start->go, INFINITE);
    start->error = network.Load();
    return 0;
}

} // namespace

TEST(SocketLibrary, SessionsStartingTogetherAllBindIt)
{
    const int kSessions = 8;
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(go, nullptr);
    volatile LONG ready = 0;
    std::vector<Start> starts(kSessions, Start{go, &ready, "not run"});
    std::vector<HANDLE> threads;
    for (Start& start : starts) {
        HANDLE thread = CreateThread(nullptr, 0, LoadOnGo, &start, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        threads.push_back(thread);
    }
    // All of them wait at the same gate before any binds.
    DWORD begin = GetTickCount();
    while (ready < kSessions && GetTickCount() - begin < 20000)
        SwitchToThread();
    ASSERT_EQ(ready, kSessions);
    SetEvent(go);
    ASSERT_EQ(WaitForMultipleObjects(kSessions, threads.data(), TRUE, 20000), WAIT_OBJECT_0);
    for (int i = 0; i < kSessions; ++i)
        EXPECT_EQ(starts[i].error, nullptr) << "session " << i << ": " << starts[i].error;
    for (HANDLE thread : threads)
        CloseHandle(thread);
    CloseHandle(go);
}
