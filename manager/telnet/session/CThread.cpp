#include "manager/telnet/session/CThread.h"

#include "framework/AfxFlushDisplay.h"
#include "manager/common/ThreadStop.h"

#include <cstring>

namespace {

const int kDefaultPriority = THREAD_PRIORITY_IDLE;
const DWORD kDefaultWaitTimeout = 1000;
const std::size_t kNameKept = 62;

// Holds the thread object's lock for a scope, also when it is left by a throw.
class ScopedLock {
public:
    explicit ScopedLock(CThread& thread) : m_thread(thread) { m_thread.Lock(); }
    ~ScopedLock() { m_thread.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CThread& m_thread;
};

} // namespace

CThread::CThread()
    : m_priority(kDefaultPriority), m_stackSize(0), m_waitTimeout(kDefaultWaitTimeout), m_name(),
      m_stopEvent(nullptr), m_thread(nullptr), m_doneEvent(nullptr)
{
    CreateEvents();
}

CThread::CThread(const Params& params)
    : m_priority(params.priority), m_stackSize(params.stackSize), m_waitTimeout(params.waitTimeout),
      m_name(), m_stopEvent(nullptr), m_thread(nullptr), m_doneEvent(nullptr)
{
    if (params.name) {
        std::size_t len = strnlen(params.name, kNameKept);
        std::memcpy(m_name, params.name, len);
    }
    CreateEvents();
}

void CThread::CreateEvents()
{
    m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent)
        throw static_cast<int>(CTHREAD_ERR_STOP_EVENT);
    m_doneEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!m_doneEvent) {
        CloseHandle(m_stopEvent);
        throw static_cast<int>(CTHREAD_ERR_DONE_EVENT);
    }
    InitializeCriticalSection(&m_lock);
}

// The derived part is gone by now, so OnTerminated cannot be called: the thread is asked, given
// its wait time, and only then ended by force.
CThread::~CThread()
{
    EnterCriticalSection(&m_lock);
    if (m_thread) {
        SetEvent(m_stopEvent);
        if (!HMWaitServingSends(m_doneEvent, m_waitTimeout))
            Kill();
        CloseThreadHandle();
    }
    LeaveCriticalSection(&m_lock);
    CloseHandle(m_stopEvent);
    CloseHandle(m_doneEvent);
    DeleteCriticalSection(&m_lock);
}

DWORD WINAPI CThread::ThreadProc(void* param)
{
    CThread* self = static_cast<CThread*>(param);
    try {
        if (self->Init() >= 0) {
            self->Run();
            self->Exit();
        }
    } catch (...) {
        // Nothing may leave the thread's entry; the thread simply ends.
    }
    // The window is gone by now, whichever way the body ended; before the owner hears of the end.
    AfxFlushDisplay();
    SetEvent(self->m_doneEvent);
    return 0;
}

void CThread::CloseThreadHandle()
{
    if (!m_thread)
        return;
    CloseHandle(m_thread);
    m_thread = nullptr;
}

int CThread::Start()
{
    HANDLE thread = nullptr;
    {
        ScopedLock lock(*this);
        if (m_thread) {
            DWORD code = 0;
            if (!GetExitCodeThread(m_thread, &code) || code == STILL_ACTIVE)
                throw static_cast<int>(CTHREAD_ERR_RUNNING);
            CloseThreadHandle();   // ended by itself since we last looked
        }
        // Reset here, not in the thread: a stop asked for right after Start must not be lost.
        ResetEvent(m_stopEvent);
        ResetEvent(m_doneEvent);
        DWORD id = 0;
        m_thread = CreateThread(nullptr, m_stackSize, ThreadProc, this, CREATE_SUSPENDED, &id);
        thread = m_thread;
    }
    if (!thread)
        return -1;
    SetThreadPriority(thread, m_priority);
    ResumeThread(thread);
    return 0;
}

void CThread::SetStopEvent()
{
    ScopedLock lock(*this);
    if (m_thread)
        SetEvent(m_stopEvent);
}

int CThread::Stop()
{
    ScopedLock lock(*this);
    if (!m_thread)
        return 0;
    SetEvent(m_stopEvent);
    return WaitForEnd(CTHREAD_END_WAIT);
}

void CThread::Kill()
{
    if (!HMForceThreadEnd(m_thread, m_name))
        WaitForSingleObject(m_doneEvent, INFINITE);
}

int CThread::WaitForDone()
{
    if (HMWaitServingSends(m_doneEvent, m_waitTimeout))
        return 0;
    Kill();
    OnTerminated();
    return 1;
}

int CThread::WaitForEnd(int mode)
{
    ScopedLock lock(*this);
    if (!m_thread)
        return 0;
    DWORD code = 0;
    if (!GetExitCodeThread(m_thread, &code))
        throw static_cast<int>(CTHREAD_ERR_WAIT_CODE);
    int result = 0;
    if (code == STILL_ACTIVE) {
        switch (mode) {
        case CTHREAD_END_KILL:
            Kill();
            result = 2;
            break;
        case CTHREAD_END_STOP_WAIT:
        case CTHREAD_END_STOP_WAIT2:
            SetEvent(m_stopEvent);
            result = WaitForDone();
            break;
        default:
            result = WaitForDone();
            break;
        }
    }
    CloseThreadHandle();
    return result;
}

bool CThread::IsRunning()
{
    ScopedLock lock(*this);
    if (!m_thread)
        return false;
    DWORD code = 0;
    if (!GetExitCodeThread(m_thread, &code))
        throw static_cast<int>(CTHREAD_ERR_RUNNING_CODE);
    if (code == STILL_ACTIVE)
        return true;
    CloseThreadHandle();
    return false;
}
