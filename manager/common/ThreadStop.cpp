#include "manager/common/ThreadStop.h"

#include <cstdio>

BOOL HMWaitServingSends(HANDLE object, DWORD ms)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        DWORD elapsed = ::GetTickCount() - start;
        DWORD left = ms == INFINITE ? INFINITE : (elapsed >= ms ? 0 : ms - elapsed);
        DWORD result = ::MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return TRUE;
        if (result != WAIT_OBJECT_0 + 1)
            return FALSE;
        // Peeking answers the pending sends; nothing is taken off the posted queue.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

BOOL HMForceThreadEnd(HANDLE thread, const char* name)
{
    char line[160];
    std::snprintf(line, sizeof(line), "thread '%s' did not end when asked; ended by force\n",
                  name != nullptr ? name : "");
    ::OutputDebugStringA(line);
    if (!::TerminateThread(thread, 0))
        return FALSE;
    // The end is asynchronous: the handle is signalled once the thread is really gone.
    ::WaitForSingleObject(thread, INFINITE);
    return TRUE;
}

BOOL HMStopThread(HANDLE thread, const std::function<void()>& ask, DWORD ms, const char* name)
{
    if (thread == nullptr)
        return TRUE;
    if (ask)
        ask();
    if (HMWaitServingSends(thread, ms))
        return TRUE;
    HMForceThreadEnd(thread, name);
    return FALSE;
}
