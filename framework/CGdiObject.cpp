/*
 * Implements the GDI handle wrapper. Attach and DeleteObject keep at most one owned handle, and
 * Detach gives up ownership without deleting it. FromHandle hands out a temporary per-thread
 * wrapper.
 */
#include "framework/CGdiObject.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return TempFromHandle<CGdiObject>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    // Frees the held handle first, so attaching never leaks the old one; a null handle is rejected
    // above and leaves the old one held.
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detaching first leaves m_hObject null even if the Win32 delete fails.
    HGDIOBJ hObject = Detach();
    return ::DeleteObject(hObject);   // stock objects ignore this
}

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const CGdiObject* volatile self = this;
    return self ? self->m_hObject : nullptr;
}
