/*
 * Implements the exception classes' runtime type records, their deletion and message text, and the
 * helpers that throw each kind as a heap pointer.
 */
#include "framework/CException.h"

#include "framework/AfxMessageBox.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

void CException::Delete()
{
    // Only auto-deleting exceptions free themselves; one with m_bAutoDelete FALSE is left to its
    // owner.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext)
{
    if (helpContext)
        *helpContext = 0;
    if (error && maxError > 0)
        error[0] = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId)
{
    char text[512];
    // Text comes from the exception itself first, then from the caller's string resource, then a
    // fixed sentence; the base GetErrorMessage gives none, so a plain CException falls through.
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, type);
    if (messageId)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox("An unsupported operation was attempted.", type);
}

BOOL CMemoryException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext)
{
    if (helpContext)
        *helpContext = 0;
    if (!error || maxError == 0)
        return FALSE;
    // lstrcpynA cuts the text to maxError - 1 characters and terminates it.
    lstrcpynA(error, "Out of memory.", static_cast<int>(maxError));
    return TRUE;
}

[[noreturn]] void AFXAPI AfxThrowMemoryException()
{
    // Thrown by pointer, so the catcher must call Delete.
    throw new CMemoryException;
}

[[noreturn]] void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

[[noreturn]] void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException;
}

[[noreturn]] void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}
