#pragma once
// A critical section of this process; Lock waits without a time-out.

#include "framework/CSyncObject.h"

class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    BOOL Lock() { EnterCriticalSection(&m_sect); return TRUE; }
    BOOL Lock(DWORD) override { return Lock(); }
    BOOL Unlock() override { LeaveCriticalSection(&m_sect); return TRUE; }
    using CSyncObject::Unlock;
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};
