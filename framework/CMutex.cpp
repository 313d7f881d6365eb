/*
 * Builds a mutex with CreateMutexA and keeps its handle in m_hObject.
 */
#include "framework/CMutex.h"

IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) : CSyncObject(name)
{
    m_hObject = ::CreateMutexA(attributes, initiallyOwn, name);
}
