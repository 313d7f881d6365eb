/*
 * Base for waitable kernel objects. Lock waits on m_hObject, Unlock with a count just returns
 * TRUE, and the destructor closes the handle.
 */
#include "framework/CSyncObject.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::CSyncObject(LPCSTR)
{
}

CSyncObject::~CSyncObject()
{
    // A handle is closed only if one was stored; a null m_hObject is left alone.
    if (m_hObject)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    // Fails at once when there is no handle. A timeout, an abandoned object or a wait failure also
    // count as failure.
    return m_hObject && WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
}

BOOL CSyncObject::Unlock(LONG, LPLONG)
{
    return TRUE;
}
