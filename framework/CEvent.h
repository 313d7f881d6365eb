/*
 * Declares a wrapper over a Win32 event handle held in the base's m_hObject, with set, pulse and
 * reset forwarding to the system.
 */
#pragma once
// An event object (auto-reset unless asked otherwise).

#include "framework/CSyncObject.h"

class CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES attributes = nullptr);

    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    // Releases nothing and reports success; the using line keeps the base's other Unlock overloads
    // visible.
    BOOL Unlock() override { return TRUE; }
    using CSyncObject::Unlock;
};
