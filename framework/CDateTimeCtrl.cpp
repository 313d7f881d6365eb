/*
 * Converts between the picker's SYSTEMTIME and CTime, both for the control's own methods and for
 * dialog data exchange.
 */
#include "framework/CDateTimeCtrl.h"

#include "framework/CDataExchange.h"

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const
{
    SYSTEMTIME time = {};
    DWORD result = GetTime(&time);
    // timeDest is left unchanged when the picker holds no date or the call fails.
    if (result == GDT_VALID)
        timeDest = CTime(time);
    return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew)
{
    if (pTimeNew == nullptr)
        return SetTime(static_cast<LPSYSTEMTIME>(nullptr));
    SYSTEMTIME time = {};
    if (!pTimeNew->GetAsSystemTime(time))
        return FALSE;
    return SetTime(&time);
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME time = {};
    if (pDX->m_bSaveAndValidate) {
        // When the picker holds no valid date, value keeps its old contents.
        if (::SendMessageA(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
            value = CTime(time);
        return;
    }
    // A time that cannot be turned into a SYSTEMTIME leaves the picker as it was.
    if (value.GetAsSystemTime(time))
        ::SendMessageA(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}
