/*
 * Builds a semaphore with CreateSemaphoreA from the given counts and name, keeping the handle in
 * m_hObject.
 */
#include "framework/CSemaphore.h"

IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name)
{
    m_hObject = ::CreateSemaphoreA(attributes, initialCount, maxCount, name);
}
