// User-interface threads: each runs its own loop and main window; thread messages reach the
// thread's map; the thread object goes when the thread ends.
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

const UINT WM_TEST_PING = WM_APP + 10;

// State shared by the test and the session thread, reached through g_report because the framework
// makes the thread object from its runtime class with no arguments.
struct ThreadReport {
    // Manual-reset and unsignaled at first; set once the thread's window exists.
    HANDLE windowReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
    volatile LONG pings = 0;
    volatile LONG exited = 0;
    volatile LONG deleted = 0;
    ~ThreadReport() { CloseHandle(windowReady); }
};

ThreadReport* g_report = nullptr;

class CSessionThread : public CWinThread {
    DECLARE_DYNCREATE(CSessionThread)
public:
    // Counts the deletion the framework performs when the thread ends.
    ~CSessionThread() override { InterlockedIncrement(&g_report->deleted); }
    // Runs on the new thread: returning TRUE keeps it in its loop with this frame as its main
    // window, while FALSE ends the thread.
    BOOL InitInstance() override
    {
        CFrameWnd* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "session thread window"))
            return FALSE;
        m_pMainWnd = frame;
        g_report->window = frame->m_hWnd;
        SetEvent(g_report->windowReady);
        return TRUE;
    }
    int ExitInstance() override
    {
        InterlockedIncrement(&g_report->exited);
        return CWinThread::ExitInstance();
    }
    // Reached through the thread's map; counts only when both the current main window and the
    // current thread are this thread's own.
    void OnPing(WPARAM, LPARAM)
    {
        // Each thread has its own main window, not the process's.
        if (AfxGetMainWnd() == m_pMainWnd && AfxGetThread() == this)
            InterlockedIncrement(&g_report->pings);
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CSessionThread, CWinThread)

BEGIN_MESSAGE_MAP(CSessionThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TEST_PING, &CSessionThread::OnPing)
END_MESSAGE_MAP()

TEST(FrameworkThreads, UserInterfaceThreadsRunTheirOwnLoopAndEndWithTheirWindow)
{
    ThreadReport report;
    g_report = &report;
    // Created suspended so its handle and id can be read before the thread can run and, when it
    // ends, delete the object.
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CSessionThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    HANDLE handle = nullptr;
    // A duplicate with SYNCHRONIZE lets the test wait for the end after the object and its own
    // handle are gone.
    DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, SYNCHRONIZE, FALSE, 0);
    DWORD threadId = thread->m_nThreadID;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(report.windowReady, 10000), WAIT_OBJECT_0);

    // The window's object is found from another thread through the shared map.
    EXPECT_NE(CWnd::FromHandlePermanent(report.window), nullptr);
    // Posted to the thread id, not a window, so it goes through the thread's message map.
    PostThreadMessageA(threadId, WM_TEST_PING, 0, 0);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return report.pings == 1; }, 5000));

    // Closing the main window ends the thread's loop, after which ExitInstance runs and the object
    // is deleted, each once.
    PostMessageA(report.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
    CloseHandle(handle);
    EXPECT_EQ(report.exited, 1);
    EXPECT_EQ(report.deleted, 1);
    EXPECT_FALSE(IsWindow(report.window));
    EXPECT_EQ(CWnd::FromHandlePermanent(report.window), nullptr);
    // Cleared because report lives only for this test.
    g_report = nullptr;
}

UINT AFX_CDECL Worker(LPVOID param)
{
    InterlockedIncrement(static_cast<volatile LONG*>(param));
    // The return value becomes the thread's exit code, checked below as 3.
    return 3;
}

TEST(FrameworkThreads, WorkerThreadsRunTheirFunction)
{
    volatile LONG runs = 0;
    CWinThread* thread = AfxBeginThread(Worker, const_cast<LONG*>(&runs), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // Off so the object and its handle outlive the thread, letting the test read the exit code and
    // then delete the object itself.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(runs, 1);
    delete thread;
}

} // namespace
