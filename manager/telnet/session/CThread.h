#pragma once
// One worker thread with a fixed start, a stop request, a wait with a time-out and a forced end.
// A derived class supplies the thread body through Init, Run and Exit. Errors are thrown as plain
// integers (see the codes below); Start reports a failed creation by returning -1.

#include <windows.h>

enum {
    CTHREAD_ERR_STOP_EVENT = 1006,   // stop event not created
    CTHREAD_ERR_DONE_EVENT = 1007,   // done event not created
    CTHREAD_ERR_RUNNING = 1007,      // Start while the thread runs
    CTHREAD_ERR_WAIT_CODE = 1008,    // exit code unreadable in WaitForEnd
    CTHREAD_ERR_RUNNING_CODE = 2010, // exit code unreadable in IsRunning
};

// WaitForEnd modes.
enum {
    CTHREAD_END_KILL = 1,        // end by force at once
    CTHREAD_END_STOP_WAIT = 2,   // set the stop event, then wait
    CTHREAD_END_WAIT = 3,        // wait
    CTHREAD_END_STOP_WAIT2 = 4,  // as 2
};

class CThread {
public:
    struct Params {
        const char* name;
        DWORD waitTimeout;   // ms
        int priority;
        DWORD stackSize;
    };

    CThread();
    explicit CThread(const Params& params);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Called on the owner's thread after WaitForEnd ended the thread by force.
    virtual void OnTerminated() = 0;
    virtual ~CThread();
    virtual int Run() = 0;
    // A negative result skips Run and Exit.
    virtual int Init() { return 0; }
    virtual void Exit() {}

    // 0 when the thread was created, -1 when not; throws 1007 while a thread runs.
    int Start();
    void SetStopEvent();
    // 0 ended in time (or no thread), 1 ended by force after the wait time-out.
    int Stop();
    // 0 ended in time (or no thread), 1 ended by force after the wait time-out, 2 killed at once.
    int WaitForEnd(int mode);
    bool IsRunning();

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

    // Take effect at the next Start.
    void SetPriority(int priority) { m_priority = priority; }
    void SetWaitTimeout(DWORD ms) { m_waitTimeout = ms; }

    int Priority() const { return m_priority; }
    DWORD WaitTimeout() const { return m_waitTimeout; }
    const char* Name() const { return m_name; }

protected:
    // Set by a stop request; Run may watch it.
    HANDLE StopEvent() const { return m_stopEvent; }
    // Set by the thread as its last act.
    HANDLE DoneEvent() const { return m_doneEvent; }

private:
    static DWORD WINAPI ThreadProc(void* param);
    void CreateEvents();
    void CloseThreadHandle();
    int WaitForDone();
    void Kill();

    CRITICAL_SECTION m_lock;
    int m_priority;
    DWORD m_stackSize;
    DWORD m_waitTimeout;
    char m_name[64];
    HANDLE m_stopEvent;
    // Owned by the owner's side alone and only touched under the lock, so it is closed exactly
    // once; the thread itself never closes it.
    HANDLE m_thread;
    HANDLE m_doneEvent;
};
