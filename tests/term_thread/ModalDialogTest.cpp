// The terminal's modal dialog loop on a real dialog under Xvfb.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "manager/telnet/config/ModalDialog.h"
#include "tests/term_thread/ModalDialogTest.h"

namespace {

// Messages from WM_APP upward are free for private use, so this value cannot collide with a
// message that the dialog manager sends on its own.
const UINT WM_PROBE_END = WM_APP + 10;

enum class Plan { EndLater, EndDuringInit, QuitLater };

Plan g_plan;
int g_result;
HWND g_dialog;
char g_className[64];

INT_PTR CALLBACK ProbeDialog(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        g_dialog = hWnd;
        GetClassNameA(hWnd, g_className, sizeof g_className);
        // The three plans end the dialog at different moments: EndDuringInit ends it before the
        // modal loop has run at all, QuitLater puts a WM_QUIT into the thread's queue instead of
        // ending it, and EndLater posts a private message so the end comes from inside the running
        // loop.
        if (g_plan == Plan::EndDuringInit)
            dialog_end_modal(hWnd, g_result);
        else if (g_plan == Plan::QuitLater)
            PostQuitMessage(g_result);
        else
            PostMessageA(hWnd, WM_PROBE_END, 0, 0);
        // TRUE here leaves the default focus handling to the dialog manager.
        return TRUE;
    case WM_PROBE_END:
        dialog_end_modal(hWnd, g_result);
        return TRUE;
    default:
        // FALSE hands every other message to the dialog manager's default handling.
        return FALSE;
    }
}

// Ends the test program when a modal loop has not returned within the bound: a loop that never
// ends would otherwise show only as the whole run's time-out, minutes later.
class LoopWatchdog {
public:
    explicit LoopWatchdog(DWORD seconds)
        : m_seconds(seconds), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = CreateThread(nullptr, 0, &LoopWatchdog::Watch, this, 0, nullptr);
    }
    ~LoopWatchdog()
    {
        // The event is set before the join so that Watch stops waiting right away; otherwise the
        // destructor would block for the full bound.
        SetEvent(m_done);
        // m_thread stays nullptr when CreateThread fails, and then there is no thread to join.
        if (m_thread) {
            WaitForSingleObject(m_thread, INFINITE);
            CloseHandle(m_thread);
        }
        CloseHandle(m_done);
    }
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;

private:
    static DWORD WINAPI Watch(LPVOID param)
    {
        LoopWatchdog* self = static_cast<LoopWatchdog*>(param);
        // Any result other than a time-out, whether the event was set or the wait failed, ends the
        // watch quietly.
        if (WaitForSingleObject(self->m_done, self->m_seconds * 1000) != WAIT_TIMEOUT)
            return 0;
        std::fprintf(stderr, "FAILED: the modal loop did not return within %lu s\n",
                     static_cast<unsigned long>(self->m_seconds));
        std::fflush(stderr);
        // Exit code 3 ends the whole test run. The message above is flushed first, so it is not
        // lost.
        TerminateProcess(GetCurrentProcess(), 3);
        return 0;
    }

    DWORD m_seconds;
    HANDLE m_done;
    HANDLE m_thread = nullptr;
};

int RunProbe(Plan plan, int result)
{
    g_plan = plan;
    g_result = result;
    g_dialog = nullptr;
    g_className[0] = '\0';
    // The watchdog lives only for the dialog_run_modal call, and its destructor runs as soon as
    // the call returns.
    LoopWatchdog watchdog(20);
    return dialog_run_modal(GetModuleHandleA(nullptr), IDD_MODAL_PROBE, nullptr, ProbeDialog);
}

// The exit code of a WM_QUIT already waiting in this thread's queue, or -1 when there is none.
int PendingQuitCode()
{
    MSG msg;
    // Other pending messages are dispatched while the queue drains. The loop stops at the first
    // WM_QUIT, and PeekMessage does return WM_QUIT.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return static_cast<int>(msg.wParam);
        DispatchMessageA(&msg);
    }
    return -1;
}

} // namespace

TEST(ModalDialog, ReturnsTheResultGivenToEnd)
{
    struct Case {
        Plan plan;
        int result;
    };
    const Case cases[] = {{Plan::EndLater, 1}, {Plan::EndLater, 0}, {Plan::EndLater, -5}, {Plan::EndDuringInit, 42}};
    for (const Case& c : cases) {
        EXPECT_EQ(RunProbe(c.plan, c.result), c.result);
        // The dialog's class name shows that the template was created with the terminal's own
        // dialog class.
        EXPECT_STREQ(g_className, "HollixConfigBox");
        EXPECT_FALSE(IsWindow(g_dialog));
    }
    // After all the cases have run, no WM_QUIT is left behind in the queue.
    EXPECT_EQ(PendingQuitCode(), -1);
}

TEST(ModalDialog, QuitClosesTheDialogAndReachesTheCallersLoop)
{
    // The modal call returns 0, yet the quit code 7 must still be waiting in the queue for the
    // caller's own loop.
    EXPECT_EQ(RunProbe(Plan::QuitLater, 7), 0);
    EXPECT_FALSE(IsWindow(g_dialog));
    EXPECT_EQ(PendingQuitCode(), 7);
}

TEST(ModalDialog, MissingTemplateReturnsAtOnce)
{
    // 999 is not a dialog id in this test's resources, so no dialog exists and the call is
    // expected to return 0 without entering a loop.
    EXPECT_EQ(dialog_run_modal(GetModuleHandleA(nullptr), 999, nullptr, ProbeDialog), 0);
}
