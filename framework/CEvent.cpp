/*
 * Creates the Win32 event the object wraps, passing initiallyOwn as its initial signalled state.
 */
#include "framework/CEvent.h"

IMPLEMENT_DYNAMIC(CEvent, CSyncObject)

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : CSyncObject(name)
{
    m_hObject = ::CreateEventA(attributes, manualReset, initiallyOwn, name);
}
